#QOMA#
# Servo drive QSD, program 212.49, version 0.260
[ParameterData]
# index,subindex,name,short name,decimals,type,writable,persistent,initial,min,max,expert,traceable,CAN index,CAN subindex,configuration
1,1,MAND_PRGNR,Prgnr,0,UINT32,0,0,0,,,0,0,0x2001,1,0
1,2,MAND_VERSION,Version,0,UINT32,0,0,0,,,0,0,0x2001,2,0
1,3,MAND_PCODE1,Pcode1,0,UINT32,0,0,0,,,1,0,0x2001,3,0
1,4,MAND_PCODE2,Pcode2,0,UINT32,0,0,0,,,1,0,0x2001,4,0
1,10,MAND_TOOLACCESS,Toolaccess,0,UINT16,1,0,0,0,3,1,0,0x2001,10,0
1,11,MAND_ACCESSEXCL,Accessexcl,0,UINT16,1,0,0,0,1,0,0,0x2001,11,0
1,12,MAND_ACCESSINFO,Accessinfo,0,UINT16,0,0,1,,,0,0,0x2001,12,0
1,13,MAND_ACCESSLEVEL,Accesslevel,0,UINT16,1,0,0,0,2,1,0,0x2001,13,0
1,14,MAND_VENDOR1,Vendor1,0,UINT32,0,0,0,,,1,0,0x2001,14,0
1,15,MAND_VENDOR2,Vendor2,0,UINT32,0,0,0,,,1,0,0x2001,15,0
1,16,MAND_VENDOR3,Vendor3,0,UINT32,0,0,0,,,1,0,0x2001,16,0
1,17,MAND_VENDOR4,Vendor4,0,UINT32,0,0,0,,,1,0,0x2001,17,0
1,18,MAND_PNAME1,Pname1,0,UINT32,0,0,0,,,1,0,0x2001,18,0
1,19,MAND_PNAME2,Pname2,0,UINT32,0,0,0,,,1,0,0x2001,19,0
1,20,MAND_PNAME3,Pname3,0,UINT32,0,0,0,,,1,0,0x2001,20,0
1,21,MAND_PNAME4,Pname4,0,UINT32,0,0,0,,,1,0,0x2001,21,0
1,22,MAND_SERNUM1,Sernum1,0,UINT16,0,0,0,,,0,0,0x2001,22,0
1,23,MAND_SERNUM2,Sernum2,0,UINT32,0,0,0,,,0,0,0x2001,23,0
1,24,MAND_DATE,Date,0,UINT32,0,0,20260301,,,0,0,0x2001,24,0
1,25,MAND_STARTUPMSG,Startupmsg,0,UINT32,1,0,0,,,0,0,0x2001,25,0
5,13,DEVICE_MOTTYPE,Mottype,0,UINT32,1,1,0,0,99999,0,0,0x2005,13,1
5,20,DEVICE_ACTIVEDEVCTRL,Activedevctr,0,UINT16,1,0,0,0,3,0,0,0x2005,20,0
5,21,DEVICE_SETENCPOSUSR,Setencposusr,0,INT32,1,0,0,,,0,0,0x2005,21,0
22,1,DCOM_DRIVEMODES,Drivemodes,0,UINT32,0,0,5177381,,,0,0,0x2016,1,0
22,2,DCOM_STATUSWORD,Statusword,0,UINT16,0,0,0,,,0,1,0x2016,2,0
22,6,DCOM_NODEGUARD,Nodeguard,0,UINT32,1,0,0,0,60000,1,0,0x2016,6,0
28,1,STD_CTRLWORD,Ctrlword,0,UINT16,1,0,0,,,0,0,0x201C,1,0
28,2,STD_STATUSWORD,Statusword,0,UINT32,0,0,28,,,0,1,0x201C,2,0
28,3,STD_SIGSR,Sigsr,0,UINT32,0,0,0,,,0,1,0x201C,3,0
28,4,STD_WARNSIGSR,Warnsigsr,0,UINT32,0,0,0,,,0,1,0x201C,4,0
28,5,STD_ENABLESTATE,Enablestate,0,UINT16,0,0,0,,,0,1,0x201C,5,0
28,6,STD_UZ,Uz,1,UINT16,0,0,3250,,,0,1,0x201C,6,0
28,7,STD_TLE,Tle,1,INT16,0,0,412,,,0,1,0x201C,7,0
28,8,STD_OPHOURS,Ophours,0,UINT32,0,0,1234,,,0,0,0x201C,8,0
38,1,GEAR_START,Start,0,UINT16,1,0,0,0,2,0,0,0x2026,1,0
38,3,GEAR_NUMERATOR,Numerator,0,INT32,1,1,1,-32768,32767,0,0,0x2026,3,0
38,4,GEAR_DENOMINATOR,Denominator,0,INT32,1,1,1,1,32767,0,0,0x2026,4,0
50,1,FSCOPE_COMMAND,Command,0,UINT16,1,0,0,0,7,1,0,0x2032,1,0
50,4,FSCOPE_TIMEBASE,Timebase,0,UINT32,1,0,1000,,,1,0,0x2032,4,0
50,5,FSCOPE_STATUS,Status,0,UINT16,0,0,0,,,1,0,0x2032,5,0
50,7,FSCOPE_BUFFERSIZE,Buffersize,0,UINT16,0,0,2048,,,1,0,0x2032,7,0
50,8,FSCOPE_TRIGOP,Trigop,0,UINT16,1,0,0,0,5,1,0,0x2032,8,0
50,9,FSCOPE.FILTERTIME,Filtertime,0,UINT16,1,0,0,,,1,0,0x2032,9,0
50,10,FSCOPE_DELAYTRIG,Delaytrig,0,INT16,1,0,0,-100,100,1,0,0x2032,10,0
50,11,FSCOPE_TRIGMASK1,Trigmask1,0,UINT32,1,0,0,,,1,0,0x2032,11,0
50,12,FSCOPE_TRIGMASK2,Trigmask2,0,UINT32,1,0,0,,,1,0,0x2032,12,0
50,13,FSCOPE_TRIGVAL1,Trigval1,0,UINT32,1,0,0,,,1,0,0x2032,13,0
50,14,FSCOPE_TRIGVAL2,Trigval2,0,UINT32,1,0,0,,,1,0,0x2032,14,0
50,15,FSCOPE_LOADR1,Loadr1,0,UINT32,1,0,0,,,1,0,0x2032,15,0
50,16,FSCOPE_LOADR2,Loadr2,0,UINT32,1,0,0,,,1,0,0x2032,16,0
50,17,FSCOPE_LOADR3,Loadr3,0,UINT32,1,0,0,,,1,0,0x2032,17,0
50,18,FSCOPE_LOADR4,Loadr4,0,UINT32,1,0,0,,,1,0,0x2032,18,0
50,19,FSCOPE_LOADRTRI,Loadrtri,0,UINT32,1,0,0,,,1,0,0x2032,19,0
50,20,FSCOPE_V1L,V1L,0,UINT32,1,0,0,,,1,0,0x2032,20,0
50,21,FSCOPE_V2L,V2L,0,UINT32,1,0,0,,,1,0,0x2032,21,0
50,22,FSCOPE_V3L,V3L,0,UINT32,1,0,0,,,1,0,0x2032,22,0
50,23,FSCOPE_DATATRANSFER,Datatransfer,0,UINT16,1,0,0,,,1,0,0x2032,23,0
60,1,PARAM_STORE,Store,0,UINT16,1,0,0,0,1,0,0,0x203C,1,0
60,2,PARAM_DEFAULTS,Defaults,0,UINT16,1,0,0,0,1,0,0,0x203C,2,0
60,3,PARAM_MSTORE,Mstore,0,UINT16,1,0,0,0,1,1,0,0x203C,3,0
60,4,PARAM_PARUSERRESET,Paruserreset,0,UINT16,1,0,0,0,1,0,0,0x203C,4,0
60,5,PARAM_CTRLRES,Ctrlres,0,UINT16,1,1,0,0,3,1,0,0x203C,5,1
61,1,DCOM_IPADDR,Ipaddr,0,UINT32,1,1,3232235786,,,0,0,0x203D,1,1
61,2,DCOM_IPMASK,Ipmask,0,UINT32,1,1,4294967040,,,0,0,0x203D,2,1
61,3,DCOM_IPGATEWAY,Ipgateway,0,UINT32,1,1,3232235777,,,0,0,0x203D,3,1
29,1,CTRL1_KPN,Kpn,0,UINT16,1,1,507,0,1000,0,0,0x201D,1,0
29,2,CTRL1_NMAX,Nmax,0,UINT16,1,1,914,0,1000,0,0,0x201D,2,0
29,3,CTRL1_IMAX,Imax,2,INT16,1,1,337,-1000,30000,0,1,0x201D,3,1
29,4,CTRL1_CURRFOL,Currfol,0,UINT32,1,0,3122,,,0,0,0x201D,4,0
30,1,CURCTR_START,Start,0,UINT16,1,0,0,0,2,0,0,0x201E,1,0
30,2,CURCTR_CURRTARGET,Currtarget,2,INT32,1,0,0,-1000,1000,0,1,0x201E,2,0
30,3,CURCTR_ISC1,Isc1,0,UINT16,1,0,0,,,0,0,0x201E,3,0
31,1,SPDCTR_START,Start,0,UINT16,1,0,0,0,2,0,0,0x201F,1,0
31,2,SPDCTR_SPEEDTARGET,Speedtarget,0,INT32,1,0,0,-3000,3000,0,0,0x201F,2,0
31,3,SPDCTR_NSC1,Nsc1,0,UINT32,1,0,4159,,,0,0,0x201F,3,0
32,1,SPDPRF_START,Start,0,INT32,1,0,0,-3000,3000,0,0,0x2020,1,0
33,1,POSPRF_SPDTARGETUSR,Spdtargetusr,0,INT32,1,1,300,1,5000,0,0,0x2021,1,0
33,2,POSPRF_STARTABSPOS,Startabspos,0,INT32,1,0,0,,,0,0,0x2021,2,0
33,3,POSPRF_STARTRELPREF,Startrelpref,0,INT32,1,0,0,,,1,1,0x2021,3,0
34,1,HOME_START,Start,0,UINT16,1,0,0,,,0,1,0x2022,1,0
34,2,HOME_STARTSETPOS,Startsetpos,0,INT32,1,0,0,,,0,0,0x2022,2,0
35,1,MANPOS_START,Start,0,UINT16,1,0,0,0,7,0,0,0x2023,1,0
36,1,OSCILA_START,Start,0,UINT16,1,0,0,0,2,0,1,0x2024,1,0
36,2,OSCILA_SPEEDTARGET,Speedtarget,0,INT32,1,0,0,-3000,3000,0,0,0x2024,2,0
36,3,OSCILA_NSCALE,Nscale,0,UINT16,1,1,2,0,3,0,1,0x2024,3,0
37,1,MOTION_NORMPOSNUM,Normposnum,0,INT16,1,1,4,0,100,0,0,0x2025,1,1
37,2,MOTION_NORMPOSDENOM,Normposdenom,1,INT32,1,1,50,-1000,1000,0,0,0x2025,2,0
37,3,MOTION_SPEEDLIMPROF,Speedlimprof,0,INT32,1,1,3000,0,3000,0,0,0x2025,3,0
41,1,MONC_PACTUSR,Pactusr,0,INT32,0,0,0,,,0,1,0x2029,1,0
41,2,MONC_PREFUSR,Prefusr,0,INT32,0,0,0,,,0,1,0x2029,2,0
41,3,MONC_PREF,Pref,0,UINT16,1,1,3,0,3,0,1,0x2029,3,1
41,4,MONC_NACT,Nact,0,INT32,0,0,0,,,0,0,0x2029,4,0
41,5,MONC_NREF,Nref,0,INT32,0,0,0,,,0,0,0x2029,5,0
41,6,MONC_IACTQ,Iactq,0,INT32,0,0,0,,,0,1,0x2029,6,0
41,7,MONC_IREFQ,Irefq,1,INT16,1,1,1940,-1000,5000,0,0,0x2029,7,0
41,8,MONC_UREFQ,Urefq,3,INT16,1,1,3275,-1000,30000,0,0,0x2029,8,0
42,1,IO_DINAVAIL,Dinavail,0,UINT16,0,0,527,,,0,1,0x202A,1,0
42,2,IO_DOUTAVAIL,Doutavail,0,UINT16,0,0,3,,,0,1,0x202A,2,0
42,3,IO_DINGET,Dinget,0,UINT16,0,0,0,,,0,1,0x202A,3,0
42,4,IO_DOUTGET,Doutget,0,UINT16,0,0,0,,,1,1,0x202A,4,0
42,5,IO_DOUTENABLE,Doutenable,0,UINT16,0,0,3,,,0,1,0x202A,5,1
42,6,IO_IOACT,Ioact,0,UINT16,0,0,0,,,0,0,0x202A,6,0
42,7,IO_IOFORCEMASK,Ioforcemask,0,UINT16,1,0,0,0,65535,0,1,0x202A,7,0
42,8,IO_IOFORCEVAL,Ioforceval,0,UINT16,1,0,0,0,65535,0,1,0x202A,8,0
42,9,IO_DINFORCEMSK,Dinforcemsk,0,UINT16,1,0,0,0,65535,1,1,0x202A,9,0
42,10,IO_DINFORCEVAL,Dinforceval,0,UINT16,1,0,0,0,65535,0,0,0x202A,10,1
42,11,IO_DINFORCECNF,Dinforcecnf,0,UINT16,0,0,15,,,1,1,0x202A,11,0
42,12,IO_DOUTFORCEMSK,Doutforcemsk,0,UINT16,1,0,0,0,65535,0,1,0x202A,12,1
42,13,IO_DOUTFORCEVAL,Doutforceval,0,UINT16,1,0,0,0,65535,1,1,0x202A,13,0
42,14,IO_DOUTFORCECNF,Doutforcecnf,0,UINT16,0,0,1,,,0,0,0x202A,14,1
43,1,IOF_FUNCLI,Funcli,0,UINT16,1,1,1,0,8,0,0,0x202B,1,0
43,2,IOF_FUNCLI3,Funcli3,0,UINT16,1,1,4,0,8,1,0,0x202B,2,0
43,3,IOF_FUNCLIO,Funclio,0,UINT16,1,1,2,0,8,0,0,0x202B,3,0
43,4,IOF_FUNCLIO2,Funclio2,0,UINT16,1,1,3,0,8,0,0,0x202B,4,0
43,5,IOF_FUNCLIO3,Funclio3,0,UINT16,1,1,5,0,8,0,0,0x202B,5,0
43,6,IOF_FUNCLO,Funclo,0,UINT16,1,1,8,0,8,0,0,0x202B,6,1
43,7,IOF_FUNCXLI,Funcxli,0,UINT16,1,1,0,0,8,0,0,0x202B,7,0
43,8,IOF_FUNCXLI2,Funcxli2,0,UINT16,1,1,6,0,8,0,0,0x202B,8,0
43,9,IOF_FUNCXLO,Funcxlo,0,UINT16,1,1,0,0,8,0,0,0x202B,9,0
44,1,ANALOG_FORCEACT,Forceact,1,INT16,1,1,322,-1000,1000,1,0,0x202C,1,1
44,2,ANALOG_FORCEACT1,Forceact1,0,UINT16,1,0,0,0,1,0,0,0x202C,2,1
44,3,ANALOG_FORCEACT2,Forceact2,0,UINT16,1,0,0,0,1,0,0,0x202C,3,0
44,4,ANALOG_FORCEVAL,Forceval,0,INT16,1,1,39,0,100,0,0,0x202C,4,0
44,5,ANALOG_FORCEVAL1,Forceval1,0,INT16,1,0,0,-10000,10000,0,0,0x202C,5,1
44,6,ANALOG_FORCEVAL2,Forceval2,0,INT16,1,0,0,-10000,10000,0,0,0x202C,6,1
44,7,ANALOG_VALSC,Valsc,0,INT16,1,0,1569,,,0,0,0x202C,7,0
44,8,ANALOG_VALSC1,Valsc1,0,INT16,0,0,0,,,0,0,0x202C,8,0
44,9,ANALOG_VALSC2,Valsc2,0,INT16,0,0,0,,,0,1,0x202C,9,0
45,1,ATUNE_AUTOTUNE,Autotune,0,UINT16,1,0,0,0,1,0,1,0x202D,1,0
45,2,ATUNE_AUTOSTAT,Autostat,0,UINT32,0,0,0,,,0,1,0x202D,2,0
45,3,ATUNE_COUPLING,Coupling,0,UINT16,1,1,1,1,5,0,1,0x202D,3,1
45,4,ATUNE_OPTIMIZE,Optimize,0,UINT16,1,1,100,50,150,0,0,0x202D,4,0
45,5,ATUNE_POSRANGE,Posrange,0,INT32,1,1,1000,0,100000,0,1,0x202D,5,0
45,6,ATUNE_PROGRESS,Progress,0,UINT16,0,0,0,,,0,0,0x202D,6,0
45,7,ATUNE_ROTSENSE,Rotsense,0,UINT16,1,1,1,1,6,1,1,0x202D,7,0
45,8,ATUNE_ROTSPEED,Rotspeed,0,UINT32,1,1,100,0,3000,0,0,0x202D,8,0
45,9,ATUNE_SPEEDTOL,Speedtol,0,UINT32,1,1,100,0,1000,0,1,0x202D,9,0
46,1,MTUNE_START,Start,0,UINT16,1,0,0,,,0,0,0x202E,1,0
46,2,MTUNE_REFPOSEDGE,Refposedge,0,UINT32,1,0,1444,,,0,0,0x202E,2,0
47,1,CAPT_CAP,Cap,0,UINT32,1,0,4055,,,0,0,0x202F,1,0
47,2,CAPT_CAPSTATUS,Capstatus,0,UINT16,0,0,0,,,0,0,0x202F,2,0
47,3,CAPT_CAP1CONFIG,Cap1Config,0,UINT16,1,0,0,0,2,0,1,0x202F,3,0
48,1,DATSET_START,Start,3,INT16,1,1,1474,-1000,5000,0,0,0x2030,1,0
48,2,DATSET_ACK,Ack,0,UINT16,0,0,16384,,,0,0,0x2030,2,0
48,3,DATSET_ACTNUM,Actnum,0,INT32,0,0,0,,,0,0,0x2030,3,0
48,4,DATSET_AVAILCNT,Availcnt,0,UINT32,0,0,16,,,0,0,0x2030,4,0
48,5,DATSET_CURNEXTCOND,Curnextcond,0,INT32,0,0,0,,,0,0,0x2030,5,0
48,20,DATSET_DATAACC,Dataacc,0,UINT32,1,1,1000,1,100000,0,1,0x2030,20,0
48,21,DATSET_DATADEC,Datadec,0,UINT32,1,1,1000,1,100000,0,0,0x2030,21,0
48,22,DATSET_DATADELAY,Datadelay,0,UINT16,1,1,0,0,30000,0,1,0x2030,22,0
48,24,DATSET_DATANEXT,Datanext,0,INT32,1,1,-1,-1,15,0,0,0x2030,24,0
48,23,DATSET_DATANEXTCOND,Datanextcond,0,UINT16,1,1,0,0,1,0,1,0x2030,23,0
48,26,DATSET_DATAOUTEND,Dataoutend,0,UINT16,1,1,0,0,1,0,0,0x2030,26,0
48,25,DATSET_DATAOUTSTRT,Dataoutstrt,0,UINT16,1,1,0,0,1,0,0,0x2030,25,0
48,19,DATSET_DATASPEED,Dataspeed,0,INT32,1,1,100,1,3000,0,0,0x2030,19,0
48,18,DATSET_DATATARGET,Datatarget,0,INT32,1,1,0,,,0,0,0x2030,18,0
48,17,DATSET_DATATYPE,Datatype,0,UINT16,1,1,0,0,4,0,0,0x2030,17,0
48,16,DATSET_FEATURE,Feature,0,UINT16,1,0,0,0,1,0,1,0x2030,16,0
48,6,DATSET_GLOBCOND,Globcond,0,UINT16,1,0,0,0,1,0,0,0x2030,6,0
48,7,DATSET_MODE,Mode,0,UINT16,1,1,1,0,1,0,0,0x2030,7,0
48,8,DATSET_NEXTNUM,Nextnum,0,INT32,0,0,0,,,0,0,0x2030,8,0
48,9,DATSET_SELENTRY,Selentry,0,UINT32,1,0,0,0,15,0,1,0x2030,9,0
48,10,DATSET_SETNUM,Setnum,0,UINT32,1,0,0,0,15,0,0,0x2030,10,0
48,11,DATSET_STARTREQUEST,Startrequest,0,UINT16,1,0,0,0,1,1,0,0x2030,11,0
48,12,DATSET_TEACHIN,Teachin,0,INT16,1,0,0,0,15,0,1,0x2030,12,0
49,1,ERRADM_DELALL,Delall,0,UINT16,1,0,0,0,1,0,0,0x2031,1,0
49,2,ERRADM_ERRCHANGE,Errchange,0,UINT16,0,0,0,,,0,0,0x2031,2,0
49,3,ERRADM_ERRMEMRESET,Errmemreset,0,UINT16,1,0,0,0,0,0,0,0x2031,3,0
49,4,ERRADM_MEMNUM,Memnum,0,UINT16,0,0,0,,,0,0,0x2031,4,0
51,1,ERRMEM_ERRNUM,Errnum,0,UINT32,0,0,0,,,0,0,0x2033,1,0
51,2,ERRMEM_ERRCLASS,Errclass,0,UINT16,0,0,0,,,0,0,0x2033,2,0
51,3,ERRMEM_ERRQUAL,Errqual,0,UINT32,0,0,0,,,0,0,0x2033,3,0
51,4,ERRMEM_ERRTIME,Errtime,0,UINT32,0,0,0,,,0,0,0x2033,4,0
51,5,ERRMEM_ERRAMPCYC,Errampcyc,0,UINT32,0,0,0,,,0,0,0x2033,5,0
51,6,ERRMEM_ERRAMPTIME,Erramptime,0,UINT32,0,0,0,,,0,0,0x2033,6,0
51,7,ERRMEM_ERRIACTDQ,Erriactdq,2,INT32,0,0,0,,,0,0,0x2033,7,0
51,8,ERRMEM_ERRNACT,Errnact,0,INT32,0,0,0,,,0,0,0x2033,8,0
51,9,ERRMEM_ERRTCPU,Errtcpu,1,INT16,0,0,0,,,0,0,0x2033,9,0
51,10,ERRMEM_ERRTLE,Errtle,1,INT16,0,0,0,,,0,0,0x2033,10,0
51,11,ERRMEM_ERRUZ,Erruz,1,UINT16,0,0,0,,,0,0,0x2033,11,0
6,1,DEVCFG_DEFINITION,Definition,2,INT32,1,1,1852,-1000,30000,0,0,0x2006,1,0
6,2,DEVCFG_MAINBOARD,Mainboard,0,UINT32,0,0,0,,,0,0,0x2006,2,0
6,3,DEVCFG_MOTNAME1,Motname1,0,UINT32,0,0,0,,,0,0,0x2006,3,0
6,4,DEVCFG_MOTNAME2,Motname2,0,UINT32,0,0,0,,,0,0,0x2006,4,0
6,5,DEVCFG_MOTNAME3,Motname3,0,UINT32,0,0,0,,,0,0,0x2006,5,0
6,6,DEVCFG_MOTNAME4,Motname4,0,UINT32,0,0,0,,,0,0,0x2006,6,0
6,7,DEVCFG_MOTTYPE,Mottype,0,UINT32,0,0,0,,,0,0,0x2006,7,0
6,8,DEVCFG_SENSTYPE,Senstype,0,UINT32,0,0,0,,,0,0,0x2006,8,0
52,1,PWRR_A,A,0,UINT32,1,0,4408,,,0,0,0x2034,1,0
52,2,PWRR_B,B,0,UINT16,1,0,5,,,0,0,0x2034,2,0
53,1,SMART_RESOLUTION,Resolution,1,INT16,1,1,-380,-1000,1000,0,0,0x2035,1,0
54,1,MOTACS_SERIAL,Serial,0,UINT32,0,0,0,,,0,0,0x2036,1,0
55,1,DIAG_CALOFFSET,Caloffset,0,UINT16,1,0,0,0,1,0,0,0x2037,1,0
29,5,CTRL1_TN,Tn,1,UINT16,1,1,150,1,10000,0,0,0x201D,5,0
30,4,CURCTR_RAMP,Ramp,1,UINT32,1,1,1000,1,100000,0,0,0x201E,4,0
31,4,SPDCTR_ACC,Acc,0,UINT32,1,1,5000,1,500000,0,0,0x201F,4,0
32,2,SPDPRF_TARGET,Target,0,INT32,1,1,500,-3000,3000,0,0,0x2020,2,0
33,4,POSPRF_ACCUSR,Accusr,0,UINT32,1,1,10000,1,2000000,0,0,0x2021,4,0
34,3,HOME_METHOD,Method,0,UINT16,1,1,2,0,4,0,0,0x2022,3,0
35,2,MANPOS_SPEEDSLOW,Speedslow,0,UINT16,1,1,60,1,3000,0,0,0x2023,2,0
36,4,OSCILA_PERIOD,Period,0,UINT16,1,1,1000,10,30000,0,0,0x2024,4,0
37,4,MOTION_NORMSPDNUM,Normspdnum,0,INT32,1,1,1,1,2000000000,0,0,0x2025,4,0
41,9,MONC_PACT,Pact,0,INT32,0,0,0,,,0,1,0x2029,9,0
42,15,IO_DINFILTER,Dinfilter,1,UINT16,1,1,10,0,1000,0,0,0x202A,15,0
43,10,IOF_LIMITREACT,Limitreact,0,UINT16,1,1,0,0,2,0,0,0x202B,10,0
44,10,ANALOG_IN1OFFSET,In1Offset,0,INT16,1,1,0,-1000,1000,0,0,0x202C,10,0
45,10,ATUNE_MAXCURR,Maxcurr,0,UINT16,1,1,80,10,200,0,0,0x202D,10,0
46,3,MTUNE_RANGE,Range,0,UINT16,1,1,0,,,0,0,0x202E,3,0
47,4,CAPT_INFILTER,Infilter,0,UINT16,1,1,0,0,1000,0,0,0x202F,4,0
48,13,DATSET_DEFSPEED,Defspeed,0,INT32,1,1,100,1,3000,0,0,0x2030,13,0
49,5,ERRADM_MINCLASS,Minclass,0,UINT16,1,1,0,0,2,0,0,0x2031,5,0
51,12,ERRMEM_ERRPACT,Errpact,0,INT32,0,0,0,,,0,1,0x2033,12,0
6,9,DEVCFG_HWREV,Hwrev,0,UINT16,0,0,3,,,0,1,0x2006,9,0
52,3,PWRR_BRAKERES,Brakeres,0,UINT16,1,1,100,10,1000,0,0,0x2034,3,0
53,2,SMART_POLEPAIRS,Polepairs,0,UINT16,1,1,4,1,64,0,0,0x2035,2,0
54,2,MOTACS_ENCTYPE,Enctype,0,UINT16,1,1,0,0,3,0,0,0x2036,2,0
55,2,DIAG_CALSTATE,Calstate,0,UINT16,0,0,1,,,0,1,0x2037,2,0
29,6,CTRL1_KPP,Kpp,1,UINT16,1,1,300,0,30000,0,0,0x201D,6,0
30,5,CURCTR_LIMPOS,Limpos,2,INT32,1,1,800,0,1000,0,0,0x201E,5,0
31,5,SPDCTR_DEC,Dec,0,UINT32,1,1,5000,1,500000,0,0,0x201F,5,0
32,3,SPDPRF_ACC,Acc,0,UINT32,1,1,5000,1,500000,0,0,0x2020,3,0
33,5,POSPRF_DECUSR,Decusr,0,UINT32,1,1,10000,1,2000000,0,0,0x2021,5,0
34,4,HOME_SPEEDSEARCH,Speedsearch,0,UINT16,1,1,200,1,3000,0,0,0x2022,4,0
35,3,MANPOS_SPEEDFAST,Speedfast,0,UINT16,1,1,600,1,3000,0,0,0x2023,3,0
36,5,OSCILA_ACC,Acc,0,UINT32,1,1,5000,1,500000,0,0,0x2024,5,0
37,5,MOTION_NORMSPDDENOM,Normspddenom,0,INT32,1,1,1,1,2000000000,0,0,0x2025,5,0
41,10,MONC_IACTD,Iactd,2,INT32,0,0,0,,,0,1,0x2029,10,0
42,16,IO_DINPOLARITY,Dinpolarity,0,UINT16,1,1,0,0,65535,0,0,0x202A,16,0
43,11,IOF_HALTREACT,Haltreact,0,UINT16,1,1,1,0,1,0,0,0x202B,11,0
44,11,ANALOG_IN2OFFSET,In2Offset,0,INT16,1,1,0,-1000,1000,0,0,0x202C,11,0
45,11,ATUNE_TIMEOUT,Timeout,0,UINT16,1,1,60,5,600,0,0,0x202D,11,0
46,4,MTUNE_SIGNAL,Signal,0,UINT16,1,1,0,,,0,0,0x202E,4,0
47,5,CAPT_SOURCE,Source,0,UINT16,1,1,0,0,1,0,0,0x202F,5,0
48,14,DATSET_DEFACC,Defacc,0,UINT32,1,1,1000,1,100000,0,0,0x2030,14,0
49,6,ERRADM_WHENFULL,Whenfull,0,UINT16,1,1,0,0,1,0,0,0x2031,6,0
51,13,ERRMEM_ERRIREFQ,Errirefq,2,INT32,0,0,0,,,0,1,0x2033,13,0
6,10,DEVCFG_BOOTVER,Bootver,0,UINT32,0,0,258,,,0,1,0x2006,10,0
52,4,PWRR_BRAKEPOWER,Brakepower,0,UINT16,1,1,100,10,5000,0,0,0x2034,4,0
53,3,SMART_RATEDSPEED,Ratedspeed,0,UINT16,1,1,3000,1,10000,0,0,0x2035,3,0
54,3,MOTACS_ENCLINES,Enclines,0,UINT32,1,1,2048,1,1048576,0,0,0x2036,3,0
55,3,DIAG_OFFSETU,Offsetu,0,INT16,0,0,0,,,0,1,0x2037,3,0
29,7,CTRL1_KPI,Kpi,2,UINT16,1,1,850,0,30000,0,0,0x201D,7,0
30,6,CURCTR_LIMNEG,Limneg,2,INT32,1,1,-800,-1000,0,0,0,0x201E,6,0
31,6,SPDCTR_SOURCE,Source,0,UINT16,1,1,0,0,2,0,0,0x201F,6,0
32,4,SPDPRF_DEC,Dec,0,UINT32,1,1,5000,1,500000,0,0,0x2020,4,0
33,6,POSPRF_JERK,Jerk,0,UINT16,1,1,0,0,1000,0,0,0x2021,6,0
34,5,HOME_SPEEDCLEAR,Speedclear,0,UINT16,1,1,20,1,3000,0,0,0x2022,5,0
35,4,MANPOS_ACC,Acc,0,UINT32,1,1,2000,1,500000,0,0,0x2023,4,0
36,6,OSCILA_DEC,Dec,0,UINT32,1,1,5000,1,500000,0,0,0x2024,6,0
37,6,MOTION_NORMACCNUM,Normaccnum,0,INT32,1,1,1,1,2000000000,0,0,0x2025,6,0
41,11,MONC_UMOT,Umot,1,UINT16,0,0,0,,,0,1,0x2029,11,0
42,17,IO_DOUTPOLARITY,Doutpolarity,0,UINT16,1,1,0,0,65535,0,0,0x202A,17,0
43,12,IOF_ENABLEDELAY,Enabledelay,0,UINT16,1,1,0,0,5000,0,0,0x202B,12,0
44,12,ANALOG_IN1FILTER,In1Filter,1,UINT16,1,1,10,0,1000,0,0,0x202C,12,0
45,12,ATUNE_INERTIA,Inertia,2,UINT32,0,0,0,,,0,1,0x202D,12,0
46,5,MTUNE_TARGET,Target,0,UINT16,1,1,0,0,2,0,0,0x202E,5,0
47,6,CAPT_OFFSETUSR,Offsetusr,0,INT32,1,1,0,-2000000000,2000000000,0,0,0x202F,6,0
48,15,DATSET_DEFDEC,Defdec,0,UINT32,1,1,1000,1,100000,0,0,0x2030,15,0
49,7,ERRADM_WARNINGS,Warnings,0,UINT16,1,1,0,0,1,0,0,0x2031,7,0
51,14,ERRMEM_ERRNREF,Errnref,0,INT32,0,0,0,,,0,1,0x2033,14,0
6,11,DEVCFG_FPGAVER,Fpgaver,0,UINT32,0,0,528,,,0,1,0x2006,11,0
52,5,PWRR_UZMAX,Uzmax,0,UINT16,1,1,420,300,450,0,0,0x2034,5,0
53,4,SMART_RATEDCURR,Ratedcurr,2,UINT16,1,1,350,1,10000,0,0,0x2035,4,0
54,4,MOTACS_ENCDIR,Encdir,0,UINT16,1,1,0,0,1,0,0,0x2036,4,0
55,4,DIAG_OFFSETV,Offsetv,0,INT16,0,0,0,,,0,1,0x2037,4,0
29,8,CTRL1_TNI,Tni,2,UINT16,1,1,120,1,10000,0,0,0x201D,8,0
30,7,CURCTR_SOURCE,Source,0,UINT16,1,1,0,0,2,0,0,0x201E,7,0
31,7,SPDCTR_ANAOFFSET,Anaoffset,0,INT16,1,1,0,-500,500,0,0,0x201F,7,0
32,5,SPDPRF_JERK,Jerk,0,UINT16,1,1,0,0,1000,0,0,0x2020,5,0
33,7,POSPRF_POSWINDOW,Poswindow,0,UINT32,1,1,10,0,100000,0,0,0x2021,7,0
34,6,HOME_ACC,Acc,0,UINT32,1,1,2000,1,500000,0,0,0x2022,6,0
35,5,MANPOS_DEC,Dec,0,UINT32,1,1,2000,1,500000,0,0,0x2023,5,0
36,7,OSCILA_PAUSE,Pause,0,UINT16,1,1,0,0,10000,0,0,0x2024,7,0
37,7,MOTION_NORMACCDENOM,Normaccdenom,0,INT32,1,1,1,1,2000000000,0,0,0x2025,7,0
41,12,MONC_TMOT,Tmot,1,INT16,0,0,250,,,0,1,0x2029,12,0
42,18,IO_BRAKEON,Brakeon,0,UINT16,1,1,100,0,5000,0,0,0x202A,18,0
43,13,IOF_RESETEDGE,Resetedge,0,UINT16,1,1,0,0,1,0,0,0x202B,13,0
44,13,ANALOG_IN2FILTER,In2Filter,1,UINT16,1,1,10,0,1000,0,0,0x202C,13,0
45,13,ATUNE_FRICTION,Friction,1,UINT16,0,0,0,,,0,1,0x202D,13,0
46,6,MTUNE_PERIOD,Period,0,UINT16,1,1,0,,,0,0,0x202E,6,0
47,7,CAPT_WINSTART,Winstart,0,INT32,1,1,0,-2000000000,2000000000,0,0,0x202F,7,0
48,27,DATSET_POSWINDOW,Poswindow,0,UINT32,1,1,10,0,100000,0,0,0x2030,27,0
49,8,ERRADM_TIMEBASE,Timebase,0,UINT16,1,1,0,0,1,0,0,0x2031,8,0
51,15,ERRMEM_ERRSTATUS,Errstatus,0,UINT32,0,0,0,,,0,1,0x2033,15,0
6,12,DEVCFG_RATEDCURR,Ratedcurr,1,UINT16,0,0,60,,,0,1,0x2006,12,0
52,6,PWRR_UZMIN,Uzmin,0,UINT16,1,1,150,50,300,0,0,0x2034,6,0
53,5,SMART_PEAKCURR,Peakcurr,2,UINT16,1,1,1050,1,30000,0,0,0x2035,5,0
54,5,MOTACS_TEMPSENSOR,Tempsensor,0,UINT16,1,1,1,0,2,0,0,0x2036,5,0
55,5,DIAG_ANAOFFSET1,Anaoffset1,0,INT16,0,0,0,,,0,1,0x2037,5,0
29,9,CTRL1_NFILTER,Nfilter,1,UINT16,1,1,5,0,1000,0,0,0x201D,9,0
30,8,CURCTR_ANAOFFSET,Anaoffset,0,INT16,1,1,0,-500,500,0,0,0x201E,8,0
31,8,SPDCTR_ANASCALE,Anascale,0,INT16,1,1,300,-3000,3000,0,0,0x201F,8,0
32,6,SPDPRF_QSTOPDEC,Qstopdec,0,UINT32,1,1,20000,1,500000,0,0,0x2020,6,0
33,8,POSPRF_POSWINTIME,Poswintime,0,UINT16,1,1,20,0,10000,0,0,0x2021,8,0
34,7,HOME_OFFSETUSR,Offsetusr,0,INT32,1,1,0,-2000000000,2000000000,0,0,0x2022,7,0
35,6,MANPOS_STEPUSR,Stepusr,0,UINT32,1,1,100,1,1000000,0,0,0x2023,6,0
36,8,OSCILA_CYCLES,Cycles,0,UINT16,1,1,0,0,10000,0,0,0x2024,8,0
37,8,MOTION_DIRECTION,Direction,0,UINT16,1,1,0,0,1,0,0,0x2025,8,0
41,13,MONC_LOAD,Load,0,UINT16,0,0,0,,,0,1,0x2029,13,0
42,19,IO_BRAKEOFF,Brakeoff,0,UINT16,1,1,150,0,5000,0,0,0x202A,19,0
43,14,IOF_REFPOLARITY,Refpolarity,0,UINT16,1,1,0,0,1,0,0,0x202B,14,0
44,14,ANALOG_IN1DEADBAND,In1Deadband,0,UINT16,1,1,20,0,1000,0,0,0x202C,14,0
45,14,ATUNE_STIFFNESS,Stiffness,0,UINT16,1,1,1,0,2,0,0,0x202D,14,0
46,7,MTUNE_AMPL,Ampl,0,INT16,1,1,0,,,0,0,0x202E,7,0
47,8,CAPT_WINEND,Winend,0,INT32,1,1,0,-2000000000,2000000000,0,0,0x202F,8,0
48,28,DATSET_STOPMETHOD,Stopmethod,0,UINT16,1,1,0,0,1,0,0,0x2030,28,0
49,9,ERRADM_CAPACITY,Capacity,0,UINT16,0,0,20,,,0,1,0x2031,9,0
51,16,ERRMEM_ERRDIN,Errdin,0,UINT16,0,0,0,,,0,1,0x2033,16,0
6,13,DEVCFG_PEAKCURR,Peakcurr,1,UINT16,0,0,180,,,0,1,0x2006,13,0
52,7,PWRR_I2TLIMIT,I2Tlimit,0,UINT16,1,1,100,10,100,0,0,0x2034,7,0
53,6,SMART_TORQUECONST,Torqueconst,3,UINT16,1,1,580,1,30000,0,0,0x2035,6,0
54,6,MOTACS_TEMPLIMIT,Templimit,0,UINT16,1,1,120,40,180,0,0,0x2036,6,0
55,6,DIAG_ANAOFFSET2,Anaoffset2,0,INT16,0,0,0,,,0,1,0x2037,6,0
29,10,CTRL1_FFSPEED,Ffspeed,0,UINT16,1,1,100,0,150,0,0,0x201D,10,0
30,9,CURCTR_ANASCALE,Anascale,2,INT16,1,1,100,-1000,1000,0,0,0x201E,9,0
31,9,SPDCTR_DEADBAND,Deadband,0,UINT16,1,1,20,0,1000,0,0,0x201F,9,0
32,7,SPDPRF_NWINDOW,Nwindow,0,UINT16,1,1,10,0,1000,0,0,0x2020,7,0
33,9,POSPRF_FOLLOWLIM,Followlim,0,UINT32,1,1,1000,1,1000000,0,0,0x2021,9,0
34,8,HOME_BLOCKCURR,Blockcurr,0,UINT16,1,1,50,10,200,0,0,0x2022,8,0
35,7,MANPOS_STEPTIME,Steptime,0,UINT16,1,1,500,0,10000,0,0,0x2023,7,0
36,9,OSCILA_FIRSTDIR,Firstdir,0,UINT16,1,1,0,0,1,0,0,0x2024,9,0
37,9,MOTION_MODULOUSR,Modulousr,0,UINT32,1,1,0,0,2000000000,0,0,0x2025,9,0
41,14,MONC_FOLLOWERR,Followerr,0,INT32,0,0,0,,,0,1,0x2029,14,0
42,20,IO_DOUTATFAULT,Doutatfault,0,UINT16,1,1,0,0,1,0,0,0x202A,20,0
43,15,IOF_LIMPOLARITY,Limpolarity,0,UINT16,1,1,1,0,1,0,0,0x202B,15,0
44,15,ANALOG_IN2DEADBAND,In2Deadband,0,UINT16,1,1,20,0,1000,0,0,0x202C,15,0
45,15,ATUNE_RESULT,Result,0,UINT16,0,0,0,,,0,1,0x202D,15,0
46,8,MTUNE_OFFSET,Offset,0,INT16,1,1,0,,,0,0,0x202E,8,0
47,9,CAPT_WINACTIVE,Winactive,0,UINT16,1,1,0,0,1,0,0,0x202F,9,0
48,29,DATSET_ERRREACT,Errreact,0,UINT16,1,1,0,0,1,0,0,0x2030,29,0
49,10,ERRADM_LASTERR,Lasterr,0,UINT32,0,0,0,,,0,1,0x2031,10,0
51,17,ERRMEM_ERRMODEACT,Errmodeact,0,UINT16,0,0,0,,,0,1,0x2033,17,0
6,14,DEVCFG_SUPPLY,Supply,0,UINT16,0,0,325,,,0,1,0x2006,14,0
52,8,PWRR_PHASECHECK,Phasecheck,0,UINT16,1,1,1,0,1,0,0,0x2034,8,0
53,7,SMART_RESISTANCE,Resistance,2,UINT16,1,1,240,1,30000,0,0,0x2035,7,0
54,7,MOTACS_BRAKE,Brake,0,UINT16,1,1,0,0,1,0,0,0x2036,7,0
55,7,DIAG_CALDATE,Caldate,0,UINT32,0,0,20260301,,,0,1,0x2037,7,0
29,11,CTRL1_FFACC,Ffacc,0,UINT16,1,1,0,0,150,0,0,0x201D,11,0
30,10,CURCTR_DEADBAND,Deadband,0,UINT16,1,1,20,0,1000,0,0,0x201E,10,0
31,10,SPDCTR_NLIMIT,Nlimit,0,UINT32,1,1,3000,0,6000,0,0,0x201F,10,0
32,8,SPDPRF_NWINTIME,Nwintime,0,UINT16,1,1,20,0,10000,0,0,0x2020,8,0
33,10,POSPRF_SWLIMPOS,Swlimpos,0,INT32,1,1,1000000,-2000000000,2000000000,0,0,0x2021,10,0
34,9,HOME_TIMEOUT,Timeout,0,UINT16,1,1,60,1,600,0,0,0x2022,9,0
35,8,MANPOS_METHOD,Method,0,UINT16,1,1,1,0,1,0,0,0x2023,8,0
46,9,MTUNE_TYPE,Type,0,UINT16,1,0,0,,,0,0,0x202E,9,0
47,50,CAPT_CAP1POSITION,Cap1Position,0,INT32,0,0,0,,,0,0,0x202F,50,0
47,51,CAPT_CAP1COUNTER,Cap1Counter,0,UINT16,0,0,0,,,0,0,0x202F,51,0
47,52,CAPT_CAP1ACTIVATE,Cap1Activate,0,UINT16,1,0,0,0,2,0,0,0x202F,52,0
47,53,CAPT_CAP2CONFIG,Cap2Config,0,UINT16,1,0,0,0,2,0,0,0x202F,53,0
47,54,CAPT_CAP2POSITION,Cap2Position,0,INT32,0,0,0,,,0,0,0x202F,54,0
47,55,CAPT_CAP2COUNTER,Cap2Counter,0,UINT16,0,0,0,,,0,0,0x202F,55,0
47,56,CAPT_CAP2ACTIVATE,Cap2Activate,0,UINT16,1,0,0,0,2,0,0,0x202F,56,0

[ParameterText]
1,1,Program number,,2
1,2,Program version,,2
1,3,Product code 1,,2
1,4,Product code 2,,2
1,10,Tool handshake,,"3,Off=0,Tool=3"
1,11,Exclusive access,,"3,Shared,Exclusive"
1,12,Access holder,,"3,None,Tool,Fieldbus,IO"
1,13,Access level,,"3,User,Service,Expert"
1,14,Vendor name 1,,2
1,15,Vendor name 2,,2
1,16,Vendor name 3,,2
1,17,Vendor name 4,,2
1,18,Product name 1,,2
1,19,Product name 2,,2
1,20,Product name 3,,2
1,21,Product name 4,,2
1,22,Serial number high,,1
1,23,Serial number low,,1
1,24,Production date,,1
1,25,Start-up messages,,2
5,13,Motor type,,1
5,20,Active control,,"3,None,Tool,Fieldbus,IO"
5,21,Set encoder position,usr,0
22,1,Operating modes offered,,2
22,2,Mode status,,"4,None=0,LIMP=1,LIMN=2,REF=4,BUSY=8"
22,6,Node-guard time,ms,1
28,1,Control word,,2
28,2,Status word,,2
28,3,Error signals,,2
28,4,Warning signals,,2
28,5,Enable state,,"3,Disabled,Enabled"
28,6,DC bus voltage,V,0
28,7,Power stage temperature,C,0
28,8,Operating hours,h,1
38,1,Gear start,,"3,Stop,Start,Start with compensation"
38,3,Gear numerator,,0
38,4,Gear denominator,,0
50,1,Recorder command,,1
50,4,Recorder time base,,1
50,5,Recorder status,,1
50,7,Recorder buffer size,,1
50,8,Trigger operation,,1
50,9,Trigger filter,,1
50,10,Trigger delay,%,1
50,11,Trigger mask 1,,2
50,12,Trigger mask 2,,2
50,13,Trigger value 1,,1
50,14,Trigger value 2,,1
50,15,Recorded signal 1,,2
50,16,Recorded signal 2,,2
50,17,Recorded signal 3,,2
50,18,Recorded signal 4,,2
50,19,Trigger signal,,2
50,20,Recorder V1L,,2
50,21,Recorder V2L,,2
50,22,Recorder V3L,,2
50,23,Recorder transfer,,1
60,1,Store parameters,,"3,Idle,Store"
60,2,Factory settings,,"3,Idle,Load"
60,3,Store motor data,,"3,Idle,Store"
60,4,User reset,,"3,Idle,Reset"
60,5,Control resolution,,"3,Low,Medium,High,Fine"
61,1,IP address,,5
61,2,Subnet mask,,5
61,3,Gateway,,5
29,1,Kpn,rpm,
29,2,Nmax,rpm,
29,3,Imax,A,0
29,4,Currfol,A,2
30,1,Start,A,"3,Stop,ANA1,Value"
30,2,Currtarget,A,0
30,3,Isc1,A,"4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
31,1,Start,rpm,"3,Stop,ANA1,Value"
31,2,Speedtarget,rpm,1
31,3,Nsc1,rpm,2
32,1,Start,rpm,1
33,1,Spdtargetusr,usr,1
33,2,Startabspos,usr,1
33,3,Startrelpref,usr,1
34,1,Start,,1
34,2,Startsetpos,,1
35,1,Start,,1
36,1,Start,rpm,"3,Stop,ANA1,Value"
36,2,Speedtarget,rpm,1
36,3,Nscale,rpm,"3,Off,On,Auto,Test"
37,1,Normposnum,,1
37,2,Normposdenom,,0
37,3,Speedlimprof,,1
41,1,Pactusr,,1
41,2,Prefusr,,1
41,3,Pref,,"3,Off,On,Auto,Test"
41,4,Nact,,1
41,5,Nref,,1
41,6,Iactq,,1
41,7,Irefq,,0
41,8,Urefq,,0
42,1,Dinavail,,2
42,2,Doutavail,,2
42,3,Dinget,,2
42,4,Doutget,,2
42,5,Doutenable,,2
42,6,Ioact,,2
42,7,Ioforcemask,,2
42,8,Ioforceval,,2
42,9,Dinforcemsk,,2
42,10,Dinforceval,,2
42,11,Dinforcecnf,,2
42,12,Doutforcemsk,,2
42,13,Doutforceval,,2
42,14,Doutforcecnf,,2
43,1,Funcli,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,2,Funcli3,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,3,Funclio,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,4,Funclio2,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,5,Funclio3,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,6,Funclo,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,7,Funcxli,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,8,Funcxli2,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
43,9,Funcxlo,,"3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
44,1,Forceact,V,0
44,2,Forceact1,,"3,Off,On"
44,3,Forceact2,,"3,Off,On"
44,4,Forceval,V,1
44,5,Forceval1,mV,1
44,6,Forceval2,mV,1
44,7,Valsc,V,1
44,8,Valsc1,mV,1
44,9,Valsc2,mV,1
45,1,Autotune,,1
45,2,Autostat,,2
45,3,Coupling,,1
45,4,Optimize,,1
45,5,Posrange,usr,1
45,6,Progress,,1
45,7,Rotsense,,1
45,8,Rotspeed,rpm,1
45,9,Speedtol,rpm,1
46,1,Start,,"4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
46,2,Refposedge,,2
47,1,Cap,,2
47,2,Capstatus,,1
47,3,Cap1Config,,"3,Rising edge,Falling edge,Both edges"
48,1,Start,,0
48,2,Ack,,2
48,3,Actnum,,1
48,4,Availcnt,,1
48,5,Curnextcond,,"3,On arrival,After delay"
48,20,Dataacc,rpm/s,1
48,21,Datadec,rpm/s,1
48,22,Datadelay,ms,1
48,24,Datanext,,1
48,23,Datanextcond,,"3,On arrival,After delay"
48,26,Dataoutend,,"3,Off,On"
48,25,Dataoutstrt,,"3,Off,On"
48,19,Dataspeed,rpm,1
48,18,Datatarget,usr,1
48,17,Datatype,,"3,End,Absolute,Relative,Homing,Set position"
48,16,Feature,,1
48,6,Globcond,,1
48,7,Mode,,"3,Direct record selection,Sequential records"
48,8,Nextnum,,1
48,9,Selentry,,1
48,10,Setnum,,1
48,11,Startrequest,,"3,LOW,HIGH"
48,12,Teachin,,1
49,1,Delete error memory,,"3,Idle,Delete"
49,2,Error memory changes,,1
49,3,Error memory read restart,,1
49,4,Error memory entries,,1
51,1,Fault number,,2
51,2,Fault class,,1
51,3,Fault qualifier,,2
51,4,Running time at the fault,s,1
51,5,Power stage switch-on count,,1
51,6,Time since power stage on,ms,1
51,7,Motor current at the fault,A,0
51,8,Speed at the fault,rpm,0
51,9,Controller temperature at the fault,C,0
51,10,Power stage temperature at the fault,C,0
51,11,DC bus voltage at the fault,V,0
6,1,Definition,,0
6,2,Mainboard module,,2
6,3,Motor name 1,,2
6,4,Motor name 2,,2
6,5,Motor name 3,,2
6,6,Motor name 4,,2
6,7,Motor configuration,,1
6,8,Sensor type,,1
52,1,A,,2
52,2,B,,"4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
53,1,Resolution,,0
54,1,Motor serial number,,1
55,1,Calibrate analog offsets,,"3,Idle,Calibrate"
29,5,Speed loop integral time,ms,0
30,4,Current ramp,A/s,0
31,4,Acceleration,rpm/s,1
32,2,Target speed,rpm,1
33,4,Profile acceleration,usr/s2,1
34,3,Homing method,,"3,Limit switch negative,Limit switch positive,Reference switch,Index pulse,Current position"
35,2,Jog speed slow,rpm,1
36,4,Oscillation period,ms,1
37,4,Speed scaling numerator,,1
41,9,Actual position (increments),inc,1
42,15,Input filter time,ms,0
43,10,Reaction to a limit switch,,"3,Quick stop,Ramp stop,Power stage off"
44,10,Analog input 1 offset,mV,1
45,10,Tuning current limit,%,1
46,3,Range,,1
47,4,Capture input filter,us,1
48,13,Default record speed,rpm,1
49,5,Lowest class recorded,,"3,Warning,Error,Fatal"
51,12,Position at the fault,usr,1
6,9,Hardware revision,,1
52,3,Braking resistor,Ohm,1
53,2,Pole pairs,,1
54,2,Encoder type,,"3,Incremental,Resolver,Absolute single-turn,Absolute multi-turn"
55,2,Calibration state,,"3,Not calibrated,Calibrated"
29,6,Position loop gain,1/s,0
30,5,Positive current limit,A,0
31,5,Deceleration,rpm/s,1
32,3,Profile acceleration,rpm/s,1
33,5,Profile deceleration,usr/s2,1
34,4,Search speed,rpm,1
35,3,Jog speed fast,rpm,1
36,5,Oscillation acceleration,rpm/s,1
37,5,Speed scaling denominator,,1
41,10,Actual current D,A,0
42,16,Input polarity (bit set: inverted),,2
43,11,Reaction to halt,,"3,Quick stop,Ramp stop"
44,11,Analog input 2 offset,mV,1
45,11,Tuning time-out,s,1
46,4,Signal type,,1
47,5,Captured position,,"3,Motor encoder,External encoder"
48,14,Default record acceleration,rpm/s,1
49,6,When the memory is full,,"3,Overwrite the oldest,Stop recording"
51,13,Current reference at the fault,A,0
6,10,Boot loader version,,2
52,4,Braking resistor power,W,1
53,3,Rated speed,rpm,1
54,3,Encoder lines,,1
55,3,Current offset phase U,mV,1
29,7,Current loop gain,V/A,0
30,6,Negative current limit,A,0
31,6,Speed reference source,,"3,Value,Analog input 1,Analog input 2"
32,4,Profile deceleration,rpm/s,1
33,6,Jerk limit time,ms,1
34,5,Clearance speed,rpm,1
35,4,Jog acceleration,rpm/s,1
36,6,Oscillation deceleration,rpm/s,1
37,6,Acceleration scaling numerator,,1
41,11,Motor voltage,V,0
42,17,Output polarity (bit set: inverted),,2
43,12,Enable input delay,ms,1
44,12,Analog input 1 filter time,ms,0
45,12,Load inertia found,kg cm2,0
46,5,Signal injection point,,"3,Speed reference,Current reference,Position reference"
47,6,Capture position offset,usr,1
48,15,Default record deceleration,rpm/s,1
49,7,Record warnings,,"3,Off,On"
51,14,Speed reference at the fault,rpm,1
6,11,Logic version,,2
52,5,DC bus overvoltage limit,V,1
53,4,Rated current,A,0
54,4,Encoder counting direction,,"3,Normal,Inverted"
55,4,Current offset phase V,mV,1
29,8,Current loop integral time,ms,0
30,7,Current reference source,,"3,Value,Analog input 1,Analog input 2"
31,7,Analog reference offset,mV,1
32,5,Jerk limit time,ms,1
33,7,Position reached window,usr,1
34,6,Homing acceleration,rpm/s,1
35,5,Jog deceleration,rpm/s,1
36,7,Pause at each reversal,ms,1
37,7,Acceleration scaling denominator,,1
41,12,Motor temperature,C,0
42,18,Brake engage delay,ms,1
43,13,Fault reset on,,"3,Rising edge,Falling edge"
44,13,Analog input 2 filter time,ms,0
45,13,Friction found,%,0
46,6,Period,ms,1
47,7,Capture window start,usr,1
48,27,Record arrival window,usr,1
49,8,Time stamp,,"3,Operating time,Power-on time"
51,15,Status word at the fault,,2
6,12,Rated current,A,0
52,6,DC bus undervoltage limit,V,1
53,5,Peak current,A,0
54,5,Motor temperature sensor,,"3,None,PTC,KTY"
55,5,Analog input 1 offset found,mV,1
29,9,Speed actual value filter,ms,0
30,8,Analog reference offset,mV,1
31,8,Analog reference scaling,rpm/V,1
32,6,Quick stop deceleration,rpm/s,1
33,8,Position reached window time,ms,1
34,7,Home position offset,usr,1
35,6,Jog step,usr,1
36,8,Cycles (0 without end),,1
37,8,Direction of rotation,,"3,Clockwise,Counter-clockwise"
41,13,Motor load (I2t),%,1
42,19,Brake release delay,ms,1
43,14,Reference switch contact,,"3,Normally open,Normally closed"
44,14,Analog input 1 dead band,mV,1
45,14,Mechanical stiffness,,"3,Soft,Medium,Stiff"
46,7,Amplitude,,1
47,8,Capture window end,usr,1
48,28,Stop of a sequence,,"3,Ramp stop,Quick stop"
49,9,Error memory size,,1
51,16,Inputs at the fault,,2
6,13,Peak current,A,0
52,7,Power stage I2t limit,%,1
53,6,Torque constant,Nm/A,0
54,6,Motor temperature limit,C,1
55,6,Analog input 2 offset found,mV,1
29,10,Speed feed-forward,%,1
30,9,Analog reference scaling,A/V,0
31,9,Analog reference dead band,mV,1
32,7,Speed reached window,rpm,1
33,9,Following error limit,usr,1
34,8,Block detection current,%,1
35,7,Time before continuous jog,ms,1
36,9,First direction,,"3,Positive,Negative"
37,9,Modulo range (0 linear),usr,1
41,14,Following error,usr,1
42,20,Outputs at a fault,,"3,Keep,Off"
43,15,Limit switch contacts,,"3,Normally open,Normally closed"
44,15,Analog input 2 dead band,mV,1
45,15,Last tuning result,,"3,None,Done,Aborted,Failed"
46,8,Offset,,1
47,9,Capture window,,"3,Off,On"
48,29,Reaction to a record error,,"3,Stop the sequence,Skip the record"
49,10,Last fault number,,2
51,17,Operating mode at the fault,,1
6,14,Rated supply voltage,V,1
52,8,Mains phase check,,"3,Off,On"
53,7,Winding resistance,Ohm,0
54,7,Holding brake,,"3,None,Fitted"
55,7,Calibration date,,1
29,11,Acceleration feed-forward,%,1
30,10,Analog reference dead band,mV,1
31,10,Speed limit,rpm,1
32,8,Speed reached window time,ms,1
33,10,Software limit positive,usr,1
34,9,Homing time-out,s,1
35,8,Jog method,,"3,Continuous,Step then continuous"
46,9,Tune type,,1
47,50,Captured position 1,usr,1
47,51,Event counter 1,,1
47,52,Start/stop CAP1,,"3,Capture Stop,Capture once,Capture continuous"
47,53,Configuration CAP2,,"3,Rising edge,Falling edge,Both edges"
47,54,Captured position 2,usr,1
47,55,Event counter 2,,1
47,56,Start/stop CAP2,,"3,Capture Stop,Capture once,Capture continuous"

[Groups]
1,1,Device,Identity
1,2,Device,Identity
1,11,Device,Access
1,12,Device,Access
1,13,Device,Access
1,22,Device,Identity
1,23,Device,Identity
1,24,Device,Identity
5,13,Motor,Type
5,20,Device,Control
5,21,Motion,Position
22,1,Operating,Mode
22,2,Operating,Status
28,1,Operating,Control
28,2,Operating,Status
28,3,Diagnosis,Signals
28,4,Diagnosis,Signals
28,5,Operating,Status
28,6,Diagnosis,Supply
28,7,Diagnosis,Supply
28,8,Diagnosis,Counters
38,1,Motion,Gear
38,3,Motion,Gear
38,4,Motion,Gear
60,1,Device,Memory
60,2,Device,Memory
60,3,Device,Memory
60,4,Device,Memory
60,5,Control,Loop
61,1,Fieldbus,Ethernet
61,2,Fieldbus,Ethernet
61,3,Fieldbus,Ethernet
29,1,Control,Speed loop
29,2,Control,Speed loop
29,3,Control,Speed loop
29,4,Control,Speed loop
30,1,Operating,Current control
30,2,Operating,Current control
30,3,Operating,Current control
31,1,Operating,Speed control
31,2,Operating,Speed control
31,3,Operating,Speed control
32,1,Operating,Speed profile
33,1,Operating,Position profile
33,2,Operating,Position profile
33,3,Operating,Position profile
34,1,Operating,Homing
34,2,Operating,Homing
35,1,Operating,Jog
36,1,Operating,Oscillation
36,2,Operating,Oscillation
36,3,Operating,Oscillation
37,1,Motion,Scaling
37,2,Motion,Scaling
37,3,Motion,Scaling
41,1,Monitor,Actual values
41,2,Monitor,Actual values
41,3,Monitor,Actual values
41,4,Monitor,Actual values
41,5,Monitor,Actual values
41,6,Monitor,Actual values
41,7,Monitor,Actual values
41,8,Monitor,Actual values
42,1,IO,Digital
42,2,IO,Digital
42,3,IO,Digital
42,4,IO,Digital
42,5,IO,Digital
42,6,IO,Digital
42,7,IO,Digital
42,8,IO,Digital
42,9,IO,Digital
42,10,IO,Digital
42,11,IO,Digital
42,12,IO,Digital
42,13,IO,Digital
42,14,IO,Digital
43,1,IO,Functions
43,2,IO,Functions
43,3,IO,Functions
43,4,IO,Functions
43,5,IO,Functions
43,6,IO,Functions
43,7,IO,Functions
43,8,IO,Functions
43,9,IO,Functions
44,1,IO,Analog
44,2,IO,Analog
44,3,IO,Analog
44,4,IO,Analog
44,5,IO,Analog
44,6,IO,Analog
44,7,IO,Analog
44,8,IO,Analog
44,9,IO,Analog
45,1,Tuning,Auto
45,2,Tuning,Auto
45,3,Tuning,Auto
45,4,Tuning,Auto
45,5,Tuning,Auto
45,6,Tuning,Auto
45,7,Tuning,Auto
45,8,Tuning,Auto
45,9,Tuning,Auto
46,1,Tuning,Manual
46,2,Tuning,Manual
47,1,IO,Capture
47,2,IO,Capture
47,3,IO,Capture
48,1,Sequence,Records
48,2,Sequence,Records
48,3,Sequence,Records
48,4,Sequence,Records
48,5,Sequence,Records
48,20,Sequence,Records
48,21,Sequence,Records
48,22,Sequence,Records
48,24,Sequence,Records
48,23,Sequence,Records
48,26,Sequence,Records
48,25,Sequence,Records
48,19,Sequence,Records
48,18,Sequence,Records
48,17,Sequence,Records
48,16,Sequence,Records
48,6,Sequence,Records
48,7,Sequence,Records
48,8,Sequence,Records
48,9,Sequence,Records
48,10,Sequence,Records
48,11,Sequence,Records
48,12,Sequence,Records
49,1,Diagnosis,Error memory
49,2,Diagnosis,Error memory
49,3,Diagnosis,Error memory
49,4,Diagnosis,Error memory
51,1,Diagnosis,Error entry
51,2,Diagnosis,Error entry
51,3,Diagnosis,Error entry
51,4,Diagnosis,Error entry
51,5,Diagnosis,Error entry
51,6,Diagnosis,Error entry
51,7,Diagnosis,Error entry
51,8,Diagnosis,Error entry
51,9,Diagnosis,Error entry
51,10,Diagnosis,Error entry
51,11,Diagnosis,Error entry
6,1,Device,Configuration
6,2,Device,Configuration
6,3,Device,Configuration
6,4,Device,Configuration
6,5,Device,Configuration
6,6,Device,Configuration
6,7,Device,Configuration
6,8,Device,Configuration
52,1,Control,Power
52,2,Control,Power
53,1,Motor,Sensor
54,1,Motor,Sensor
55,1,Diagnosis,Calibration
29,5,Control,Speed loop
30,4,Operating,Current control
31,4,Operating,Speed control
32,2,Operating,Speed profile
33,4,Operating,Position profile
34,3,Operating,Homing
35,2,Operating,Jog
36,4,Operating,Oscillation
37,4,Motion,Scaling
41,9,Monitor,Actual values
42,15,IO,Digital
43,10,IO,Functions
44,10,IO,Analog
45,10,Tuning,Auto
46,3,Tuning,Manual
47,4,IO,Capture
48,13,Sequence,Records
49,5,Diagnosis,Error memory
51,12,Diagnosis,Error entry
6,9,Device,Configuration
52,3,Control,Power
53,2,Motor,Sensor
54,2,Motor,Sensor
55,2,Diagnosis,Calibration
29,6,Control,Speed loop
30,5,Operating,Current control
31,5,Operating,Speed control
32,3,Operating,Speed profile
33,5,Operating,Position profile
34,4,Operating,Homing
35,3,Operating,Jog
36,5,Operating,Oscillation
37,5,Motion,Scaling
41,10,Monitor,Actual values
42,16,IO,Digital
43,11,IO,Functions
44,11,IO,Analog
45,11,Tuning,Auto
46,4,Tuning,Manual
47,5,IO,Capture
48,14,Sequence,Records
49,6,Diagnosis,Error memory
51,13,Diagnosis,Error entry
6,10,Device,Configuration
52,4,Control,Power
53,3,Motor,Sensor
54,3,Motor,Sensor
55,3,Diagnosis,Calibration
29,7,Control,Speed loop
30,6,Operating,Current control
31,6,Operating,Speed control
32,4,Operating,Speed profile
33,6,Operating,Position profile
34,5,Operating,Homing
35,4,Operating,Jog
36,6,Operating,Oscillation
37,6,Motion,Scaling
41,11,Monitor,Actual values
42,17,IO,Digital
43,12,IO,Functions
44,12,IO,Analog
45,12,Tuning,Auto
46,5,Tuning,Manual
47,6,IO,Capture
48,15,Sequence,Records
49,7,Diagnosis,Error memory
51,14,Diagnosis,Error entry
6,11,Device,Configuration
52,5,Control,Power
53,4,Motor,Sensor
54,4,Motor,Sensor
55,4,Diagnosis,Calibration
29,8,Control,Speed loop
30,7,Operating,Current control
31,7,Operating,Speed control
32,5,Operating,Speed profile
33,7,Operating,Position profile
34,6,Operating,Homing
35,5,Operating,Jog
36,7,Operating,Oscillation
37,7,Motion,Scaling
41,12,Monitor,Actual values
42,18,IO,Digital
43,13,IO,Functions
44,13,IO,Analog
45,13,Tuning,Auto
46,6,Tuning,Manual
47,7,IO,Capture
48,27,Sequence,Records
49,8,Diagnosis,Error memory
51,15,Diagnosis,Error entry
6,12,Device,Configuration
52,6,Control,Power
53,5,Motor,Sensor
54,5,Motor,Sensor
55,5,Diagnosis,Calibration
29,9,Control,Speed loop
30,8,Operating,Current control
31,8,Operating,Speed control
32,6,Operating,Speed profile
33,8,Operating,Position profile
34,7,Operating,Homing
35,6,Operating,Jog
36,8,Operating,Oscillation
37,8,Motion,Scaling
41,13,Monitor,Actual values
42,19,IO,Digital
43,14,IO,Functions
44,14,IO,Analog
45,14,Tuning,Auto
46,7,Tuning,Manual
47,8,IO,Capture
48,28,Sequence,Records
49,9,Diagnosis,Error memory
51,16,Diagnosis,Error entry
6,13,Device,Configuration
52,7,Control,Power
53,6,Motor,Sensor
54,6,Motor,Sensor
55,6,Diagnosis,Calibration
29,10,Control,Speed loop
30,9,Operating,Current control
31,9,Operating,Speed control
32,7,Operating,Speed profile
33,9,Operating,Position profile
34,8,Operating,Homing
35,7,Operating,Jog
36,9,Operating,Oscillation
37,9,Motion,Scaling
41,14,Monitor,Actual values
42,20,IO,Digital
43,15,IO,Functions
44,15,IO,Analog
45,15,Tuning,Auto
46,8,Tuning,Manual
47,9,IO,Capture
48,29,Sequence,Records
49,10,Diagnosis,Error memory
51,17,Diagnosis,Error entry
6,14,Device,Configuration
52,8,Control,Power
53,7,Motor,Sensor
54,7,Motor,Sensor
55,7,Diagnosis,Calibration
29,11,Control,Speed loop
30,10,Operating,Current control
31,10,Operating,Speed control
32,8,Operating,Speed profile
33,10,Operating,Position profile
34,9,Operating,Homing
35,8,Operating,Jog
46,9,Tuning,Manual
47,50,IO,Capture
47,51,IO,Capture
47,52,IO,Capture
47,53,IO,Capture
47,54,IO,Capture
47,55,IO,Capture
47,56,IO,Capture

[Monitoring]
28,2,Monitor
28,6,Monitor
28,7,Monitor
41,1,Monitor
41,4,Monitor
41,6,Monitor
42,3,Monitor
42,4,Monitor

[OperateMonitor]
28,6,Operating
28,7,Operating
41,1,Operating
41,2,Operating
41,3,Operating
41,4,Operating
41,5,Operating
41,6,Operating
41,7,Operating
41,8,Operating
41,9,Operating
41,10,Operating
41,11,Operating
41,12,Operating
41,13,Operating
41,14,Operating

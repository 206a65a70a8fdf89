#QOMA#
# Stepper drive QST, program 123.45, version 0.100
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
29,1,CTRL1_KPN,Kpn,1,INT32,1,1,871,-1000,1000,0,1,0x201D,1,0
29,2,CTRL1_NMAX,Nmax,2,INT32,1,1,3670,-1000,30000,0,0,0x201D,2,0
29,3,CTRL1_IMAX,Imax,0,UINT16,1,1,0,0,3,0,0,0x201D,3,0
29,4,CTRL1_CURRFOL,Currfol,0,UINT16,1,0,1,,,0,1,0x201D,4,0
30,1,CURCTR_START,Start,0,UINT16,1,0,0,0,2,0,0,0x201E,1,0
30,2,CURCTR_CURRTARGET,Currtarget,2,INT32,1,0,0,-1000,1000,0,0,0x201E,2,0
30,3,CURCTR_ISC1,Isc1,0,UINT16,1,1,2,0,3,0,0,0x201E,3,1
31,1,SPDCTR_START,Start,0,UINT16,1,0,0,0,2,0,0,0x201F,1,0
31,2,SPDCTR_SPEEDTARGET,Speedtarget,0,INT32,1,0,0,-3000,3000,0,0,0x201F,2,0
31,3,SPDCTR_NSC1,Nsc1,0,UINT32,1,0,3986,,,0,0,0x201F,3,0
32,1,SPDPRF_START,Start,0,INT32,1,0,0,-3000,3000,0,0,0x2020,1,0
33,1,POSPRF_SPDTARGETUSR,Spdtargetusr,0,INT32,1,1,300,1,5000,0,1,0x2021,1,0
33,2,POSPRF_STARTABSPOS,Startabspos,0,INT32,1,0,0,,,0,0,0x2021,2,0
33,3,POSPRF_STARTRELPREF,Startrelpref,0,INT32,1,0,0,,,0,0,0x2021,3,0
34,1,HOME_START,Start,0,UINT16,1,0,0,,,0,1,0x2022,1,0
34,2,HOME_STARTSETPOS,Startsetpos,0,INT32,1,0,0,,,0,1,0x2022,2,1
35,1,MANPOS_START,Start,0,UINT16,1,0,0,0,7,0,1,0x2023,1,0
36,1,OSCILA_START,Start,0,UINT16,1,0,0,0,2,0,0,0x2024,1,0
36,2,OSCILA_SPEEDTARGET,Speedtarget,0,INT32,1,0,0,-3000,3000,0,0,0x2024,2,0
36,3,OSCILA_NSCALE,Nscale,0,UINT16,1,0,2343,,,0,1,0x2024,3,0
37,1,MOTION_NORMPOSNUM,Normposnum,0,UINT16,1,0,5,,,0,0,0x2025,1,0
37,2,MOTION_NORMPOSDENOM,Normposdenom,0,INT16,1,0,3373,,,0,1,0x2025,2,0
37,3,MOTION_SPEEDLIMPROF,Speedlimprof,0,INT32,1,1,3000,0,3000,1,0,0x2025,3,0
41,1,MONC_PACTUSR,Pactusr,0,INT32,0,0,0,,,0,0,0x2029,1,0
41,2,MONC_PREFUSR,Prefusr,0,INT32,0,0,0,,,0,1,0x2029,2,0
41,3,MONC_PREF,Pref,0,INT16,1,1,58,0,100,0,0,0x2029,3,0
41,4,MONC_NACT,Nact,0,INT32,0,0,0,,,1,1,0x2029,4,0
41,5,MONC_NREF,Nref,0,INT32,0,0,0,,,0,1,0x2029,5,0
41,6,MONC_IACTQ,Iactq,0,INT32,0,0,0,,,0,0,0x2029,6,0
41,7,MONC_IREFQ,Irefq,1,INT16,1,1,-55,-1000,1000,1,0,0x2029,7,0
41,8,MONC_UREFQ,Urefq,0,UINT32,1,0,1740,,,0,0,0x2029,8,0
42,3,IO_DINGET,Dinget,0,UINT16,0,0,0,,,0,0,0x202A,3,0
42,4,IO_DOUTGET,Doutget,0,UINT16,0,0,0,,,0,0,0x202A,4,0
42,5,IO_DOUTENABLE,Doutenable,0,UINT16,0,0,3,,,1,0,0x202A,5,0
42,6,IO_IOACT,Ioact,0,UINT16,0,0,0,,,1,1,0x202A,6,0
42,7,IO_IOFORCEMASK,Ioforcemask,0,UINT16,1,0,0,0,65535,0,1,0x202A,7,0
42,8,IO_IOFORCEVAL,Ioforceval,0,UINT16,1,0,0,0,65535,0,0,0x202A,8,0
42,9,IO_DINFORCEMSK,Dinforcemsk,0,UINT16,1,0,0,0,65535,0,0,0x202A,9,0
42,10,IO_DINFORCEVAL,Dinforceval,0,UINT16,1,0,0,0,65535,0,0,0x202A,10,0
42,11,IO_DINFORCECNF,Dinforcecnf,0,UINT16,0,0,15,,,0,1,0x202A,11,0
42,12,IO_DOUTFORCEMSK,Doutforcemsk,0,UINT16,1,0,0,0,65535,0,1,0x202A,12,0
42,13,IO_DOUTFORCEVAL,Doutforceval,0,UINT16,1,0,0,0,65535,0,0,0x202A,13,0
42,14,IO_DOUTFORCECNF,Doutforcecnf,0,UINT16,0,0,1,,,0,0,0x202A,14,0
43,1,IOF_FUNCLI,Funcli,0,UINT16,1,1,1,0,8,0,0,0x202B,1,1
43,2,IOF_FUNCLI3,Funcli3,0,UINT16,1,1,4,0,8,0,0,0x202B,2,0
43,3,IOF_FUNCLIO,Funclio,0,UINT16,1,1,2,0,8,0,0,0x202B,3,0
43,4,IOF_FUNCLIO2,Funclio2,0,UINT16,1,1,3,0,8,0,1,0x202B,4,0
43,5,IOF_FUNCLIO3,Funclio3,0,UINT16,1,1,5,0,8,0,1,0x202B,5,0
43,6,IOF_FUNCLO,Funclo,0,UINT16,1,1,8,0,8,0,0,0x202B,6,0
43,7,IOF_FUNCXLI,Funcxli,0,UINT16,1,1,0,0,8,0,0,0x202B,7,0
43,8,IOF_FUNCXLI2,Funcxli2,0,UINT16,1,1,6,0,8,0,0,0x202B,8,0
43,9,IOF_FUNCXLO,Funcxlo,0,UINT16,1,1,0,0,8,0,0,0x202B,9,0
44,1,ANALOG_FORCEACT,Forceact,0,UINT32,1,0,1453,,,0,1,0x202C,1,0
44,2,ANALOG_FORCEACT1,Forceact1,0,UINT16,1,0,0,0,1,0,0,0x202C,2,1
44,3,ANALOG_FORCEACT2,Forceact2,0,UINT16,1,0,0,0,1,0,1,0x202C,3,0
44,4,ANALOG_FORCEVAL,Forceval,0,UINT32,1,0,3949,,,0,0,0x202C,4,0
44,5,ANALOG_FORCEVAL1,Forceval1,0,INT16,1,0,0,-10000,10000,0,0,0x202C,5,0
44,6,ANALOG_FORCEVAL2,Forceval2,0,INT16,1,0,0,-10000,10000,0,0,0x202C,6,0
44,7,ANALOG_VALSC,Valsc,0,UINT16,1,1,2,0,3,0,0,0x202C,7,0
44,8,ANALOG_VALSC1,Valsc1,0,INT16,0,0,0,,,0,0,0x202C,8,0
44,9,ANALOG_VALSC2,Valsc2,0,INT16,0,0,0,,,1,0,0x202C,9,0
45,1,ATUNE_AUTOTUNE,Autotune,0,UINT16,1,0,0,0,1,1,0,0x202D,1,0
45,2,ATUNE_AUTOSTAT,Autostat,0,UINT32,0,0,0,,,0,0,0x202D,2,0
45,3,ATUNE_COUPLING,Coupling,0,UINT16,1,1,1,1,5,0,0,0x202D,3,0
45,4,ATUNE_OPTIMIZE,Optimize,0,UINT16,1,1,100,50,150,0,0,0x202D,4,0
45,5,ATUNE_POSRANGE,Posrange,0,INT32,1,1,1000,0,100000,0,1,0x202D,5,0
45,6,ATUNE_PROGRESS,Progress,0,UINT16,0,0,0,,,0,0,0x202D,6,0
45,7,ATUNE_ROTSENSE,Rotsense,0,UINT16,1,1,1,1,6,0,1,0x202D,7,0
45,8,ATUNE_ROTSPEED,Rotspeed,0,UINT32,1,1,100,0,3000,0,1,0x202D,8,0
45,9,ATUNE_SPEEDTOL,Speedtol,0,UINT32,1,1,100,0,1000,0,0,0x202D,9,0
46,1,MTUNE_START,Start,0,UINT16,1,0,32772,,,0,1,0x202E,1,0
46,2,MTUNE_REFPOSEDGE,Refposedge,0,UINT16,1,1,1,0,3,1,1,0x202E,2,1
47,1,CAPT_CAP,Cap,0,UINT32,1,0,1518,,,0,0,0x202F,1,0
47,2,CAPT_CAPSTATUS,Capstatus,0,UINT16,0,0,0,,,0,0,0x202F,2,0
47,3,CAPT_CAP1CONFIG,Cap1Config,0,UINT16,1,0,0,0,2,0,0,0x202F,3,0
48,1,DATSET_START,Start,0,UINT32,1,0,4357,,,0,0,0x2030,1,0
48,2,DATSET_ACK,Ack,0,UINT16,0,0,16384,,,0,1,0x2030,2,0
48,3,DATSET_ACTNUM,Actnum,0,INT32,0,0,0,,,0,1,0x2030,3,0
48,4,DATSET_AVAILCNT,Availcnt,0,UINT32,0,0,16,,,0,1,0x2030,4,0
48,5,DATSET_CURNEXTCOND,Curnextcond,0,INT32,0,0,0,,,0,1,0x2030,5,0
48,20,DATSET_DATAACC,Dataacc,0,UINT32,1,1,1000,1,100000,0,0,0x2030,20,0
48,21,DATSET_DATADEC,Datadec,0,UINT32,1,1,1000,1,100000,0,1,0x2030,21,0
48,22,DATSET_DATADELAY,Datadelay,0,UINT16,1,1,0,0,30000,0,0,0x2030,22,0
48,24,DATSET_DATANEXT,Datanext,0,INT32,1,1,-1,-1,15,0,1,0x2030,24,0
48,23,DATSET_DATANEXTCOND,Datanextcond,0,UINT16,1,1,0,0,1,0,0,0x2030,23,0
48,26,DATSET_DATAOUTEND,Dataoutend,0,UINT16,1,1,0,0,1,0,0,0x2030,26,0
48,25,DATSET_DATAOUTSTRT,Dataoutstrt,0,UINT16,1,1,0,0,1,1,1,0x2030,25,0
48,19,DATSET_DATASPEED,Dataspeed,0,INT32,1,1,100,1,3000,0,0,0x2030,19,0
48,18,DATSET_DATATARGET,Datatarget,0,INT32,1,1,0,,,0,1,0x2030,18,0
48,17,DATSET_DATATYPE,Datatype,0,UINT16,1,1,0,0,4,0,0,0x2030,17,0
48,16,DATSET_FEATURE,Feature,0,UINT16,1,0,0,0,1,0,0,0x2030,16,0
48,6,DATSET_GLOBCOND,Globcond,0,UINT16,1,0,0,0,1,0,1,0x2030,6,1
48,7,DATSET_MODE,Mode,0,UINT16,1,1,1,0,1,0,1,0x2030,7,1
48,8,DATSET_NEXTNUM,Nextnum,0,INT32,0,0,0,,,0,0,0x2030,8,0
48,9,DATSET_SELENTRY,Selentry,0,UINT32,1,0,0,0,15,0,1,0x2030,9,0
48,10,DATSET_SETNUM,Setnum,0,UINT32,1,0,0,0,15,0,1,0x2030,10,1
48,11,DATSET_STARTREQUEST,Startrequest,0,UINT16,1,0,0,0,1,0,0,0x2030,11,0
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
6,1,DEVCFG_DEFINITION,Definition,3,INT32,1,1,4943,-1000,30000,0,0,0x2006,1,0
6,7,DEVCFG_MOTTYPE,Mottype,0,UINT32,0,0,0,,,0,0,0x2006,7,0
6,8,DEVCFG_SENSTYPE,Senstype,0,UINT32,0,0,0,,,0,0,0x2006,8,0
52,1,PWRR_A,A,3,INT32,1,1,1395,-1000,5000,0,1,0x2034,1,0
52,2,PWRR_B,B,0,UINT32,1,0,4758,,,1,0,0x2034,2,0
53,1,SMART_RESOLUTION,Resolution,0,INT16,1,0,1790,,,1,0,0x2035,1,0
54,1,MOTACS_SERIAL,Serial,0,UINT32,0,0,0,,,0,0,0x2036,1,0
55,1,DIAG_CALOFFSET,Caloffset,0,UINT16,1,0,0,0,1,0,0,0x2037,1,0
46,3,MTUNE_RANGE,Range,0,UINT16,1,0,0,,,0,0,0x202E,3,0
46,4,MTUNE_SIGNAL,Signal,0,UINT16,1,0,0,,,0,0,0x202E,4,0
46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,0,,,0,0,0x202E,6,0
46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0
46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0
46,9,MTUNE_TYPE,Type,0,UINT16,1,0,0,,,0,0,0x202E,9,0
47,50,CAPT_CAP1POSITION,Cap1Position,0,INT32,0,0,0,,,0,0,0x202F,50,0
47,51,CAPT_CAP1COUNTER,Cap1Counter,0,UINT16,0,0,0,,,0,0,0x202F,51,0
47,52,CAPT_CAP1ACTIVATE,Cap1Activate,0,UINT16,1,0,0,0,2,0,0,0x202F,52,0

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
29,1,Kpn,rpm,0
29,2,Nmax,rpm,0
29,3,Imax,A,"3,Off,On,Auto,Test"
29,4,Currfol,A,"4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
30,1,Start,A,"3,Stop,ANA1,Value"
30,2,Currtarget,A,0
30,3,Isc1,A,"3,Off,On,Auto,Test"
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
36,3,Nscale,rpm,1
37,1,Normposnum,,"4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
37,2,Normposdenom,,1
37,3,Speedlimprof,,1
41,1,Pactusr,,1
41,2,Prefusr,,1
41,3,Pref,,
41,4,Nact,,1
41,5,Nref,,1
41,6,Iactq,,1
41,7,Irefq,,0
41,8,Urefq,,2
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
44,1,Forceact,V,2
44,2,Forceact1,,"3,Off,On"
44,3,Forceact2,,"3,Off,On"
44,4,Forceval,V,2
44,5,Forceval1,mV,1
44,6,Forceval2,mV,1
44,7,Valsc,V,"3,Off,On,Auto,Test"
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
46,2,Refposedge,,"3,Off,On,Auto,Test"
47,1,Cap,,1
47,2,Capstatus,,1
47,3,Cap1Config,,"3,Rising edge,Falling edge,Both edges"
48,1,Start,,1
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
6,7,Motor configuration,,1
6,8,Sensor type,,1
52,1,A,,0
52,2,B,,2
53,1,Resolution,,1
54,1,Motor serial number,,1
55,1,Calibrate analog offsets,,"3,Idle,Calibrate"
46,3,Range,,1
46,4,Signal type,,1
46,6,Period,,1
46,7,Amplitude,,1
46,8,Offset,,1
46,9,Tune type,,1
47,50,Captured position 1,usr,1
47,51,Event counter 1,,1
47,52,Start/stop CAP1,,"3,Capture Stop,Capture once,Capture continuous"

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
6,7,Device,Configuration
6,8,Device,Configuration
52,1,Control,Power
52,2,Control,Power
53,1,Motor,Sensor
54,1,Motor,Sensor
55,1,Diagnosis,Calibration
46,3,Tuning,Manual
46,4,Tuning,Manual
46,6,Tuning,Manual
46,7,Tuning,Manual
46,8,Tuning,Manual
46,9,Tuning,Manual
47,50,IO,Capture
47,51,IO,Capture
47,52,IO,Capture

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

#!/usr/bin/env python3
"""Writes the sample device description files of this folder.

Three drive types of our own: every parameter name the program looks up,
plausible addresses, types, limits, texts, groups and display modes. Field 8
of a data row, which the program does not read, holds the simulated drive's
initial value. Run it here after changing the tables; the files are checked in.
"""
import random

# name, index, subindex, decimals, type, writable, persistent, initial, min, max,
# expert, traceable, configuration, group, subgroup, text, unit, display mode
FIXED = [
    ("MAND_PRGNR", 1, 1, 0, "UINT32", 0, 0, 0, "", "", 0, 0, 0, "Device", "Identity", "Program number", "", "2"),
    ("MAND_VERSION", 1, 2, 0, "UINT32", 0, 0, 0, "", "", 0, 0, 0, "Device", "Identity", "Program version", "", "2"),
    ("MAND_PCODE1", 1, 3, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product code 1", "", "2"),
    ("MAND_PCODE2", 1, 4, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product code 2", "", "2"),
    ("MAND_TOOLACCESS", 1, 10, 0, "UINT16", 1, 0, 0, "0", "3", 1, 0, 0, "", "", "Tool handshake", "", "3,Off=0,Tool=3"),
    ("MAND_ACCESSEXCL", 1, 11, 0, "UINT16", 1, 0, 0, "0", "1", 0, 0, 0, "Device", "Access", "Exclusive access", "", "3,Shared,Exclusive"),
    ("MAND_ACCESSINFO", 1, 12, 0, "UINT16", 0, 0, 1, "", "", 0, 0, 0, "Device", "Access", "Access holder", "", "3,None,Tool,Fieldbus,IO"),
    ("MAND_ACCESSLEVEL", 1, 13, 0, "UINT16", 1, 0, 0, "0", "2", 1, 0, 0, "Device", "Access", "Access level", "", "3,User,Service,Expert"),
    ("MAND_VENDOR1", 1, 14, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Vendor name 1", "", "2"),
    ("MAND_VENDOR2", 1, 15, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Vendor name 2", "", "2"),
    ("MAND_VENDOR3", 1, 16, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Vendor name 3", "", "2"),
    ("MAND_VENDOR4", 1, 17, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Vendor name 4", "", "2"),
    ("MAND_PNAME1", 1, 18, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product name 1", "", "2"),
    ("MAND_PNAME2", 1, 19, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product name 2", "", "2"),
    ("MAND_PNAME3", 1, 20, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product name 3", "", "2"),
    ("MAND_PNAME4", 1, 21, 0, "UINT32", 0, 0, 0, "", "", 1, 0, 0, "", "", "Product name 4", "", "2"),
    ("MAND_SERNUM1", 1, 22, 0, "UINT16", 0, 0, 0, "", "", 0, 0, 0, "Device", "Identity", "Serial number high", "", "1"),
    ("MAND_SERNUM2", 1, 23, 0, "UINT32", 0, 0, 0, "", "", 0, 0, 0, "Device", "Identity", "Serial number low", "", "1"),
    ("MAND_DATE", 1, 24, 0, "UINT32", 0, 0, 20260301, "", "", 0, 0, 0, "Device", "Identity", "Production date", "", "1"),
    ("MAND_STARTUPMSG", 1, 25, 0, "UINT32", 1, 0, 0, "", "", 0, 0, 0, "", "", "Start-up messages", "", "2"),
    ("DEVICE_MOTTYPE", 5, 13, 0, "UINT32", 1, 1, 0, "0", "99999", 0, 0, 1, "Motor", "Type", "Motor type", "", "1"),
    ("DEVICE_ACTIVEDEVCTRL", 5, 20, 0, "UINT16", 1, 0, 0, "0", "3", 0, 0, 0, "Device", "Control", "Active control", "", "3,None,Tool,Fieldbus,IO"),
    ("DEVICE_SETENCPOSUSR", 5, 21, 0, "INT32", 1, 0, 0, "", "", 0, 0, 0, "Motion", "Position", "Set encoder position", "usr", "0"),
    ("DCOM_DRIVEMODES", 22, 1, 0, "UINT32", 0, 0, 0x4F0025, "", "", 0, 0, 0, "Operating", "Mode", "Operating modes offered", "", "2"),
    ("DCOM_STATUSWORD", 22, 2, 0, "UINT16", 0, 0, 0, "", "", 0, 1, 0, "Operating", "Status", "Mode status", "", "4,LIMP=1,LIMN=2,REF=4,BUSY=8"),
    ("DCOM_NODEGUARD", 22, 6, 0, "UINT32", 1, 0, 0, "0", "60000", 1, 0, 0, "", "", "Node-guard time", "ms", "1"),
    ("STD_CTRLWORD", 28, 1, 0, "UINT16", 1, 0, 0, "", "", 0, 0, 0, "Operating", "Control", "Control word", "", "2"),
    ("STD_STATUSWORD", 28, 2, 0, "UINT32", 0, 0, 28, "", "", 0, 1, 0, "Operating", "Status", "Status word", "", "2"),
    ("STD_SIGSR", 28, 3, 0, "UINT32", 0, 0, 0, "", "", 0, 1, 0, "Diagnosis", "Signals", "Error signals", "", "2"),
    ("STD_WARNSIGSR", 28, 4, 0, "UINT32", 0, 0, 0, "", "", 0, 1, 0, "Diagnosis", "Signals", "Warning signals", "", "2"),
    ("STD_ENABLESTATE", 28, 5, 0, "UINT16", 0, 0, 0, "", "", 0, 1, 0, "Operating", "Status", "Enable state", "", "3,Disabled,Enabled"),
    ("STD_UZ", 28, 6, 1, "UINT16", 0, 0, 3250, "", "", 0, 1, 0, "Diagnosis", "Supply", "DC bus voltage", "V", "0"),
    ("STD_TLE", 28, 7, 1, "INT16", 0, 0, 412, "", "", 0, 1, 0, "Diagnosis", "Supply", "Power stage temperature", "C", "0"),
    ("STD_OPHOURS", 28, 8, 0, "UINT32", 0, 0, 1234, "", "", 0, 0, 0, "Diagnosis", "Counters", "Operating hours", "h", "1"),
    ("GEAR_START", 38, 1, 0, "UINT16", 1, 0, 0, "0", "2", 0, 0, 0, "Motion", "Gear", "Gear start", "", "3,Stop,Start,Start with compensation"),
    ("GEAR_NUMERATOR", 38, 3, 0, "INT32", 1, 1, 1, "-32768", "32767", 0, 0, 0, "Motion", "Gear", "Gear numerator", "", "0"),
    ("GEAR_DENOMINATOR", 38, 4, 0, "INT32", 1, 1, 1, "1", "32767", 0, 0, 0, "Motion", "Gear", "Gear denominator", "", "0"),
    ("FSCOPE_COMMAND", 50, 2, 0, "UINT16", 1, 0, 0, "0", "7", 1, 0, 0, "", "", "Recorder command", "", "1"),
    ("FSCOPE_STATUS", 50, 3, 0, "UINT16", 0, 0, 0, "", "", 1, 0, 0, "", "", "Recorder status", "", "1"),
    ("FSCOPE_TIMEBASE", 50, 4, 0, "UINT16", 1, 0, 1, "1", "1000", 1, 0, 0, "", "", "Recorder time base", "", "1"),
    ("FSCOPE_V1L", 50, 5, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder signal 1", "", "2"),
    ("FSCOPE_V2L", 50, 6, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder signal 2", "", "2"),
    ("FSCOPE_BUFFERSIZE", 50, 7, 0, "UINT16", 0, 0, 2048, "", "", 1, 0, 0, "", "", "Recorder buffer size", "", "1"),
    ("FSCOPE_TRIGOP", 50, 8, 0, "UINT16", 1, 0, 0, "0", "5", 1, 0, 0, "", "", "Trigger operation", "", "1"),
    ("FSCOPE_V3L", 50, 9, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder signal 3", "", "2"),
    ("FSCOPE_DELAYTRIG", 50, 10, 0, "INT16", 1, 0, 0, "-100", "100", 1, 0, 0, "", "", "Trigger delay", "%", "1"),
    ("FSCOPE_TRIGMASK1", 50, 11, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger mask 1", "", "2"),
    ("FSCOPE_TRIGMASK2", 50, 12, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger mask 2", "", "2"),
    ("FSCOPE_TRIGVAL1", 50, 13, 0, "INT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger value 1", "", "1"),
    ("FSCOPE_TRIGVAL2", 50, 14, 0, "INT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger value 2", "", "1"),
    ("FSCOPE_DATATRANSFER", 50, 15, 0, "UINT16", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder transfer", "", "1"),
    ("FSCOPE_LOADR", 50, 18, 0, "UINT16", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder load", "", "1"),
    ("FSCOPE_LOADRTRI", 50, 19, 0, "UINT16", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder load triggered", "", "1"),
    ("PARAM_STORE", 60, 1, 0, "UINT16", 1, 0, 0, "0", "1", 0, 0, 0, "Device", "Memory", "Store parameters", "", "3,Idle,Store"),
    ("PARAM_DEFAULTS", 60, 2, 0, "UINT16", 1, 0, 0, "0", "1", 0, 0, 0, "Device", "Memory", "Factory settings", "", "3,Idle,Load"),
    ("PARAM_MSTORE", 60, 3, 0, "UINT16", 1, 0, 0, "0", "1", 1, 0, 0, "Device", "Memory", "Store motor data", "", "3,Idle,Store"),
    ("PARAM_PARUSERRESET", 60, 4, 0, "UINT16", 1, 0, 0, "0", "1", 0, 0, 0, "Device", "Memory", "User reset", "", "3,Idle,Reset"),
    ("PARAM_CTRLRES", 60, 5, 0, "UINT16", 1, 1, 0, "0", "3", 1, 0, 1, "Control", "Loop", "Control resolution", "", "3,Low,Medium,High,Fine"),
    ("DCOM_IPADDR", 61, 1, 0, "UINT32", 1, 1, 3232235786, "", "", 0, 0, 1, "Fieldbus", "Ethernet", "IP address", "", "5"),
    ("DCOM_IPMASK", 61, 2, 0, "UINT32", 1, 1, 4294967040, "", "", 0, 0, 1, "Fieldbus", "Ethernet", "Subnet mask", "", "5"),
    ("DCOM_IPGATEWAY", 61, 3, 0, "UINT32", 1, 1, 3232235777, "", "", 0, 0, 1, "Fieldbus", "Ethernet", "Gateway", "", "5"),
]

# Families of further parameters: prefix, index, names the program uses,
# group, sub-group, unit.
FAMILIES = [
    ("CTRL1", 29, ["KPN", "NMAX", "IMAX", "CURRFOL"], "Control", "Speed loop", "rpm"),
    ("CURCTR", 30, ["START", "CURRTARGET", "ISC1"], "Operating", "Current control", "A"),
    ("SPDCTR", 31, ["START", "SPEEDTARGET", "NSC1"], "Operating", "Speed control", "rpm"),
    ("SPDPRF", 32, ["START"], "Operating", "Speed profile", "rpm"),
    ("POSPRF", 33, ["SPDTARGETUSR", "STARTABSPOS", "STARTRELPREF"], "Operating", "Position profile", "usr"),
    ("HOME", 34, ["START", "STARTSETPOS"], "Operating", "Homing", ""),
    ("MANPOS", 35, ["START"], "Operating", "Jog", ""),
    ("OSCILA", 36, ["START", "SPEEDTARGET", "NSCALE"], "Operating", "Oscillation", "rpm"),
    ("MOTION", 37, ["NORMPOSNUM", "NORMPOSDENOM", "SPEEDLIMPROF"], "Motion", "Scaling", ""),
    ("MONC", 31 + 10, ["PACTUSR", "PREFUSR", "PREF", "NACT", "NREF", "IACTQ", "IREFQ", "UREFQ"], "Monitor", "Actual values", ""),
    ("IO", 42, ["DINAVAIL", "DOUTAVAIL", "DINGET", "DOUTGET", "DOUTENABLE", "IOACT", "IOFORCEMASK", "IOFORCEVAL",
                "DINFORCEMSK", "DINFORCEVAL", "DINFORCECNF", "DOUTFORCEMSK", "DOUTFORCEVAL", "DOUTFORCECNF"], "IO", "Digital", ""),
    ("IOF", 43, ["FUNCLI", "FUNCLI3", "FUNCLIO", "FUNCLIO2", "FUNCLIO3", "FUNCLO", "FUNCXLI", "FUNCXLI2", "FUNCXLO"], "IO", "Functions", ""),
    ("ANALOG", 44, ["FORCEACT", "FORCEACT1", "FORCEACT2", "FORCEVAL", "FORCEVAL1", "FORCEVAL2", "VALSC", "VALSC1", "VALSC2"], "IO", "Analog", "V"),
    ("ATUNE", 45, ["AUTOTUNE", "AUTOSTAT", "COUPLING", "OPTIMIZE", "POSRANGE", "PROGRESS", "ROTSENSE", "ROTSPEED", "SPEEDTOL"], "Tuning", "Auto", ""),
    ("MTUNE", 46, ["START", "REFPOSEDGE"], "Tuning", "Manual", ""),
    ("CAPT", 47, ["CAP", "CAPSTATUS", "CAP1CONFIG"], "IO", "Capture", ""),
    ("DATSET", 48, ["START", "ACK", "ACTNUM", "AVAILCNT", "CURNEXTCOND", "DATAACC", "DATADEC", "DATADELAY", "DATANEXT",
                    "DATANEXTCOND", "DATAOUTEND", "DATAOUTSTRT", "DATASPEED", "DATATARGET", "DATATYPE", "FEATURE",
                    "GLOBCOND", "MODE", "NEXTNUM", "SELENTRY", "SETNUM", "STARTREQUEST", "TEACHIN"], "Sequence", "Records", ""),
    ("ERRADM", 49, ["DELALL", "ERRCHANGE", "ERRMEMRESET", "MEMNUM"], "Diagnosis", "Error memory", ""),
    ("ERRMEM", 51, ["ERRNUM", "ERRCLASS", "ERRQUAL", "ERRTIME", "ERRAMPCYC", "ERRAMPTIME", "ERRIACTDQ", "ERRNACT",
                    "ERRTCPU", "ERRTLE", "ERRUZ"], "Diagnosis", "Error entry", ""),
    ("DEVCFG", 6, ["DEFINITION", "MAINBOARD", "MOTNAME1", "MOTNAME2", "MOTNAME3", "MOTNAME4", "MOTTYPE", "SENSTYPE"], "Device", "Configuration", ""),
    ("PWRR", 52, ["A", "B"], "Control", "Power", ""),
    ("SMART", 53, ["RESOLUTION"], "Motor", "Sensor", ""),
    ("MOTACS", 54, ["SERIAL"], "Motor", "Sensor", ""),
    ("DIAG", 55, ["CALOFFSET"], "Diagnosis", "Calibration", ""),
]

# The objects the operating modes use take these fields in place of drawn
# ones (the draws stay as they were, so no other row changes): decimals, type,
# writable, persistent, initial, min, max, display mode.
OPERATION_ROWS = {
    "SPDCTR_START": (0, "UINT16", 1, 0, 0, "0", "2", "3,Stop,ANA1,Value"),
    "CURCTR_START": (0, "UINT16", 1, 0, 0, "0", "2", "3,Stop,ANA1,Value"),
    "OSCILA_START": (0, "UINT16", 1, 0, 0, "0", "2", "3,Stop,ANA1,Value"),
    "SPDCTR_SPEEDTARGET": (0, "INT32", 1, 0, 0, "-3000", "3000", "1"),
    "OSCILA_SPEEDTARGET": (0, "INT32", 1, 0, 0, "-3000", "3000", "1"),
    "CURCTR_CURRTARGET": (0, "INT32", 1, 0, 0, "-1000", "1000", "1"),
    "SPDPRF_START": (0, "INT32", 1, 0, 0, "-3000", "3000", "1"),
    "MOTION_SPEEDLIMPROF": (0, "INT32", 1, 1, 3000, "0", "3000", "1"),
    "POSPRF_SPDTARGETUSR": (0, "INT32", 1, 1, 300, "1", "5000", "1"),
    "POSPRF_STARTABSPOS": (0, "INT32", 1, 0, 0, "", "", "1"),
    "POSPRF_STARTRELPREF": (0, "INT32", 1, 0, 0, "", "", "1"),
    "HOME_START": (0, "UINT16", 1, 0, 0, "", "", "1"),
    "HOME_STARTSETPOS": (0, "INT32", 1, 0, 0, "", "", "1"),
    "MANPOS_START": (0, "UINT16", 1, 0, 0, "0", "7", "1"),
    "MONC_PACTUSR": (0, "INT32", 0, 0, 0, "", "", "1"),
    "MONC_PREFUSR": (0, "INT32", 0, 0, 0, "", "", "1"),
    "MONC_NACT": (0, "INT32", 0, 0, 0, "", "", "1"),
    "MONC_NREF": (0, "INT32", 0, 0, 0, "", "", "1"),
    "MONC_IACTQ": (0, "INT32", 0, 0, 0, "", "", "1"),
    "ATUNE_AUTOTUNE": (0, "UINT16", 1, 0, 0, "0", "1", "1"),
    "ATUNE_AUTOSTAT": (0, "UINT32", 0, 0, 0, "", "", "2"),
    "ATUNE_COUPLING": (0, "UINT16", 1, 1, 1, "1", "5", "1"),
    "ATUNE_OPTIMIZE": (0, "UINT16", 1, 1, 100, "50", "150", "1"),
    "ATUNE_POSRANGE": (0, "INT32", 1, 1, 1000, "0", "100000", "1"),
    "ATUNE_PROGRESS": (0, "UINT16", 0, 0, 0, "", "", "1"),
    "ATUNE_ROTSENSE": (0, "UINT16", 1, 1, 1, "1", "6", "1"),
    "ATUNE_ROTSPEED": (0, "UINT32", 1, 1, 100, "0", "3000", "1"),
    "ATUNE_SPEEDTOL": (0, "UINT32", 1, 1, 100, "0", "1000", "1"),
    "DATSET_ACK": (0, "UINT16", 0, 0, 16384, "", "", "2"),
    "DATSET_ACTNUM": (0, "INT32", 0, 0, 0, "", "", "1"),
    "DATSET_NEXTNUM": (0, "INT32", 0, 0, 0, "", "", "1"),
    "DATSET_AVAILCNT": (0, "UINT32", 0, 0, 16, "", "", "1"),
    "DATSET_CURNEXTCOND": (0, "INT32", 0, 0, 0, "", "", "3,On arrival,After delay"),
    "DATSET_FEATURE": (0, "UINT16", 1, 0, 0, "0", "1", "1"),
    "DATSET_SELENTRY": (0, "UINT32", 1, 0, 0, "0", "15", "1"),
    "DATSET_SETNUM": (0, "UINT32", 1, 0, 0, "0", "15", "1"),
    "DATSET_STARTREQUEST": (0, "UINT16", 1, 0, 0, "0", "1", "3,LOW,HIGH"),
    "DATSET_MODE": (0, "UINT16", 1, 1, 1, "0", "1", "3,Direct record selection,Sequential records"),
    "DATSET_TEACHIN": (0, "INT16", 1, 0, 0, "0", "15", "1"),
    "DATSET_GLOBCOND": (0, "UINT16", 1, 0, 0, "0", "1", "1"),
    "DATSET_DATATYPE": (0, "UINT16", 1, 1, 0, "0", "4", "3,End,Absolute,Relative,Homing,Set position"),
    "DATSET_DATATARGET": (0, "INT32", 1, 1, 0, "", "", "1"),
    "DATSET_DATASPEED": (0, "INT32", 1, 1, 100, "1", "3000", "1"),
    "DATSET_DATAACC": (0, "UINT32", 1, 1, 1000, "1", "100000", "1"),
    "DATSET_DATADEC": (0, "UINT32", 1, 1, 1000, "1", "100000", "1"),
    "DATSET_DATADELAY": (0, "UINT16", 1, 1, 0, "0", "30000", "1"),
    "DATSET_DATANEXTCOND": (0, "UINT16", 1, 1, 0, "0", "1", "3,On arrival,After delay"),
    "DATSET_DATANEXT": (0, "INT32", 1, 1, -1, "-1", "15", "1"),
    "DATSET_DATAOUTSTRT": (0, "UINT16", 1, 1, 0, "0", "1", "3,Off,On"),
    "DATSET_DATAOUTEND": (0, "UINT16", 1, 1, 0, "0", "1", "3,Off,On"),
}

# Objects whose subindex is fixed rather than counted within their family:
# the record view of the motion sequence takes subindices 17 to 26, which
# parameter files name the record fields by, and keeps the selection and the
# objects that run a sequence below them.
FIXED_SUBINDEX = {
    "DATSET_GLOBCOND": 6, "DATSET_MODE": 7, "DATSET_NEXTNUM": 8, "DATSET_SELENTRY": 9, "DATSET_SETNUM": 10,
    "DATSET_STARTREQUEST": 11, "DATSET_TEACHIN": 12, "DATSET_FEATURE": 16,
    "DATSET_DATATYPE": 17, "DATSET_DATATARGET": 18, "DATSET_DATASPEED": 19, "DATSET_DATAACC": 20,
    "DATSET_DATADEC": 21, "DATSET_DATADELAY": 22, "DATSET_DATANEXTCOND": 23, "DATSET_DATANEXT": 24,
    "DATSET_DATAOUTSTRT": 25, "DATSET_DATAOUTEND": 26,
}

# Units of the objects above.
UNITS = {"DATSET_DATASPEED": "rpm", "DATSET_DATAACC": "rpm/s", "DATSET_DATADEC": "rpm/s", "DATSET_DATADELAY": "ms",
         "DATSET_DATATARGET": "usr"}


def apply_operation_rows(rows):
    for r in rows:
        if r[0] in OPERATION_ROWS:
            dec, dtype, w, p, init, lo, hi, mode = OPERATION_ROWS[r[0]]
            r[3:10] = [dec, dtype, w, p, init, lo, hi]
            r[17] = mode
        if r[0] in UNITS:
            r[16] = UNITS[r[0]]
    return rows
# The error memory's and the nameplate's parameters as the drives define
# them (laid over the generated rows, so the other rows stay as they were):
# decimals, type, writable, initial, min, max, text, unit, display mode.
DEFINED = {
    "ERRADM_DELALL": (0, "UINT16", 1, 0, "0", "1", "Delete error memory", "", "3,Idle,Delete"),
    "ERRADM_ERRCHANGE": (0, "UINT16", 0, 0, "", "", "Error memory changes", "", "1"),
    "ERRADM_ERRMEMRESET": (0, "UINT16", 1, 0, "0", "0", "Error memory read restart", "", "1"),
    "ERRADM_MEMNUM": (0, "UINT16", 0, 0, "", "", "Error memory entries", "", "1"),
    "ERRMEM_ERRNUM": (0, "UINT32", 0, 0, "", "", "Fault number", "", "2"),
    "ERRMEM_ERRCLASS": (0, "UINT16", 0, 0, "", "", "Fault class", "", "1"),
    "ERRMEM_ERRQUAL": (0, "UINT32", 0, 0, "", "", "Fault qualifier", "", "2"),
    "ERRMEM_ERRTIME": (0, "UINT32", 0, 0, "", "", "Running time at the fault", "s", "1"),
    "ERRMEM_ERRAMPCYC": (0, "UINT32", 0, 0, "", "", "Power stage switch-on count", "", "1"),
    "ERRMEM_ERRAMPTIME": (0, "UINT32", 0, 0, "", "", "Time since power stage on", "ms", "1"),
    "ERRMEM_ERRIACTDQ": (2, "INT32", 0, 0, "", "", "Motor current at the fault", "A", "0"),
    "ERRMEM_ERRNACT": (0, "INT32", 0, 0, "", "", "Speed at the fault", "rpm", "0"),
    "ERRMEM_ERRTCPU": (1, "INT16", 0, 0, "", "", "Controller temperature at the fault", "C", "0"),
    "ERRMEM_ERRTLE": (1, "INT16", 0, 0, "", "", "Power stage temperature at the fault", "C", "0"),
    "ERRMEM_ERRUZ": (1, "UINT16", 0, 0, "", "", "DC bus voltage at the fault", "V", "0"),
    "DEVCFG_MAINBOARD": (0, "UINT32", 0, 0, "", "", "Mainboard module", "", "2"),
    "DEVCFG_MOTNAME1": (0, "UINT32", 0, 0, "", "", "Motor name 1", "", "2"),
    "DEVCFG_MOTNAME2": (0, "UINT32", 0, 0, "", "", "Motor name 2", "", "2"),
    "DEVCFG_MOTNAME3": (0, "UINT32", 0, 0, "", "", "Motor name 3", "", "2"),
    "DEVCFG_MOTNAME4": (0, "UINT32", 0, 0, "", "", "Motor name 4", "", "2"),
    "DEVCFG_MOTTYPE": (0, "UINT32", 0, 0, "", "", "Motor configuration", "", "1"),
    "DEVCFG_SENSTYPE": (0, "UINT32", 0, 0, "", "", "Sensor type", "", "1"),
    "MOTACS_SERIAL": (0, "UINT32", 0, 0, "", "", "Motor serial number", "", "1"),
    "DIAG_CALOFFSET": (0, "UINT16", 1, 0, "0", "1", "Calibrate analog offsets", "", "3,Idle,Calibrate"),
}


def defined(rows, without=()):
    """The rows with DEFINED laid over them, those named in without left out."""
    out = []
    for r in rows:
        if r[0] in without:
            continue
        if r[0] in DEFINED:
            dec, dtype, w, init, lo, hi, text, unit, mode = DEFINED[r[0]]
            r = [r[0], r[1], r[2], dec, dtype, w, 0, init, lo, hi, 0, 0, 0, r[13], r[14], text, unit, mode]
        out.append(r)
    return out


# The IO, analogue and capture objects take these fields in place of drawn
# ones: decimals, type, writable, persistent, initial, min, max, unit, display
# mode. The simulated drive serves their values; the words are plain 16-bit
# patterns.
FUNCTIONS = "3,None,Reference,Limit positive,Limit negative,Halt,Fault reset,Enable,No fault,Active"
CAPTURE_CONFIG = "3,Rising edge,Falling edge,Both edges"
CAPTURE_ACTIVATE = "3,Capture Stop,Capture once,Capture continuous"
IO_ROWS = {
    "IO_DINAVAIL": (0, "UINT16", 0, 0, 0x020F, "", "", "", "2"),
    "IO_DOUTAVAIL": (0, "UINT16", 0, 0, 0x0003, "", "", "", "2"),
    "IO_DINGET": (0, "UINT16", 0, 0, 0, "", "", "", "2"),
    "IO_DOUTGET": (0, "UINT16", 0, 0, 0, "", "", "", "2"),
    "IO_DOUTENABLE": (0, "UINT16", 0, 0, 0x0003, "", "", "", "2"),
    "IO_IOACT": (0, "UINT16", 0, 0, 0, "", "", "", "2"),
    "IO_IOFORCEMASK": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_IOFORCEVAL": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_DINFORCEMSK": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_DINFORCEVAL": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_DINFORCECNF": (0, "UINT16", 0, 0, 0x000F, "", "", "", "2"),
    "IO_DOUTFORCEMSK": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_DOUTFORCEVAL": (0, "UINT16", 1, 0, 0, "0", "65535", "", "2"),
    "IO_DOUTFORCECNF": (0, "UINT16", 0, 0, 0x0001, "", "", "", "2"),
    "IOF_FUNCLI": (0, "UINT16", 1, 1, 1, "0", "8", "", FUNCTIONS),
    "IOF_FUNCLI3": (0, "UINT16", 1, 1, 4, "0", "8", "", FUNCTIONS),
    "IOF_FUNCLIO": (0, "UINT16", 1, 1, 2, "0", "8", "", FUNCTIONS),
    "IOF_FUNCLIO2": (0, "UINT16", 1, 1, 3, "0", "8", "", FUNCTIONS),
    "IOF_FUNCLIO3": (0, "UINT16", 1, 1, 5, "0", "8", "", FUNCTIONS),
    "IOF_FUNCLO": (0, "UINT16", 1, 1, 8, "0", "8", "", FUNCTIONS),
    "IOF_FUNCXLI": (0, "UINT16", 1, 1, 0, "0", "8", "", FUNCTIONS),
    "IOF_FUNCXLI2": (0, "UINT16", 1, 1, 6, "0", "8", "", FUNCTIONS),
    "IOF_FUNCXLO": (0, "UINT16", 1, 1, 0, "0", "8", "", FUNCTIONS),
    "ANALOG_FORCEACT1": (0, "UINT16", 1, 0, 0, "0", "1", "", "3,Off,On"),
    "ANALOG_FORCEACT2": (0, "UINT16", 1, 0, 0, "0", "1", "", "3,Off,On"),
    "ANALOG_FORCEVAL1": (0, "INT16", 1, 0, 0, "-10000", "10000", "mV", "1"),
    "ANALOG_FORCEVAL2": (0, "INT16", 1, 0, 0, "-10000", "10000", "mV", "1"),
    "ANALOG_VALSC1": (0, "INT16", 0, 0, 0, "", "", "mV", "1"),
    "ANALOG_VALSC2": (0, "INT16", 0, 0, 0, "", "", "mV", "1"),
    "CAPT_CAPSTATUS": (0, "UINT16", 0, 0, 0, "", "", "", "1"),
    "CAPT_CAP1CONFIG": (0, "UINT16", 1, 0, 0, "0", "2", "", CAPTURE_CONFIG),
}


def apply_io_rows(rows):
    for r in rows:
        if r[0] in IO_ROWS:
            dec, dtype, w, p, init, lo, hi, unit, mode = IO_ROWS[r[0]]
            r[3:10] = [dec, dtype, w, p, init, lo, hi]
            r[16] = unit
            r[17] = mode
    return rows


# Capture units beyond the first's configuration: appended after the drawn
# rows, so no drawn row changes.
def capture_rows(units):
    rows = []
    sub = 50
    for n in range(1, units + 1):
        for name, dtype, w, unit, mode, lo, hi, text in [
                ("CONFIG", "UINT16", 1, "", CAPTURE_CONFIG, "0", "2", "Configuration CAP%d"),
                ("POSITION", "INT32", 0, "usr", "1", "", "", "Captured position %d"),
                ("COUNTER", "UINT16", 0, "", "1", "", "", "Event counter %d"),
                ("ACTIVATE", "UINT16", 1, "", CAPTURE_ACTIVATE, "0", "2", "Start/stop CAP%d")]:
            if n == 1 and name == "CONFIG":
                continue
            rows.append(["CAPT_CAP%d%s" % (n, name), 47, sub, 0, dtype, w, 0, 0, lo, hi, 0, 0, 0, "IO", "Capture",
                         text % n, unit, mode])
            sub += 1
    return rows


# The test-signal generator's objects a drive with MTUNE_START has, where no
# drawn row holds their subindex: appended after the drawn rows, so no drawn
# row changes. Subindex: name, type, text.
GENERATOR = {3: ("RANGE", "UINT16", "Range"), 4: ("SIGNAL", "UINT16", "Signal type"),
             6: ("PERIOD", "UINT16", "Period"), 7: ("AMPL", "INT16", "Amplitude"),
             8: ("OFFSET", "INT16", "Offset"), 9: ("TYPE", "UINT16", "Tune type")}


def generator_rows(rows):
    used = {r[2] for r in rows if r[1] == 46}
    return [["MTUNE_" + name, 46, sub, 0, dtype, 1, 0, 0, "", "", 0, 0, 0, "Tuning", "Manual", text, "", "1"]
            for sub, (name, dtype, text) in sorted(GENERATOR.items()) if sub not in used]


def with_generator(rows):
    return rows + generator_rows(rows)


def without(rows, names):
    return [r for r in rows if r[0] not in names]


# Filler names per family to reach a drive type's size: plausible further
# settings of that family.
FILLERS = ["LIMIT", "FILTER", "OFFSET", "SCALE", "RAMP", "DELAY", "WINDOW", "TOL", "GAIN", "MODE", "CFG", "SEL"]


def quoted(text):
    return '"' + text + '"' if "," in text else text


def rows_for(size, seed):
    rnd = random.Random(seed)
    rows = [list(r) for r in FIXED]
    used = {(r[1], r[2]) for r in rows}
    for prefix, index, names, _, _, _ in FAMILIES:
        for name in names:
            if prefix + "_" + name in FIXED_SUBINDEX:
                used.add((index, FIXED_SUBINDEX[prefix + "_" + name]))
    families = []
    for prefix, index, names, group, sub, unit in FAMILIES:
        sub_index = 1
        family = []
        for name in names:
            if prefix + "_" + name in FIXED_SUBINDEX:
                family.append((prefix + "_" + name, index, FIXED_SUBINDEX[prefix + "_" + name], group, sub, unit))
                continue
            while (index, sub_index) in used:
                sub_index += 1
            family.append((prefix + "_" + name, index, sub_index, group, sub, unit))
            used.add((index, sub_index))
            sub_index += 1
        families.append((prefix, index, family, group, sub, unit, sub_index))
    for prefix, index, family, group, sub, unit, _ in families:
        for name, i, s, g, sg, u in family:
            rows.append(make_row(rnd, name, i, s, g, sg, u))
    # Fillers, round-robin over the families, until the size is reached.
    counters = {f[0]: f[6] for f in families}
    k = 0
    while len(rows) < size:
        prefix, index, _, group, sub, unit, _ = families[k % len(families)]
        s = counters[prefix]
        while (index, s) in used:
            s += 1
        counters[prefix] = s + 1
        used.add((index, s))
        name = "%s_%s%d" % (prefix, FILLERS[(k // len(families)) % len(FILLERS)], s)
        rows.append(make_row(rnd, name, index, s, group, sub, unit))
        k += 1
    return apply_io_rows(apply_operation_rows(rows))


def make_row(rnd, name, index, sub, group, subgroup, unit):
    kind = rnd.choice(["scaled", "plain", "list", "bits", "hex", "unscaled"])
    dtype = rnd.choice(["UINT16", "INT16", "UINT32", "INT32"])
    decimals = 0
    minimum, maximum = "", ""
    mode = "1"
    if kind == "scaled":
        decimals = rnd.choice([1, 2, 3])
        dtype = rnd.choice(["INT16", "INT32"])
        minimum, maximum = "-1000", str(rnd.choice([1000, 5000, 30000]))
        mode = "0"
    elif kind == "plain":
        minimum, maximum = "0", str(rnd.choice([100, 1000, 30000]))
        mode = rnd.choice(["", "1"])
    elif kind == "list":
        dtype = "UINT16"
        minimum, maximum = "0", "3"
        mode = "3,Off,On,Auto,Test"
    elif kind == "bits":
        dtype = "UINT16"
        mode = "4,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
    elif kind == "hex":
        dtype = "UINT32"
        mode = "2"
    lo = int(minimum) if minimum else (-32768 if dtype.startswith("INT") else 0)
    hi = int(maximum) if maximum else (32767 if dtype.endswith("16") else 100000)
    if kind == "bits":
        initial = rnd.choice([0, 1, 5, 0x8004])
    elif kind == "list":
        initial = rnd.randint(0, 3)
    else:
        initial = rnd.randint(max(lo, -500), min(hi, 5000))
    writable = 0 if name.endswith(("GET", "STATUS", "STAT", "PROGRESS", "AVAILCNT")) else 1
    persistent = 1 if writable and kind in ("scaled", "plain", "list") else 0
    expert = 1 if rnd.random() < 0.1 else 0
    traceable = 1 if rnd.random() < 0.3 else 0
    config = 1 if persistent and rnd.random() < 0.2 else 0
    text = name.split("_", 1)[1].replace("_", " ").title()
    return [name, index, sub, decimals, dtype, writable, persistent, initial, minimum, maximum,
            expert, traceable, config, group, subgroup, text, unit, mode]


def write(path, rows, monitored, title):
    lines = ["#QOMA#", "# " + title, "[ParameterData]",
             "# index,subindex,name,short name,decimals,type,writable,persistent,initial,min,max,"
             "expert,traceable,CAN index,CAN subindex,configuration"]
    for r in rows:
        name, index, sub, dec, dtype, w, p, init, lo, hi, exp, trace, cfg = r[:13]
        short = name.split("_", 1)[1].title()[:12]
        lines.append(",".join(str(x) for x in [index, sub, name, short, dec, dtype, w, p, init, lo, hi, exp, trace,
                                                "0x%04X" % (0x2000 + index), sub, cfg]))
    lines += ["", "[ParameterText]"]
    for r in rows:
        lines.append("%d,%d,%s,%s,%s" % (r[1], r[2], r[15], r[16], quoted(r[17])))
    lines += ["", "[Groups]"]
    for r in rows:
        if r[13]:
            lines.append("%d,%d,%s,%s" % (r[1], r[2], r[13], r[14]))
    lines += ["", "[Monitoring]"]
    for r in rows:
        if r[0] in monitored:
            lines.append("%d,%d,Monitor" % (r[1], r[2]))
    lines += ["", "[OperateMonitor]"]
    for r in rows:
        if r[0].startswith("MONC_") or r[0] in ("STD_UZ", "STD_TLE"):
            lines.append("%d,%d,Operating" % (r[1], r[2]))
    with open(path, "w", newline="\r\n", encoding="cp1252") as f:
        f.write("\n".join(lines) + "\n")


MONITORED = {"STD_STATUSWORD", "STD_UZ", "STD_TLE", "MONC_NACT", "MONC_PACTUSR", "MONC_IACTQ", "IO_DINGET", "IO_DOUTGET"}

if __name__ == "__main__":
    # The simulated drive's own type (program 0x5301, version 0x0104), the largest.
    write("qoma212490_00260.gdb", with_generator(defined(rows_for(340, 1))) + capture_rows(2), MONITORED, "Servo drive QSD, program 212.49, version 0.260")
    # A stepper drive type: the fixed IO words only, without the flexible
    # ones; it has no module slots and tells its hardware and motor name only
    # through the revision objects.
    write("qoma123450_00100.gdb", with_generator(defined(without(rows_for(160, 2), {"IO_DINAVAIL", "IO_DOUTAVAIL"}),
                                          ("DEVCFG_MAINBOARD", "DEVCFG_MOTNAME1", "DEVCFG_MOTNAME2",
                                           "DEVCFG_MOTNAME3", "DEVCFG_MOTNAME4"))) + capture_rows(1),
          MONITORED, "Stepper drive QST, program 123.45, version 0.100")
    # A compact drive whose program number is above 32767; its capture unit
    # has a configuration only.
    write("qoma402000_00312.gdb", with_generator(defined(rows_for(110, 3))), MONITORED, "Compact drive QCD, program 402.00, version 0.312")

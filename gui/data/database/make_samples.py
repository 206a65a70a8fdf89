#!/usr/bin/env python3
"""Writes the sample device description files of this folder.

Three drive types of our own: every parameter name the program looks up,
plausible addresses, types, limits, texts, groups and display modes. Field 8
of a data row, which the program does not read, holds the simulated drive's
initial value. Run it here after changing the tables; the files are checked in.
"""
import random
import re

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
    ("DCOM_STATUSWORD", 22, 2, 0, "UINT16", 0, 0, 0, "", "", 0, 1, 0, "Operating", "Status", "Mode status", "", "4,None=0,LIMP=1,LIMN=2,REF=4,BUSY=8"),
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
    # The recorder's objects as the program fixes them (index, subindex, name, type).
    ("FSCOPE_COMMAND", 50, 1, 0, "UINT16", 1, 0, 0, "0", "7", 1, 0, 0, "", "", "Recorder command", "", "1"),
    ("FSCOPE_TIMEBASE", 50, 4, 0, "UINT32", 1, 0, 1000, "", "", 1, 0, 0, "", "", "Recorder time base", "", "1"),
    ("FSCOPE_STATUS", 50, 5, 0, "UINT16", 0, 0, 0, "", "", 1, 0, 0, "", "", "Recorder status", "", "1"),
    ("FSCOPE_BUFFERSIZE", 50, 7, 0, "UINT16", 0, 0, 2048, "", "", 1, 0, 0, "", "", "Recorder buffer size", "", "1"),
    ("FSCOPE_TRIGOP", 50, 8, 0, "UINT16", 1, 0, 0, "0", "5", 1, 0, 0, "", "", "Trigger operation", "", "1"),
    ("FSCOPE.FILTERTIME", 50, 9, 0, "UINT16", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger filter", "", "1"),
    ("FSCOPE_DELAYTRIG", 50, 10, 0, "INT16", 1, 0, 0, "-100", "100", 1, 0, 0, "", "", "Trigger delay", "%", "1"),
    ("FSCOPE_TRIGMASK1", 50, 11, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger mask 1", "", "2"),
    ("FSCOPE_TRIGMASK2", 50, 12, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger mask 2", "", "2"),
    ("FSCOPE_TRIGVAL1", 50, 13, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger value 1", "", "1"),
    ("FSCOPE_TRIGVAL2", 50, 14, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger value 2", "", "1"),
    ("FSCOPE_LOADR1", 50, 15, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorded signal 1", "", "2"),
    ("FSCOPE_LOADR2", 50, 16, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorded signal 2", "", "2"),
    ("FSCOPE_LOADR3", 50, 17, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorded signal 3", "", "2"),
    ("FSCOPE_LOADR4", 50, 18, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorded signal 4", "", "2"),
    ("FSCOPE_LOADRTRI", 50, 19, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Trigger signal", "", "2"),
    ("FSCOPE_V1L", 50, 20, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder V1L", "", "2"),
    ("FSCOPE_V2L", 50, 21, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder V2L", "", "2"),
    ("FSCOPE_V3L", 50, 22, 0, "UINT32", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder V3L", "", "2"),
    ("FSCOPE_DATATRANSFER", 50, 23, 0, "UINT16", 1, 0, 0, "", "", 1, 0, 0, "", "", "Recorder transfer", "", "1"),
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
    "CURCTR_CURRTARGET": (2, "INT32", 1, 0, 0, "-1000", "1000", "0"),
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
         "DATSET_DATATARGET": "usr", "CTRL1_IMAX": "A", "CTRL1_CURRFOL": "A",
         "ATUNE_SPEEDTOL": "rpm", "ATUNE_ROTSPEED": "rpm", "ATUNE_POSRANGE": "usr"}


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


# Further settings per family, taken in this order to reach a drive type's
# size: what a drive of that family sets, with its unit, range and default.
# Suffix, text, unit, type, decimals, writable, initial, min, max, display mode.
NO_YES = "3,Off,On"
FURTHER = {
    "CTRL1": [
        ("TN", "Speed loop integral time", "ms", "UINT16", 1, 1, 150, "1", "10000", "0"),
        ("KPP", "Position loop gain", "1/s", "UINT16", 1, 1, 300, "0", "30000", "0"),
        ("KPI", "Current loop gain", "V/A", "UINT16", 2, 1, 850, "0", "30000", "0"),
        ("TNI", "Current loop integral time", "ms", "UINT16", 2, 1, 120, "1", "10000", "0"),
        ("NFILTER", "Speed actual value filter", "ms", "UINT16", 1, 1, 5, "0", "1000", "0"),
        ("FFSPEED", "Speed feed-forward", "%", "UINT16", 0, 1, 100, "0", "150", "1"),
        ("FFACC", "Acceleration feed-forward", "%", "UINT16", 0, 1, 0, "0", "150", "1"),
        ("TREF", "Reference filter time", "ms", "UINT16", 1, 1, 0, "0", "1000", "0"),
    ],
    "CURCTR": [
        ("RAMP", "Current ramp", "A/s", "UINT32", 1, 1, 1000, "1", "100000", "0"),
        ("LIMPOS", "Positive current limit", "A", "INT32", 2, 1, 800, "0", "1000", "0"),
        ("LIMNEG", "Negative current limit", "A", "INT32", 2, 1, -800, "-1000", "0", "0"),
        ("SOURCE", "Current reference source", "", "UINT16", 0, 1, 0, "0", "2", "3,Value,Analog input 1,Analog input 2"),
        ("ANAOFFSET", "Analog reference offset", "mV", "INT16", 0, 1, 0, "-500", "500", "1"),
        ("ANASCALE", "Analog reference scaling", "A/V", "INT16", 2, 1, 100, "-1000", "1000", "0"),
        ("DEADBAND", "Analog reference dead band", "mV", "UINT16", 0, 1, 20, "0", "1000", "1"),
        ("STOPDELAY", "Power stage off delay at stop", "ms", "UINT16", 0, 1, 100, "0", "5000", "1"),
    ],
    "SPDCTR": [
        ("ACC", "Acceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("DEC", "Deceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("SOURCE", "Speed reference source", "", "UINT16", 0, 1, 0, "0", "2", "3,Value,Analog input 1,Analog input 2"),
        ("ANAOFFSET", "Analog reference offset", "mV", "INT16", 0, 1, 0, "-500", "500", "1"),
        ("ANASCALE", "Analog reference scaling", "rpm/V", "INT16", 0, 1, 300, "-3000", "3000", "1"),
        ("DEADBAND", "Analog reference dead band", "mV", "UINT16", 0, 1, 20, "0", "1000", "1"),
        ("NLIMIT", "Speed limit", "rpm", "UINT32", 0, 1, 3000, "0", "6000", "1"),
        ("STANDSTILL", "Standstill window", "rpm", "UINT16", 0, 1, 5, "0", "100", "1"),
    ],
    "SPDPRF": [
        ("TARGET", "Target speed", "rpm", "INT32", 0, 1, 500, "-3000", "3000", "1"),
        ("ACC", "Profile acceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("DEC", "Profile deceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("JERK", "Jerk limit time", "ms", "UINT16", 0, 1, 0, "0", "1000", "1"),
        ("QSTOPDEC", "Quick stop deceleration", "rpm/s", "UINT32", 0, 1, 20000, "1", "500000", "1"),
        ("NWINDOW", "Speed reached window", "rpm", "UINT16", 0, 1, 10, "0", "1000", "1"),
        ("NWINTIME", "Speed reached window time", "ms", "UINT16", 0, 1, 20, "0", "10000", "1"),
        ("ZEROCLAMP", "Zero speed clamp", "", "UINT16", 0, 1, 0, "0", "1", NO_YES),
    ],
    "POSPRF": [
        ("ACCUSR", "Profile acceleration", "usr/s2", "UINT32", 0, 1, 10000, "1", "2000000", "1"),
        ("DECUSR", "Profile deceleration", "usr/s2", "UINT32", 0, 1, 10000, "1", "2000000", "1"),
        ("JERK", "Jerk limit time", "ms", "UINT16", 0, 1, 0, "0", "1000", "1"),
        ("POSWINDOW", "Position reached window", "usr", "UINT32", 0, 1, 10, "0", "100000", "1"),
        ("POSWINTIME", "Position reached window time", "ms", "UINT16", 0, 1, 20, "0", "10000", "1"),
        ("FOLLOWLIM", "Following error limit", "usr", "UINT32", 0, 1, 1000, "1", "1000000", "1"),
        ("SWLIMPOS", "Software limit positive", "usr", "INT32", 0, 1, 1000000, "-2000000000", "2000000000", "1"),
        ("SWLIMNEG", "Software limit negative", "usr", "INT32", 0, 1, -1000000, "-2000000000", "2000000000", "1"),
    ],
    "HOME": [
        ("METHOD", "Homing method", "", "UINT16", 0, 1, 2, "0", "4",
         "3,Limit switch negative,Limit switch positive,Reference switch,Index pulse,Current position"),
        ("SPEEDSEARCH", "Search speed", "rpm", "UINT16", 0, 1, 200, "1", "3000", "1"),
        ("SPEEDCLEAR", "Clearance speed", "rpm", "UINT16", 0, 1, 20, "1", "3000", "1"),
        ("ACC", "Homing acceleration", "rpm/s", "UINT32", 0, 1, 2000, "1", "500000", "1"),
        ("OFFSETUSR", "Home position offset", "usr", "INT32", 0, 1, 0, "-2000000000", "2000000000", "1"),
        ("BLOCKCURR", "Block detection current", "%", "UINT16", 0, 1, 50, "10", "200", "1"),
        ("TIMEOUT", "Homing time-out", "s", "UINT16", 0, 1, 60, "1", "600", "1"),
        ("AFTERHOME", "After homing", "", "UINT16", 0, 1, 0, "0", "1", "3,Stay,Move to zero"),
    ],
    "MANPOS": [
        ("SPEEDSLOW", "Jog speed slow", "rpm", "UINT16", 0, 1, 60, "1", "3000", "1"),
        ("SPEEDFAST", "Jog speed fast", "rpm", "UINT16", 0, 1, 600, "1", "3000", "1"),
        ("ACC", "Jog acceleration", "rpm/s", "UINT32", 0, 1, 2000, "1", "500000", "1"),
        ("DEC", "Jog deceleration", "rpm/s", "UINT32", 0, 1, 2000, "1", "500000", "1"),
        ("STEPUSR", "Jog step", "usr", "UINT32", 0, 1, 100, "1", "1000000", "1"),
        ("STEPTIME", "Time before continuous jog", "ms", "UINT16", 0, 1, 500, "0", "10000", "1"),
        ("METHOD", "Jog method", "", "UINT16", 0, 1, 1, "0", "1", "3,Continuous,Step then continuous"),
        ("TIMEOUT", "Jog stop without a command", "ms", "UINT16", 0, 1, 1000, "0", "30000", "1"),
    ],
    "OSCILA": [
        ("PERIOD", "Oscillation period", "ms", "UINT16", 0, 1, 1000, "10", "30000", "1"),
        ("ACC", "Oscillation acceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("DEC", "Oscillation deceleration", "rpm/s", "UINT32", 0, 1, 5000, "1", "500000", "1"),
        ("PAUSE", "Pause at each reversal", "ms", "UINT16", 0, 1, 0, "0", "10000", "1"),
        ("CYCLES", "Cycles (0 without end)", "", "UINT16", 0, 1, 0, "0", "10000", "1"),
        ("FIRSTDIR", "First direction", "", "UINT16", 0, 1, 0, "0", "1", "3,Positive,Negative"),
        ("AMPLUSR", "Oscillation travel", "usr", "UINT32", 0, 1, 1000, "1", "1000000", "1"),
    ],
    "MOTION": [
        ("NORMSPDNUM", "Speed scaling numerator", "", "INT32", 0, 1, 1, "1", "2000000000", "1"),
        ("NORMSPDDENOM", "Speed scaling denominator", "", "INT32", 0, 1, 1, "1", "2000000000", "1"),
        ("NORMACCNUM", "Acceleration scaling numerator", "", "INT32", 0, 1, 1, "1", "2000000000", "1"),
        ("NORMACCDENOM", "Acceleration scaling denominator", "", "INT32", 0, 1, 1, "1", "2000000000", "1"),
        ("DIRECTION", "Direction of rotation", "", "UINT16", 0, 1, 0, "0", "1", "3,Clockwise,Counter-clockwise"),
        ("MODULOUSR", "Modulo range (0 linear)", "usr", "UINT32", 0, 1, 0, "0", "2000000000", "1"),
        ("QSTOPDEC", "Quick stop deceleration", "rpm/s", "UINT32", 0, 1, 20000, "1", "500000", "1"),
    ],
    "MONC": [
        ("PACT", "Actual position (increments)", "inc", "INT32", 0, 0, 0, "", "", "1"),
        ("IACTD", "Actual current D", "A", "INT32", 2, 0, 0, "", "", "0"),
        ("UMOT", "Motor voltage", "V", "UINT16", 1, 0, 0, "", "", "0"),
        ("TMOT", "Motor temperature", "C", "INT16", 1, 0, 250, "", "", "0"),
        ("LOAD", "Motor load (I2t)", "%", "UINT16", 0, 0, 0, "", "", "1"),
        ("FOLLOWERR", "Following error", "usr", "INT32", 0, 0, 0, "", "", "1"),
        ("POWER", "Output power", "W", "INT32", 0, 0, 0, "", "", "1"),
    ],
    "IO": [
        ("DINFILTER", "Input filter time", "ms", "UINT16", 1, 1, 10, "0", "1000", "0"),
        ("DINPOLARITY", "Input polarity (bit set: inverted)", "", "UINT16", 0, 1, 0, "0", "65535", "2"),
        ("DOUTPOLARITY", "Output polarity (bit set: inverted)", "", "UINT16", 0, 1, 0, "0", "65535", "2"),
        ("BRAKEON", "Brake engage delay", "ms", "UINT16", 0, 1, 100, "0", "5000", "1"),
        ("BRAKEOFF", "Brake release delay", "ms", "UINT16", 0, 1, 150, "0", "5000", "1"),
        ("DOUTATFAULT", "Outputs at a fault", "", "UINT16", 0, 1, 0, "0", "1", "3,Keep,Off"),
        ("DINSIMULATE", "Input simulation", "", "UINT16", 0, 1, 0, "0", "1", NO_YES),
    ],
    "IOF": [
        ("LIMITREACT", "Reaction to a limit switch", "", "UINT16", 0, 1, 0, "0", "2", "3,Quick stop,Ramp stop,Power stage off"),
        ("HALTREACT", "Reaction to halt", "", "UINT16", 0, 1, 1, "0", "1", "3,Quick stop,Ramp stop"),
        ("ENABLEDELAY", "Enable input delay", "ms", "UINT16", 0, 1, 0, "0", "5000", "1"),
        ("RESETEDGE", "Fault reset on", "", "UINT16", 0, 1, 0, "0", "1", "3,Rising edge,Falling edge"),
        ("REFPOLARITY", "Reference switch contact", "", "UINT16", 0, 1, 0, "0", "1", "3,Normally open,Normally closed"),
        ("LIMPOLARITY", "Limit switch contacts", "", "UINT16", 0, 1, 1, "0", "1", "3,Normally open,Normally closed"),
        ("READYLEVEL", "Ready output level", "", "UINT16", 0, 1, 1, "0", "1", "3,Low active,High active"),
    ],
    "ANALOG": [
        ("IN1OFFSET", "Analog input 1 offset", "mV", "INT16", 0, 1, 0, "-1000", "1000", "1"),
        ("IN2OFFSET", "Analog input 2 offset", "mV", "INT16", 0, 1, 0, "-1000", "1000", "1"),
        ("IN1FILTER", "Analog input 1 filter time", "ms", "UINT16", 1, 1, 10, "0", "1000", "0"),
        ("IN2FILTER", "Analog input 2 filter time", "ms", "UINT16", 1, 1, 10, "0", "1000", "0"),
        ("IN1DEADBAND", "Analog input 1 dead band", "mV", "UINT16", 0, 1, 20, "0", "1000", "1"),
        ("IN2DEADBAND", "Analog input 2 dead band", "mV", "UINT16", 0, 1, 20, "0", "1000", "1"),
        ("OUTSOURCE", "Analog output signal", "", "UINT16", 0, 1, 0, "0", "2", "3,Actual speed,Actual current,Following error"),
    ],
    "ATUNE": [
        ("MAXCURR", "Tuning current limit", "%", "UINT16", 0, 1, 80, "10", "200", "1"),
        ("TIMEOUT", "Tuning time-out", "s", "UINT16", 0, 1, 60, "5", "600", "1"),
        ("INERTIA", "Load inertia found", "kg cm2", "UINT32", 2, 0, 0, "", "", "0"),
        ("FRICTION", "Friction found", "%", "UINT16", 1, 0, 0, "", "", "0"),
        ("STIFFNESS", "Mechanical stiffness", "", "UINT16", 0, 1, 1, "0", "2", "3,Soft,Medium,Stiff"),
        ("RESULT", "Last tuning result", "", "UINT16", 0, 0, 0, "", "", "3,None,Done,Aborted,Failed"),
        ("FILTERFOUND", "Resonance filter found", "Hz", "UINT16", 0, 0, 0, "", "", "1"),
    ],
    # The test-signal generator's objects (see GENERATOR below), at their subindices.
    "MTUNE": [
        ("RANGE", "Range", "", "UINT16", 0, 1, 0, "", "", "1"),
        ("SIGNAL", "Signal type", "", "UINT16", 0, 1, 0, "", "", "1"),
        ("TARGET", "Signal injection point", "", "UINT16", 0, 1, 0, "0", "2", "3,Speed reference,Current reference,Position reference"),
        ("PERIOD", "Period", "ms", "UINT16", 0, 1, 0, "", "", "1"),
        ("AMPL", "Amplitude", "", "INT16", 0, 1, 0, "", "", "1"),
        ("OFFSET", "Offset", "", "INT16", 0, 1, 0, "", "", "1"),
    ],
    "CAPT": [
        ("INFILTER", "Capture input filter", "us", "UINT16", 0, 1, 0, "0", "1000", "1"),
        ("SOURCE", "Captured position", "", "UINT16", 0, 1, 0, "0", "1", "3,Motor encoder,External encoder"),
        ("OFFSETUSR", "Capture position offset", "usr", "INT32", 0, 1, 0, "-2000000000", "2000000000", "1"),
        ("WINSTART", "Capture window start", "usr", "INT32", 0, 1, 0, "-2000000000", "2000000000", "1"),
        ("WINEND", "Capture window end", "usr", "INT32", 0, 1, 0, "-2000000000", "2000000000", "1"),
        ("WINACTIVE", "Capture window", "", "UINT16", 0, 1, 0, "0", "1", NO_YES),
        ("MISSED", "Edges missed", "", "UINT16", 0, 0, 0, "", "", "1"),
    ],
    "DATSET": [
        ("DEFSPEED", "Default record speed", "rpm", "INT32", 0, 1, 100, "1", "3000", "1"),
        ("DEFACC", "Default record acceleration", "rpm/s", "UINT32", 0, 1, 1000, "1", "100000", "1"),
        ("DEFDEC", "Default record deceleration", "rpm/s", "UINT32", 0, 1, 1000, "1", "100000", "1"),
        ("POSWINDOW", "Record arrival window", "usr", "UINT32", 0, 1, 10, "0", "100000", "1"),
        ("STOPMETHOD", "Stop of a sequence", "", "UINT16", 0, 1, 0, "0", "1", "3,Ramp stop,Quick stop"),
        ("ERRREACT", "Reaction to a record error", "", "UINT16", 0, 1, 0, "0", "1", "3,Stop the sequence,Skip the record"),
        ("RECCOUNT", "Records run since start", "", "UINT32", 0, 0, 0, "", "", "1"),
    ],
    "ERRADM": [
        ("MINCLASS", "Lowest class recorded", "", "UINT16", 0, 1, 0, "0", "2", "3,Warning,Error,Fatal"),
        ("WHENFULL", "When the memory is full", "", "UINT16", 0, 1, 0, "0", "1", "3,Overwrite the oldest,Stop recording"),
        ("WARNINGS", "Record warnings", "", "UINT16", 0, 1, 0, "0", "1", NO_YES),
        ("TIMEBASE", "Time stamp", "", "UINT16", 0, 1, 0, "0", "1", "3,Operating time,Power-on time"),
        ("CAPACITY", "Error memory size", "", "UINT16", 0, 0, 20, "", "", "1"),
        ("LASTERR", "Last fault number", "", "UINT32", 0, 0, 0, "", "", "2"),
        ("ERRCOUNT", "Faults since power-on", "", "UINT16", 0, 0, 0, "", "", "1"),
    ],
    "ERRMEM": [
        ("ERRPACT", "Position at the fault", "usr", "INT32", 0, 0, 0, "", "", "1"),
        ("ERRIREFQ", "Current reference at the fault", "A", "INT32", 2, 0, 0, "", "", "0"),
        ("ERRNREF", "Speed reference at the fault", "rpm", "INT32", 0, 0, 0, "", "", "1"),
        ("ERRSTATUS", "Status word at the fault", "", "UINT32", 0, 0, 0, "", "", "2"),
        ("ERRDIN", "Inputs at the fault", "", "UINT16", 0, 0, 0, "", "", "2"),
        ("ERRMODEACT", "Operating mode at the fault", "", "UINT16", 0, 0, 0, "", "", "1"),
        ("ERRTMOT", "Motor temperature at the fault", "C", "INT16", 1, 0, 0, "", "", "0"),
    ],
    "DEVCFG": [
        ("HWREV", "Hardware revision", "", "UINT16", 0, 0, 3, "", "", "1"),
        ("BOOTVER", "Boot loader version", "", "UINT32", 0, 0, 0x0102, "", "", "2"),
        ("FPGAVER", "Logic version", "", "UINT32", 0, 0, 0x0210, "", "", "2"),
        ("RATEDCURR", "Rated current", "A", "UINT16", 1, 0, 60, "", "", "0"),
        ("PEAKCURR", "Peak current", "A", "UINT16", 1, 0, 180, "", "", "0"),
        ("SUPPLY", "Rated supply voltage", "V", "UINT16", 0, 0, 325, "", "", "1"),
        ("SLOTS", "Module slots", "", "UINT16", 0, 0, 2, "", "", "1"),
    ],
    "PWRR": [
        ("BRAKERES", "Braking resistor", "Ohm", "UINT16", 0, 1, 100, "10", "1000", "1"),
        ("BRAKEPOWER", "Braking resistor power", "W", "UINT16", 0, 1, 100, "10", "5000", "1"),
        ("UZMAX", "DC bus overvoltage limit", "V", "UINT16", 0, 1, 420, "300", "450", "1"),
        ("UZMIN", "DC bus undervoltage limit", "V", "UINT16", 0, 1, 150, "50", "300", "1"),
        ("I2TLIMIT", "Power stage I2t limit", "%", "UINT16", 0, 1, 100, "10", "100", "1"),
        ("PHASECHECK", "Mains phase check", "", "UINT16", 0, 1, 1, "0", "1", NO_YES),
        ("BRAKELOAD", "Braking resistor load", "%", "UINT16", 0, 0, 0, "", "", "1"),
    ],
    "SMART": [
        ("POLEPAIRS", "Pole pairs", "", "UINT16", 0, 1, 4, "1", "64", "1"),
        ("RATEDSPEED", "Rated speed", "rpm", "UINT16", 0, 1, 3000, "1", "10000", "1"),
        ("RATEDCURR", "Rated current", "A", "UINT16", 2, 1, 350, "1", "10000", "0"),
        ("PEAKCURR", "Peak current", "A", "UINT16", 2, 1, 1050, "1", "30000", "0"),
        ("TORQUECONST", "Torque constant", "Nm/A", "UINT16", 3, 1, 580, "1", "30000", "0"),
        ("RESISTANCE", "Winding resistance", "Ohm", "UINT16", 2, 1, 240, "1", "30000", "0"),
        ("INDUCTANCE", "Winding inductance", "mH", "UINT16", 2, 1, 780, "1", "30000", "0"),
    ],
    "MOTACS": [
        ("ENCTYPE", "Encoder type", "", "UINT16", 0, 1, 0, "0", "3", "3,Incremental,Resolver,Absolute single-turn,Absolute multi-turn"),
        ("ENCLINES", "Encoder lines", "", "UINT32", 0, 1, 2048, "1", "1048576", "1"),
        ("ENCDIR", "Encoder counting direction", "", "UINT16", 0, 1, 0, "0", "1", "3,Normal,Inverted"),
        ("TEMPSENSOR", "Motor temperature sensor", "", "UINT16", 0, 1, 1, "0", "2", "3,None,PTC,KTY"),
        ("TEMPLIMIT", "Motor temperature limit", "C", "UINT16", 0, 1, 120, "40", "180", "1"),
        ("BRAKE", "Holding brake", "", "UINT16", 0, 1, 0, "0", "1", "3,None,Fitted"),
        ("ENCSTATE", "Encoder state", "", "UINT16", 0, 0, 0, "", "", "3,Ready,Not found,Signal error"),
    ],
    "DIAG": [
        ("CALSTATE", "Calibration state", "", "UINT16", 0, 0, 1, "", "", "3,Not calibrated,Calibrated"),
        ("OFFSETU", "Current offset phase U", "mV", "INT16", 0, 0, 0, "", "", "1"),
        ("OFFSETV", "Current offset phase V", "mV", "INT16", 0, 0, 0, "", "", "1"),
        ("ANAOFFSET1", "Analog input 1 offset found", "mV", "INT16", 0, 0, 0, "", "", "1"),
        ("ANAOFFSET2", "Analog input 2 offset found", "mV", "INT16", 0, 0, 0, "", "", "1"),
        ("CALDATE", "Calibration date", "", "UINT32", 0, 0, 20260301, "", "", "1"),
        ("SELFTEST", "Self test at power-on", "", "UINT16", 0, 1, 1, "0", "1", NO_YES),
    ],
}


def further_row(prefix, ordinal, index, sub, group, subgroup):
    suffix, text, unit, dtype, decimals, writable, initial, lo, hi, mode = FURTHER[prefix][ordinal]
    persistent = writable
    traceable = 0 if writable else 1
    return [prefix + "_" + suffix, index, sub, decimals, dtype, writable, persistent, initial, lo, hi,
            0, traceable, 0, group, subgroup, text, unit, mode]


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
    # Further settings, round-robin over the families, until the size is reached.
    counters = {f[0]: f[6] for f in families}
    k = 0
    while len(rows) < size:
        prefix, index, _, group, sub, unit, _ = families[k % len(families)]
        s = counters[prefix]
        while (index, s) in used:
            s += 1
        counters[prefix] = s + 1
        used.add((index, s))
        rows.append(further_row(prefix, k // len(families), index, s, group, sub))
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
        mode = "4,None=0,LIMP=1,LIMN=2,REF=4,ERR=0x8000"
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
        short = re.split(r"[_.]", name, 1)[1].title()[:12]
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
    write("qoma212490_00260.gdb", with_generator(defined(rows_for(344, 1))) + capture_rows(2), MONITORED, "Servo drive QSD, program 212.49, version 0.260")
    # A stepper drive type: the fixed IO words only, without the flexible
    # ones; it has no module slots and tells its hardware and motor name only
    # through the revision objects.
    write("qoma123450_00100.gdb", with_generator(defined(without(rows_for(164, 2), {"IO_DINAVAIL", "IO_DOUTAVAIL"}),
                                          ("DEVCFG_MAINBOARD", "DEVCFG_MOTNAME1", "DEVCFG_MOTNAME2",
                                           "DEVCFG_MOTNAME3", "DEVCFG_MOTNAME4"))) + capture_rows(1),
          MONITORED, "Stepper drive QST, program 123.45, version 0.100")
    # A compact drive whose program number is above 32767; its capture unit
    # has a configuration only.
    write("qoma402000_00312.gdb", with_generator(defined(rows_for(114, 3))), MONITORED, "Compact drive QCD, program 402.00, version 0.312")

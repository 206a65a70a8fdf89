#pragma once
// Numbers of the string-table texts of the main window's status box and its
// drive commands.

namespace qoma::gui::str {

inline constexpr int kDriveStateFirst = 3323;    // "[0] (reserved)     " .. "[9] Fault          "
inline constexpr int kAccessChannelFirst = 3360; // "0: Unknown access" .. "7: DeviceNet"
inline constexpr int kDeviceInterfaceFirst = 3370; // "DEVcmdinterf=undefined" .. "DEVcmdinterf=Profibus"
inline constexpr int kHaltInactive = 3380;       // "HALT=inactive"
inline constexpr int kHaltActive = 3381;         // "HALT=active"
inline constexpr int kPowerEnabled = 3385;       // "POWER ENABLED"
inline constexpr int kFault = 3387;              // "FAULT"
inline constexpr int kExclusive = 3388;          // "Exclusive "
inline constexpr int kCommandFrame = 2240;       // "Command"
inline constexpr int kStop = 2243;               // "Stop"
inline constexpr int kFaultReset = 2244;         // "Reset"
inline constexpr int kStopFaultCaption = 2245;   // "Error"
inline constexpr int kEnableFrame = 2269;        // "Enable"
inline constexpr int kAccessCaption = 2271;      // "QOMA"
inline constexpr int kHaltCaption = 2272;        // "HALT=inactive"
inline constexpr int kDeviceInterfaceCaption = 2274; // "DEVcmdinterf=none"
inline constexpr int kPositionCaption = 2370;    // "_p_usr=0"
inline constexpr int kOn = 2152;                 // "On"
inline constexpr int kOff = 2153;                // "Off"
inline constexpr int kCommandToolTip = 2379;     // "Grab/release exclusive control of the drive."
inline constexpr int kEnableToolTip = 2380;      // "Switch power amplifier on/off."
inline constexpr int kReleaseQuestion = 3309;    // "WARNING", "UNINTENDED EQUIPMENT OPERATION", ...
inline constexpr int kNoConfigurationInEnable = 2261; // "No download of configuration parameter, if in state ENABLE!"

} // namespace qoma::gui::str

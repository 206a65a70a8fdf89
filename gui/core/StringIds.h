#pragma once
// Numbers of the string-table texts that the program's code names itself.
// Windows name theirs in their controls' tags and captions instead.

namespace qoma::gui::str {

inline constexpr int kFileMenu = 1000;                // "&File"
inline constexpr int kParameterError = 2128;          // "Parameter error"
inline constexpr int kErrorReadingFile = 3008;        // "Error when reading file"
inline constexpr int kError = 3009;                   // "ERROR"
inline constexpr int kProgramNumberUnreadable = 3016; // "Program number cannot be read"
inline constexpr int kLoadConfigurationWarning = 3003; // "Configuration data can be loaded to the drive with this function."
inline constexpr int kWarning = 3004;                  // "WARNING"
inline constexpr int kDriveMayBeDamaged = 3005;        // "The drive may be damaged if incorrect files are loaded!"
inline constexpr int kUnknownParameter = 3023;         // "Unknown parameter "
inline constexpr int kParametersSent = 3026;           // " Parameters sent to drive"
inline constexpr int kParametersWritten = 3028;        // " Parameters written"
inline constexpr int kErrorWritingFile = 3029;         // "Error when writing file"
// "The motion sequence records %1 were not saved in the parameter file: the drive did not give their values, or they were discarded when the connection ended."
inline constexpr int kRecordsNotSaved = 3676;
inline constexpr int kFileNotCompatible = 3196;        // "Parameter file not compatible to device.\r\n"
inline constexpr int kIsParameterFile = 3197;          // "=Parameter file"
inline constexpr int kIsDevice = 3198;                 // "=Device"
inline constexpr int kContinueLoading = 3199;          // "\r\nContinue loading?"
inline constexpr int kMotorNotCompatible = 3200;       // "Motor reference not compatible to device.\r\n"
inline constexpr int kIsFileMotor = 3201;              // "=File motor reference"
inline constexpr int kIsDeviceMotor = 3202;            // "=Device motor reference"
inline constexpr int kWarningLine = 3203;              // "WARNING\r\n"
inline constexpr int kLoadingCanceled = 3204;          // "\r\nLoading will be canceled!"
inline constexpr int kErrorTimeout = 3043;            // "ERROR: Timeout"
// A wait given up: "Timeout after" and the seconds with a blank before them, then " seconds".
inline constexpr int kTimeoutAfter = 3014;            // "Timeout after"
inline constexpr int kSeconds = 3015;                 // " seconds"
inline constexpr int kUnknownErrorNumber = 3050;      // "Unknown error number"
inline constexpr int kSaveToEepromQuestion = 3592;   // "Do you want to save configuration to EEPROM?"
// The error list's first entry: a hint, no error.
inline constexpr int kUseDoubleClickToClear = 3557;  // "[Use double-click to clear this display!]"
inline constexpr int kProgramTitle = 3612;            // "TARVELIN Drive Commissioning"
inline constexpr int kProgramVersion = 3611;          // "V1.106 - pending"
inline constexpr int kVersionV = 3639;                // "Version V"
inline constexpr int kRelease = 3640;                 // " Release "
inline constexpr int kLoadingConfiguration = 3701;    // "Loading configuration..."
inline constexpr int kExit = 3702;                    // "E&xit"
inline constexpr int kAutoConnectNotBuilt = 3704;
inline constexpr int kStartFileNotLoaded = 3705;
inline constexpr int kCannotSetDeveloperFlag = 3706; // "Can't set Developer flag"
inline constexpr int kCannotGetDebugFlag = 3707;     // "Can't get Debug flag"
inline constexpr int kCannotFindHelpFileName = 3708; // "Can't find Help on Software filename"
inline constexpr int kCancel = 3709;                 // "Cancel"

inline constexpr int kConfirmWarning = 3609;        // "WARNING"
inline constexpr int kConfirmInjury = 3599;         // "Injury and system damage by unexpected reactions."
inline constexpr int kConfirmFirstPoint = 3600;     // the six instructions, 3600 to 3605
inline constexpr int kConfirmNonObservance = 3606;  // "Non-observance of these precautions ..."
inline constexpr int kConfirmIntroduction = 3607;   // "Drive systems may execute unexpected movements ..."
inline constexpr int kConfirmPressAltF = 3608;      // "If you agree ... <Alt+F> ..."
inline constexpr int kHelpFileNotFound = 3391;      // "Helpfile not found!"
inline constexpr int kHelpOnParameterMissing = 3392; // "Help on parameter not available!"
inline constexpr int kHelpFileProblem = 3393;       // "Problems with helpfile occured!"
inline constexpr int kFileIsMissing = 3730;           // "File is missing"
inline constexpr int kDescriptionNotAvailable = 3731; // "Device description not available for this drive:"
// The file dialogs' filter names.
inline constexpr int kAllFiles = 6302; // "All files"
inline constexpr int kGdbFiles = 6303; // "GDB files"
// A description file that loaded but shows itself incomplete.
inline constexpr int kDescriptionIncomplete = 6620;

} // namespace qoma::gui::str

#pragma once
// String-table texts of the IO windows.

namespace qoma::gui::iostr {

inline constexpr int kInputsOutputs = 2127;  // "Inputs+Outputs"
inline constexpr int kForceIsActive = 3593;  // " - FORCE is ACTIVE"
inline constexpr int kForceActive = 3595;    // "Attention: FORCE is active." and the question
inline constexpr int kWarningTitle = 3004;   // "WARNING"
inline constexpr int kForcingWarning = 2377; // "WARNING!" and why forcing is dangerous
inline constexpr int kFunctionsByTool = 3310;     // six texts: DEVICE_ACTIVEDEVCTRL = 1
inline constexpr int kFunctionsByFieldbus = 3316; // six texts: 2 or more
inline constexpr int kFirstInputPin = 2224;       // "33" to "38"
inline constexpr int kFirstOutputPin = 2230;      // "31", "32"
inline constexpr int kFirstAnaloguePin = 2232;    // "11,12", "13,14"
inline constexpr int kNoFault = 2202;             // "NO_FAULT"
inline constexpr int kActive = 2221;              // "ACTIVE"
inline constexpr int kLoadingInputsOutputs = 3617; // "Load inputs & outputs..."
// The flexible IO window's column heads.
inline constexpr int kDigitalIo = 6600;   // "Dig IO"
inline constexpr int kAnalogueIo = 6601;  // "Ana IO"
inline constexpr int kFunction = 2200;    // "Function"
inline constexpr int kOff = 2201;         // "off"
inline constexpr int kLow = 2203;         // "0"
inline constexpr int kHigh = 2204;        // "1"
inline constexpr int kForce = 2205;       // "Force"
inline constexpr int kValue = 2215;       // "Value"
inline constexpr int kName = 2216;        // "Name"
inline constexpr int kSetValue = 6605;    // "Set value"
inline constexpr int kOn = 2219;          // "on"
// The capture window.
inline constexpr int kCaptureCaption = 6602;  // "Fast position capture"
inline constexpr int kCaptureUnit = 6603;     // "Capture unit - CAP", the unit's number follows
inline constexpr int kCaptureStatus = 6604;   // "Status"

} // namespace qoma::gui::iostr

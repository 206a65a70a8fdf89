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

} // namespace qoma::gui::iostr

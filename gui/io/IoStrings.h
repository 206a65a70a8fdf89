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
// The fixed IO window's column heads: Pin, Function, off, 0, 1, Force over
// the inputs and again over the outputs; Pin, Value, Name, Forced value, off,
// on, Force over the analogue channels.
inline constexpr int kInputHeads = 2199;     // 2199 to 2201, 2203 to 2205
inline constexpr int kOutputHeads = 2207;    // 2207 to 2212
inline constexpr int kAnalogueHeads = 2214;  // 2214 to 2220

} // namespace qoma::gui::iostr

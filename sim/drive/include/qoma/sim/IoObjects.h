#pragma once
// The drive's IO, analogue and capture objects at the addresses the sample
// description files give them.

#include "qoma/sim/OperationObjects.h"

namespace qoma::sim::io {

using op::Address;

// Digital words: bit b belongs to input (output) b.
inline constexpr Address kInputsAvailable{42, 1};   // IO_DINAVAIL
inline constexpr Address kOutputsAvailable{42, 2};  // IO_DOUTAVAIL
inline constexpr Address kInputs{42, 3};            // IO_DINGET
inline constexpr Address kOutputs{42, 4};           // IO_DOUTGET
inline constexpr Address kOutputsEnabled{42, 5};    // IO_DOUTENABLE
// The fixed words: inputs in bits 0 to 7, outputs from bit 8.
inline constexpr Address kFixedSignals{42, 6};      // IO_IOACT
inline constexpr Address kFixedForceMask{42, 7};    // IO_IOFORCEMASK
inline constexpr Address kFixedForceValue{42, 8};   // IO_IOFORCEVAL
inline constexpr Address kInputForceMask{42, 9};    // IO_DINFORCEMSK
inline constexpr Address kInputForceValue{42, 10};  // IO_DINFORCEVAL
inline constexpr Address kInputForceable{42, 11};   // IO_DINFORCECNF
inline constexpr Address kOutputForceMask{42, 12};  // IO_DOUTFORCEMSK
inline constexpr Address kOutputForceValue{42, 13}; // IO_DOUTFORCEVAL
inline constexpr Address kOutputForceable{42, 14};  // IO_DOUTFORCECNF
inline constexpr unsigned kFixedOutputShift = 8;

// Analogue channels 1 and 2.
inline constexpr Address kAnalogueForceOn[2] = {{44, 2}, {44, 3}};   // ANALOG_FORCEACT1/2
inline constexpr Address kAnalogueForceValue[2] = {{44, 5}, {44, 6}}; // ANALOG_FORCEVAL1/2
inline constexpr Address kAnalogueValue[2] = {{44, 8}, {44, 9}};      // ANALOG_VALSC1/2

// Capture: the status of all units, then per unit n (from 1) its objects.
inline constexpr Address kCaptureStatus{47, 2}; // CAPT_CAPSTATUS
inline constexpr Address kCaptureFirstConfig{47, 3}; // CAPT_CAP1CONFIG
// The further objects of the units follow from subindex 50: unit 1's
// position, counter and switch, then four per further unit (configuration,
// position, counter, switch).
inline constexpr std::uint16_t kCaptureFurtherSubindex = 50;

} // namespace qoma::sim::io

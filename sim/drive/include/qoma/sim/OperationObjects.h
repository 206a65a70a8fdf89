#pragma once
// The objects of the drive's operating modes, at the addresses the sample
// description files give them, and the codes written to them.

#include <cstdint>

namespace qoma::sim::op {

struct Address {
    std::uint16_t index;
    std::uint16_t subindex;
    bool operator==(const Address&) const = default;
};

inline constexpr Address kSetEncoderPosition{5, 21}; // DEVICE_SETENCPOSUSR
inline constexpr Address kDriveModes{22, 1};         // DCOM_DRIVEMODES
inline constexpr Address kControlWord{28, 1};        // STD_CTRLWORD
inline constexpr Address kStatusWord{28, 2};         // STD_STATUSWORD
inline constexpr Address kSpeedGain{29, 1};          // CTRL1_KPN
inline constexpr Address kCurrentStart{30, 1};       // CURCTR_START
inline constexpr Address kCurrentTarget{30, 2};      // CURCTR_CURRTARGET
inline constexpr Address kSpeedStart{31, 1};         // SPDCTR_START
inline constexpr Address kSpeedTarget{31, 2};        // SPDCTR_SPEEDTARGET
inline constexpr Address kVelocityStart{32, 1};      // SPDPRF_START
inline constexpr Address kTravelSpeed{33, 1};        // POSPRF_SPDTARGETUSR
inline constexpr Address kStartAbsolute{33, 2};      // POSPRF_STARTABSPOS
inline constexpr Address kStartRelative{33, 3};      // POSPRF_STARTRELPREF
inline constexpr Address kHomingStart{34, 1};        // HOME_START
inline constexpr Address kSetPosition{34, 2};        // HOME_STARTSETPOS
inline constexpr Address kJogStart{35, 1};           // MANPOS_START
inline constexpr Address kOscillatorStart{36, 1};    // OSCILA_START
inline constexpr Address kOscillatorTarget{36, 2};   // OSCILA_SPEEDTARGET
inline constexpr Address kGearStart{38, 1};          // GEAR_START
inline constexpr Address kActualPosition{41, 1};     // MONC_PACTUSR
inline constexpr Address kReferencePosition{41, 2};  // MONC_PREFUSR
inline constexpr Address kActualSpeed{41, 4};        // MONC_NACT
inline constexpr Address kReferenceSpeed{41, 5};     // MONC_NREF
inline constexpr Address kActualCurrent{41, 6};      // MONC_IACTQ
inline constexpr Address kTuneStart{45, 1};          // ATUNE_AUTOTUNE
inline constexpr Address kTuneStatus{45, 2};         // ATUNE_AUTOSTAT
inline constexpr Address kTuneCoupling{45, 3};       // ATUNE_COUPLING
inline constexpr Address kTuneGain{45, 4};           // ATUNE_OPTIMIZE
inline constexpr Address kTuneRange{45, 5};          // ATUNE_POSRANGE
inline constexpr Address kTuneProgress{45, 6};       // ATUNE_PROGRESS
inline constexpr Address kTuneDirection{45, 7};      // ATUNE_ROTSENSE
inline constexpr Address kTuneSpeed{45, 8};          // ATUNE_ROTSPEED
inline constexpr Address kTuneTolerance{45, 9};      // ATUNE_SPEEDTOL
inline constexpr Address kSequenceStart{48, 1};      // DATSET_START
inline constexpr Address kSequenceAck{48, 2};        // DATSET_ACK
inline constexpr Address kActiveRecord{48, 3};       // DATSET_ACTNUM
inline constexpr Address kRecordSlots{48, 4};        // DATSET_AVAILCNT
inline constexpr Address kCurrentNextCondition{48, 5}; // DATSET_CURNEXTCOND
inline constexpr Address kGlobalCondition{48, 6};    // DATSET_GLOBCOND
inline constexpr Address kRecordMode{48, 7};         // DATSET_MODE
inline constexpr Address kNextRecord{48, 8};         // DATSET_NEXTNUM
inline constexpr Address kSelectedRecord{48, 9};     // DATSET_SELENTRY
inline constexpr Address kStartRecord{48, 10};       // DATSET_SETNUM
inline constexpr Address kStartRequest{48, 11};      // DATSET_STARTREQUEST
inline constexpr Address kTeachIn{48, 12};           // DATSET_TEACHIN
inline constexpr Address kSingleStep{48, 16};        // DATSET_FEATURE
// The record view: the fields of the record DATSET_SELENTRY selects.
inline constexpr Address kRecordType{48, 17};        // DATSET_DATATYPE
inline constexpr Address kRecordTarget{48, 18};      // DATSET_DATATARGET
inline constexpr Address kRecordSpeed{48, 19};       // DATSET_DATASPEED
inline constexpr Address kRecordAcceleration{48, 20}; // DATSET_DATAACC
inline constexpr Address kRecordDeceleration{48, 21}; // DATSET_DATADEC
inline constexpr Address kRecordDelay{48, 22};       // DATSET_DATADELAY
inline constexpr Address kRecordNextCondition{48, 23}; // DATSET_DATANEXTCOND
inline constexpr Address kRecordNext{48, 24};        // DATSET_DATANEXT
inline constexpr Address kRecordOutputAtStart{48, 25}; // DATSET_DATAOUTSTRT
inline constexpr Address kRecordOutputAtEnd{48, 26}; // DATSET_DATAOUTEND
inline constexpr Address kParameterStore{60, 1};     // PARAM_STORE

// The operating modes the drive offers: bits of DCOM_DRIVEMODES.
inline constexpr std::uint32_t kOfferedModes = (1u << 0) | (1u << 2) | (1u << 5) | (1u << 16) | (1u << 17) |
                                               (1u << 18) | (1u << 19) | (1u << 22);

// Status word bits beyond the drive state (bits 0 to 3).
namespace status {
inline constexpr std::uint32_t kStateMask = 0xF;
inline constexpr std::uint32_t kOperationEnabled = 6;
inline constexpr std::uint32_t kQuickStop = 7;
inline constexpr std::uint32_t kHalt = 1u << 8;
inline constexpr std::uint32_t kAtRest = 1u << 14;
inline constexpr int kModeShift = 16;
inline constexpr std::uint32_t kModeMask = 0xFu << kModeShift;
inline constexpr std::uint32_t kReferenceValid = 1u << 21;
// The bits the operating modes keep (the state machine keeps the others).
inline constexpr std::uint32_t kMotionBits = kAtRest | kModeMask | kReferenceValid;
} // namespace status

// The active operating mode as the status word numbers it.
enum class Mode : std::uint32_t {
    None = 0,
    Jog = 1,
    Homing = 2,
    ProfilePosition = 3,
    ProfileVelocity = 4,
    Gear = 5,
    CurrentControl = 6,
    SpeedControl = 7,
    AutoTuning = 8,
    Oscillator = 10,
    MotionSequence = 12,
};

// Control word commands of the halt (one per write).
namespace control {
inline constexpr std::uint32_t kSetHalt = 32;
inline constexpr std::uint32_t kClearHalt = 64;
inline constexpr std::uint32_t kContinue = 128;
} // namespace control

// MANPOS_START: bit 0 right, bit 1 left, bit 2 fast.
namespace jog {
inline constexpr std::uint32_t kRight = 1;
inline constexpr std::uint32_t kLeft = 2;
inline constexpr std::uint32_t kFast = 4;
} // namespace jog

// The start objects of speed, current and oscillator control.
namespace setpoint {
inline constexpr std::uint32_t kStop = 0;
inline constexpr std::uint32_t kAnalogue = 1;
inline constexpr std::uint32_t kValue = 2;
} // namespace setpoint

// ATUNE_AUTOSTAT bits.
namespace tune {
inline constexpr std::uint32_t kRunning = 1u << 13;
inline constexpr std::uint32_t kDone = 1u << 14;
inline constexpr std::uint32_t kAborted = 1u << 15;
} // namespace tune

// DATSET_ACK bits.
namespace sequence {
inline constexpr std::uint32_t kEnd = 1u << 14;   // XEND
inline constexpr std::uint32_t kError = 1u << 15; // XERR
} // namespace sequence

} // namespace qoma::sim::op

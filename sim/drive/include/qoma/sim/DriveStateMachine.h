#pragma once
// The drive's power-stage state machine and command access: the control word
// moves the state that the status word reports, a tool takes and gives back
// exclusive command access, a fault stops the drive until it is reset.

#include "qoma/sim/DriveBehaviour.h"

#include <cstdint>

namespace qoma::sim {

namespace drivestate {
// Objects (index, subindex).
constexpr std::uint16_t kStdIndex = 28;
constexpr std::uint16_t kControlWordSub = 1; // STD_CTRLWORD
constexpr std::uint16_t kStatusWordSub = 2;  // STD_STATUSWORD
constexpr std::uint16_t kStopFaultSub = 5;   // the pending stop fault's code
constexpr std::uint16_t kMandIndex = 1;
constexpr std::uint16_t kAccessExclusiveSub = 11; // MAND_ACCESSEXCL
constexpr std::uint16_t kAccessInfoSub = 12;      // MAND_ACCESSINFO: channel << 8 | exclusive
constexpr std::uint16_t kDeviceIndex = 5;
constexpr std::uint16_t kActiveDeviceControlSub = 20; // DEVICE_ACTIVEDEVCTRL
constexpr std::uint16_t kDcomIndex = 22;
constexpr std::uint16_t kDcomStatusSub = 2; // DCOM_STATUSWORD
constexpr std::uint16_t kMonitorIndex = 41;
constexpr std::uint16_t kActualPositionSub = 1;    // MONC_PACTUSR
constexpr std::uint16_t kReferencePositionSub = 2; // MONC_PREFUSR

// Status word: the state in bits 0 to 3, the rest as flags. Other behaviours
// own the motion bits (at rest, mode, reference valid) and write them into
// the stored status word; this machine keeps them.
constexpr std::uint32_t kStateMask = 0xF;
constexpr std::uint32_t kHaltBit = 1u << 8;
constexpr std::uint32_t kAtRestBit = 1u << 14;
constexpr unsigned kModeShift = 16;
constexpr std::uint32_t kModeMask = 0xFu << kModeShift;
constexpr std::uint32_t kReferenceValidBit = 1u << 21;

// Drive states.
constexpr std::uint32_t kReadyToSwitchOn = 4;
constexpr std::uint32_t kSwitchedOn = 5;
constexpr std::uint32_t kOperationEnabled = 6;
constexpr std::uint32_t kQuickStopActive = 7;
constexpr std::uint32_t kFaultActive = 8;
constexpr std::uint32_t kFault = 9;

// Control word commands, one per write.
constexpr std::uint32_t kDisable = 1;
constexpr std::uint32_t kSwitchOn = 2;
constexpr std::uint32_t kQuickStop = 4;
constexpr std::uint32_t kFaultReset = 8;
constexpr std::uint32_t kSetHalt = 32;
constexpr std::uint32_t kEnableOperation = 64; // from "switched on"; clears the halt in any state
constexpr std::uint32_t kContinue = 128;       // clears the halt

// The channel a tool's command access comes through ("3: QOMA").
constexpr std::uint32_t kToolChannel = 3;
// The command interface the drive listens to at start ("Modbus").
constexpr std::uint32_t kModbusInterface = 3;
} // namespace drivestate

// How the drive answers the handshakes of command access and switching on,
// for tests that need a drive which refuses or never acknowledges.
struct HandshakeScript {
    // The write of MAND_ACCESSEXCL is refused.
    bool refuseAccess = false;
    // The control word's switch-on command (2) is refused.
    bool refuseSwitchOn = false;
    // DCOM_STATUSWORD never reports the motor at rest (bit 14).
    bool modeStatusNeverAtRest = false;
    // STD_STATUSWORD never reports the motor at rest (bit 14).
    bool statusWordNeverAtRest = false;
};

class DriveStateMachine : public DriveBehaviour {
public:
    void defineObjects(ObjectDictionary& objects) override;
    std::optional<std::uint32_t> read(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex) override;
    std::optional<WriteRefusal> checkWrite(const ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                                           std::uint32_t value) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

    // Set-up by tests and the program; call under DriveCore::locked.
    void setScript(const HandshakeScript& script) { script_ = script; }
    // A fault: the drive stops in the fault state with this code pending
    // until a fault reset.
    void raiseFault(ObjectDictionary& objects, std::uint16_t code);

    static std::uint32_t state(const ObjectDictionary& objects);

private:
    static void setState(ObjectDictionary& objects, std::uint32_t state);
    static void setHalt(ObjectDictionary& objects, bool halt);
    static void setExclusive(ObjectDictionary& objects, bool exclusive);
    static void command(ObjectDictionary& objects, std::uint32_t value);

    HandshakeScript script_;
};

} // namespace qoma::sim

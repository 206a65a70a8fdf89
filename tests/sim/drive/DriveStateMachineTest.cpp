// The simulated drive's state machine: control-word commands move the state
// the status word reports, command access shows in the access information,
// a fault waits for its reset, and the handshake script makes the drive
// refuse or never acknowledge.
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/ModbusResponder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qoma::sim;
using namespace qoma::sim::drivestate;

class DriveStateMachineTest : public ::testing::Test {
protected:
    // The machine alone: no motor model rewrites the motion bits the tests set.
    DriveStateMachineTest() : machine(std::make_shared<DriveStateMachine>()) { drive.addBehaviour(machine); }

    // Goes through a real read, so the tests see the word as a client of the drive would, with the
    // behaviours applied.
    std::uint32_t statusWord() { return drive.read(kStdIndex, kStatusWordSub).value; }
    std::uint32_t state() { return statusWord() & kStateMask; }
    // True means only that the write was accepted. A command that does not fit the present state
    // can be accepted and still move nothing.
    bool control(std::uint32_t value) { return drive.write(kStdIndex, kControlWordSub, value).ok(); }

    DriveCore drive;
    // The same instance the drive uses, kept so that tests can raise faults and set the script on
    // it.
    std::shared_ptr<DriveStateMachine> machine;
};

TEST_F(DriveStateMachineTest, ControlWordMovesTheState)
{
    // The commands are sent in order; state is compared after masking, halt against its own bit.
    struct Row {
        std::vector<std::uint32_t> commands;
        std::uint32_t state;
        bool halt;
    };
    // Commands that do not apply leave the state alone: a quick stop or a fault reset in "ready to
    // switch on" changes nothing. Enable without "switched on" does not move the state either, yet
    // it clears a halt, as the row with halt and enable shows.
    const Row rows[] = {
        {{}, kReadyToSwitchOn, false},
        {{kSwitchOn}, kSwitchedOn, false},
        {{kSwitchOn, kEnableOperation}, kOperationEnabled, false},
        {{kEnableOperation}, kReadyToSwitchOn, false}, // enable needs "switched on" first
        {{kSwitchOn, kEnableOperation, kDisable}, kReadyToSwitchOn, false},
        {{kSwitchOn, kEnableOperation, kQuickStop}, kQuickStopActive, false},
        {{kSwitchOn, kEnableOperation, kQuickStop, kDisable}, kReadyToSwitchOn, false},
        {{kQuickStop}, kReadyToSwitchOn, false},
        {{kSetHalt}, kReadyToSwitchOn, true},
        {{kSetHalt, kEnableOperation}, kReadyToSwitchOn, false},
        {{kSetHalt, kContinue}, kReadyToSwitchOn, false},
        {{kSwitchOn, kEnableOperation, kSetHalt}, kOperationEnabled, true},
        {{kFaultReset}, kReadyToSwitchOn, false},
    };
    for (const Row& row : rows) {
        // A new drive for each row, since the state left by one row would change the outcome of
        // the next. It gets the full set of behaviours, not just the fixture's machine.
        DriveCore fresh;
        addDriveBehaviours(fresh);
        for (const std::uint32_t c : row.commands) ASSERT_TRUE(fresh.write(kStdIndex, kControlWordSub, c).ok());
        const std::uint32_t word = fresh.read(kStdIndex, kStatusWordSub).value;
        SCOPED_TRACE(::testing::Message() << "after " << row.commands.size() << " commands, word " << std::hex << word);
        EXPECT_EQ(word & kStateMask, row.state);
        EXPECT_EQ((word & kHaltBit) != 0, row.halt);
        EXPECT_NE(word & kAtRestBit, 0u); // no motion: the motor is at rest
    }
}

TEST_F(DriveStateMachineTest, MotionBitsOfOtherBehavioursStayInTheStatusWord)
{
    const std::uint32_t motion = (3u << kModeShift) | kReferenceValidBit; // running: not at rest
    drive.locked([&](ObjectDictionary& objects) {
        auto* word = objects.find(kStdIndex, kStatusWordSub);
        // Keeps the state bits and replaces all others, which also drops the rest bit.
        word->value = (word->value & kStateMask) | motion;
    });
    ASSERT_TRUE(control(kSwitchOn));
    ASSERT_TRUE(control(kSetHalt));
    // Compared as a whole word: the commands may change the state and add the halt bit, but must
    // neither drop a motion bit nor bring back the rest bit.
    EXPECT_EQ(statusWord(), motion | kSwitchedOn | kHaltBit);
    // The mode status follows the status word's rest bit.
    EXPECT_EQ(drive.read(kDcomIndex, kDcomStatusSub).value & kAtRestBit, 0u);
}

TEST_F(DriveStateMachineTest, CommandAccessShowsInTheAccessInformation)
{
    // The high byte holds the channel and the low byte turns 1 while exclusive access is held.
    EXPECT_EQ(drive.read(kMandIndex, kAccessInfoSub).value, kToolChannel << 8);
    ASSERT_TRUE(drive.write(kMandIndex, kAccessExclusiveSub, 1).ok());
    EXPECT_EQ(drive.read(kMandIndex, kAccessInfoSub).value, kToolChannel << 8 | 1);
    EXPECT_EQ(drive.read(kMandIndex, kAccessExclusiveSub).value, 1u);
    ASSERT_TRUE(control(kSwitchOn));
    ASSERT_TRUE(control(kEnableOperation));
    // Giving access back switches the power stage off.
    ASSERT_TRUE(drive.write(kMandIndex, kAccessExclusiveSub, 0).ok());
    EXPECT_EQ(drive.read(kMandIndex, kAccessInfoSub).value, kToolChannel << 8);
    // From "operation enabled" straight back to "ready to switch on", with no disable command
    // sent.
    EXPECT_EQ(state(), kReadyToSwitchOn);
    EXPECT_EQ(drive.read(kDeviceIndex, kActiveDeviceControlSub).value, kModbusInterface);
    EXPECT_NE(drive.read(kDcomIndex, kDcomStatusSub).value & kAtRestBit, 0u);
}

TEST_F(DriveStateMachineTest, FaultWaitsForItsReset)
{
    ASSERT_TRUE(control(kSwitchOn));
    ASSERT_TRUE(control(kEnableOperation));
    // The machine changes the dictionary directly here, so the call is made inside locked(), which
    // also hands over the objects.
    drive.locked([&](ObjectDictionary& objects) { machine->raiseFault(objects, 0xA305); });
    EXPECT_EQ(state(), kFault);
    EXPECT_EQ(drive.read(kStdIndex, kStopFaultSub).value, 0xA305u);
    // Nothing but the reset leaves the fault.
    ASSERT_TRUE(control(kSwitchOn));
    ASSERT_TRUE(control(kDisable));
    EXPECT_EQ(state(), kFault);
    ASSERT_TRUE(control(kFaultReset));
    EXPECT_EQ(state(), kReadyToSwitchOn);
    // The reset clears the stored fault code along with the state.
    EXPECT_EQ(drive.read(kStdIndex, kStopFaultSub).value, 0u);
}

TEST_F(DriveStateMachineTest, ScriptRefusesAndWithholdsTheHandshakes)
{
    HandshakeScript script;
    script.refuseAccess = true;
    script.refuseSwitchOn = true;
    script.modeStatusNeverAtRest = true;
    // The script is swapped inside locked() because the drive's own accesses use the same machine.
    drive.locked([&](ObjectDictionary&) { machine->setScript(script); });
    EXPECT_FALSE(drive.write(kMandIndex, kAccessExclusiveSub, 1).ok());
    EXPECT_EQ(drive.read(kMandIndex, kAccessInfoSub).value, kToolChannel << 8);
    EXPECT_FALSE(control(kSwitchOn));
    EXPECT_EQ(state(), kReadyToSwitchOn);
    // Two separate rest bits: this script withholds the one in the mode status, while the status
    // word still reports rest.
    EXPECT_EQ(drive.read(kDcomIndex, kDcomStatusSub).value & kAtRestBit, 0u);
    EXPECT_NE(statusWord() & kAtRestBit, 0u);

    // Starting from an empty script lifts the earlier refusals, so switching on works again. Now
    // the status word withholds its rest bit and the mode status shows it.
    script = {};
    script.statusWordNeverAtRest = true;
    drive.locked([&](ObjectDictionary&) { machine->setScript(script); });
    EXPECT_TRUE(control(kSwitchOn));
    EXPECT_EQ(statusWord() & kAtRestBit, 0u);
    EXPECT_NE(drive.read(kDcomIndex, kDcomStatusSub).value & kAtRestBit, 0u);
}

TEST_F(DriveStateMachineTest, ModbusWriteOfTheAccessObjectIsNoFlashRequest)
{
    // Exclusive access (1.11) shares its registers with the flash test word.
    ModbusResponder modbus(drive);
    using Bytes = std::vector<std::uint8_t>;
    // The frame carries no checksum: unit 1, function 0x10, start register 0x0116, two registers,
    // four data bytes, then the value with its high byte first. A successful answer repeats
    // everything up to the register count.
    EXPECT_EQ(modbus.answer({1, 0x10, 0x01, 0x16, 0x00, 0x02, 4, 0, 0, 0, 1}), (Bytes{1, 0x10, 0x01, 0x16, 0x00, 0x02}));
    EXPECT_EQ(drive.read(kMandIndex, kAccessInfoSub).value, kToolChannel << 8 | 1);
    // 2 is no valid access value. The refusal sets the top bit of the function code, 0x10 | 0x80 =
    // 0x90, followed by exception 3, illegal data value.
    EXPECT_EQ(modbus.answer({1, 0x10, 0x01, 0x16, 0x00, 0x02, 4, 0, 0, 0, 2}), (Bytes{1, 0x90, 3}));
    // Neither the accepted nor the refused write may have touched the download.
    EXPECT_EQ(drive.flashTarget().phase(), FlashTarget::Phase::Idle);
    // The test word still starts a download and leaves the access as it was.
    EXPECT_EQ(modbus.answer({1, 0x10, 0x01, 0x16, 0x00, 0x02, 4, 0x51, 0x46, 0x4C, 0x53}),
              (Bytes{1, 0x10, 0x01, 0x16, 0x00, 0x02}));
    EXPECT_EQ(drive.flashTarget().phase(), FlashTarget::Phase::TestMode);
    // Still the 1 from the first frame: the test word went to the flash target and was not stored
    // in 1.11, although the registers are the same.
    EXPECT_EQ(drive.read(kMandIndex, kAccessExclusiveSub).value, 1u);
}

} // namespace

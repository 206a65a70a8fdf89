// The simulated drive's digital IO, analogue channels and capture units,
// stepped by a manual clock: the scripted inputs, forcing through the
// flexible and the fixed words, analogue forcing, and a capture of the
// actual position object on a scripted input edge.
#include "qoma/sim/AnalogueChannels.h"
#include "qoma/sim/CaptureUnits.h"
#include "qoma/sim/DigitalIo.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/IoObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace qoma::sim;
using namespace std::chrono_literals;

class IoBehavioursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.setClock([this] { return now; });
        drive.define(op::kActualPosition.index, op::kActualPosition.subindex, {0, 4, Access::ReadOnly});
        digital->setInputScript({{100ms, 0x0000}, {100ms, 0x0004}, {100ms, 0x0001}});
        drive.addBehaviour(digital);
        drive.addBehaviour(std::make_shared<AnalogueChannels>());
        drive.addBehaviour(capture);
    }
    std::uint32_t read(op::Address a) { return drive.read(a.index, a.subindex).value; }
    bool write(op::Address a, std::uint32_t v) { return drive.write(a.index, a.subindex, v).ok(); }
    void position(std::int32_t p)
    {
        drive.locked([p](ObjectDictionary& o) {
            o.find(op::kActualPosition.index, op::kActualPosition.subindex)->value = static_cast<std::uint32_t>(p);
        });
    }

    DriveClock::time_point now{};
    DriveCore drive;
    std::shared_ptr<DigitalIo> digital = std::make_shared<DigitalIo>();
    std::shared_ptr<CaptureUnits> capture = std::make_shared<CaptureUnits>();
};

TEST_F(IoBehavioursTest, InputsFollowTheScriptAndRepeatIt)
{
    EXPECT_EQ(read(io::kInputs), 0x0000u);
    now += 150ms;
    EXPECT_EQ(read(io::kInputs), 0x0004u);
    EXPECT_EQ(read(io::kFixedSignals), 0x0004u | (0x0001u << 8));
    now += 100ms;
    EXPECT_EQ(read(io::kInputs), 0x0001u);
    // Output 1 follows input 0.
    EXPECT_EQ(read(io::kOutputs), 0x0003u);
    now += 100ms;
    EXPECT_EQ(read(io::kInputs), 0x0000u);
}

struct ForceRow {
    const char* name;
    op::Address mask, value;
    std::uint32_t maskBits, valueBits;
    op::Address seen;
    std::uint32_t expected;
};

class ForceTable : public IoBehavioursTest, public ::testing::WithParamInterface<ForceRow> {};

TEST_P(ForceTable, AForceTakesEffectAndItsRemovalGivesTheRealStateBack)
{
    const ForceRow& row = GetParam();
    now += 150ms; // input 2 high, outputs 0b01
    ASSERT_TRUE(write(row.value, row.valueBits));
    ASSERT_TRUE(write(row.mask, row.maskBits));
    EXPECT_EQ(read(row.seen), row.expected);
    ASSERT_TRUE(write(row.mask, 0));
    EXPECT_EQ(read(io::kInputs), 0x0004u);
    EXPECT_EQ(read(io::kOutputs), 0x0001u);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ForceTable,
    ::testing::Values(
        ForceRow{"InputTo1", io::kInputForceMask, io::kInputForceValue, 0x0001, 0x0001, io::kInputs, 0x0005},
        ForceRow{"InputTo0", io::kInputForceMask, io::kInputForceValue, 0x0004, 0x0000, io::kInputs, 0x0000},
        // Input 9 may not be forced: its mask bit does nothing.
        ForceRow{"NotForceable", io::kInputForceMask, io::kInputForceValue, 0x0200, 0x0200, io::kInputs, 0x0004},
        ForceRow{"OutputTo0", io::kOutputForceMask, io::kOutputForceValue, 0x0001, 0x0000, io::kOutputs, 0x0000},
        // The fixed words: bit 2 an input, bit 8 output 0.
        ForceRow{"FixedInput", io::kFixedForceMask, io::kFixedForceValue, 0x0004, 0x0000, io::kFixedSignals, 0x0100},
        ForceRow{"FixedOutput", io::kFixedForceMask, io::kFixedForceValue, 0x0100, 0x0000, io::kFixedSignals,
                 0x0004}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IoBehavioursTest, AnalogueChannelsReportTheForcedValueWhileForcingIsOn)
{
    EXPECT_EQ(static_cast<std::int16_t>(read(io::kAnalogueValue[1])), AnalogueChannels::kSteadyLevel);
    ASSERT_TRUE(write(io::kAnalogueForceValue[1], static_cast<std::uint32_t>(-1234)));
    EXPECT_EQ(static_cast<std::int16_t>(read(io::kAnalogueValue[1])), AnalogueChannels::kSteadyLevel);
    ASSERT_TRUE(write(io::kAnalogueForceOn[1], 1));
    EXPECT_EQ(static_cast<std::int16_t>(read(io::kAnalogueValue[1])), -1234);
    ASSERT_TRUE(write(io::kAnalogueForceOn[1], 0));
    EXPECT_EQ(static_cast<std::int16_t>(read(io::kAnalogueValue[1])), AnalogueChannels::kSteadyLevel);
    // Channel 1 moves with time.
    const auto first = read(io::kAnalogueValue[0]);
    now += 1000ms;
    EXPECT_NE(read(io::kAnalogueValue[0]), first);
}

TEST_F(IoBehavioursTest, AStartedUnitLatchesThePositionOnItsEdgeAndStopsAfterOne)
{
    const CaptureUnits::Unit& unit = capture->unit(1);
    position(-4711);
    ASSERT_TRUE(write(unit.activate, CaptureUnits::kOnce));
    EXPECT_EQ(read(unit.counter), 0u);
    now += 150ms; // the rising edge of input 2
    EXPECT_EQ(static_cast<std::int32_t>(read(unit.position)), -4711);
    position(99);
    EXPECT_EQ(read(unit.counter), 1u);
    EXPECT_EQ(read(io::kCaptureStatus), 0x0001u);
    EXPECT_EQ(read(unit.activate), static_cast<std::uint32_t>(CaptureUnits::kStop));
    // Stopped: the next round's edge captures nothing.
    now += 300ms;
    EXPECT_EQ(read(unit.counter), 1u);
}

TEST_F(IoBehavioursTest, AContinuousUnitCountsTheEdgesItsConfigurationNames)
{
    const CaptureUnits::Unit& unit = capture->unit(1);
    ASSERT_TRUE(write(unit.config, CaptureUnits::kFalling));
    ASSERT_TRUE(write(unit.activate, CaptureUnits::kContinuous));
    now += 150ms; // rising: nothing
    EXPECT_EQ(read(unit.counter), 0u);
    position(250);
    now += 100ms; // falling
    EXPECT_EQ(read(unit.counter), 1u);
    EXPECT_EQ(read(unit.position), 250u);
    // Unit 2 watches input 1, which a force raises.
    const CaptureUnits::Unit& second = capture->unit(2);
    ASSERT_TRUE(write(second.activate, CaptureUnits::kContinuous));
    ASSERT_TRUE(write(io::kInputForceValue, 0x0002));
    ASSERT_TRUE(write(io::kInputForceMask, 0x0002));
    EXPECT_EQ(read(second.counter), 1u);
    EXPECT_EQ(read(io::kCaptureStatus), 0x0003u);
}

TEST(FixedIoDrive, KeepsTheFlexibleWordsOutOfItsDictionary)
{
    DriveCore drive;
    drive.addBehaviour(std::make_shared<DigitalIo>(false));
    EXPECT_FALSE(drive.read(io::kInputsAvailable.index, io::kInputsAvailable.subindex).ok());
    EXPECT_TRUE(drive.read(io::kFixedSignals.index, io::kFixedSignals.subindex).ok());
}

} // namespace

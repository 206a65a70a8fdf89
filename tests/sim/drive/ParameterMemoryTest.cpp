// The simulated drive's parameter memory: the EEPROM save takes its set time
// (or never ends), factory settings, the user parameter reset and the
// controller calculation bring back the values they keep; a refused object
// answers an exception and keeps its value, a read refused answers an
// exception while the object's write and the other reads go on.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/ParameterMemory.h"
#include "qoma/sim/RefusedReads.h"
#include "qoma/sim/RefusedWrites.h"

#include <gtest/gtest.h>

namespace qoma::sim {
namespace {

using std::chrono::milliseconds;

class ParameterMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.setClock([this] { return now; });
        drive.define(38, 3, {5, 4, Access::ReadWrite});       // a parameter
        drive.define(29, 4, {120, 2, Access::ReadWrite});     // a controller parameter
        drive.define(28, 2, {7, 4, Access::ReadOnly});        // a read-only value
    }
    void add(std::optional<milliseconds> saveTime)
    {
        drive.addBehaviour(std::make_shared<ParameterMemory>(saveTime));
    }
    std::uint32_t store() { return drive.read(ParameterMemory::kIndex, ParameterMemory::kStore).value; }

    DriveClock::time_point now{};
    DriveCore drive;
};

TEST_F(ParameterMemoryTest, SaveReadsOneUntilItsTimeHasPassed)
{
    add(milliseconds(300));
    EXPECT_EQ(store(), 0u);
    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kStore, 1).ok());
    EXPECT_EQ(store(), 1u);
    now += milliseconds(299);
    EXPECT_EQ(store(), 1u);
    now += milliseconds(1);
    EXPECT_EQ(store(), 0u);
}

TEST_F(ParameterMemoryTest, SaveThatNeverEndsKeepsReadingOne)
{
    add(std::nullopt);
    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kStore, 1).ok());
    now += std::chrono::hours(1);
    EXPECT_EQ(store(), 1u);
}

TEST_F(ParameterMemoryTest, ResetsBringBackWhatTheyKeep)
{
    add(milliseconds(0));
    // Saved: 38.3 = 9; then changed to 11 and the controller to 200.
    ASSERT_TRUE(drive.write(38, 3, 9).ok());
    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kStore, 1).ok());
    EXPECT_EQ(store(), 0u);
    ASSERT_TRUE(drive.write(38, 3, 11).ok());
    ASSERT_TRUE(drive.write(29, 4, 200).ok());

    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kControllerReset, 1).ok());
    EXPECT_EQ(drive.value(29, 4), 120u);
    EXPECT_EQ(drive.value(38, 3), 11u);
    EXPECT_EQ(drive.value(ParameterMemory::kIndex, ParameterMemory::kControllerReset), 0u);

    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kUserReset, 1).ok());
    EXPECT_EQ(drive.value(38, 3), 9u);

    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kDefaults, 1).ok());
    EXPECT_EQ(drive.value(38, 3), 5u);
    EXPECT_EQ(drive.value(28, 2), 7u);
    // Factory settings are what the memory holds from then on.
    ASSERT_TRUE(drive.write(38, 3, 13).ok());
    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kUserReset, 1).ok());
    EXPECT_EQ(drive.value(38, 3), 5u);
}

TEST_F(ParameterMemoryTest, LinkObjectsSurviveFactorySettings)
{
    add(milliseconds(0));
    ASSERT_TRUE(drive.write(1, 10, 3).ok());
    ASSERT_TRUE(drive.write(ParameterMemory::kIndex, ParameterMemory::kDefaults, 1).ok());
    EXPECT_EQ(drive.value(1, 10), 3u);
}

TEST_F(ParameterMemoryTest, RefusedObjectAnswersAnExceptionAndKeepsItsValue)
{
    drive.addBehaviour(std::make_shared<RefusedWrites>(std::set<std::pair<std::uint16_t, std::uint16_t>>{{38, 3}}));
    const ObjectResult refused = drive.write(38, 3, 6);
    EXPECT_EQ(refused.exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(drive.value(38, 3), 5u);
    EXPECT_TRUE(drive.write(29, 4, 1).ok());
}

TEST_F(ParameterMemoryTest, RefusedReadAnswersAnExceptionAndTheObjectIsStillWritten)
{
    drive.addBehaviour(std::make_shared<RefusedReads>(std::set<std::pair<std::uint16_t, std::uint16_t>>{{38, 3}}));
    const ObjectResult refused = drive.read(38, 3);
    EXPECT_EQ(refused.exceptionCode, diag::kIllegalAddress);
    EXPECT_TRUE(drive.write(38, 3, 6).ok());
    EXPECT_EQ(drive.value(38, 3), 6u);
    EXPECT_EQ(drive.read(38, 3).exceptionCode, diag::kIllegalAddress);
    EXPECT_TRUE(drive.read(29, 4).ok());
}

} // namespace
} // namespace qoma::sim

// The simulated drive's error memory and nameplate as behaviours of the
// core: the walk through the memory (a reset, then one entry per read of the
// fault number, oldest first), its change counter, count, capacity and
// delete-all, the running time that follows the core's clock, and the
// hardware objects that answer only at the raised access level.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/ErrorMemory.h"
#include "qoma/sim/Nameplate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace qoma::sim;
using EM = ErrorMemory;

FaultEntry fault(std::uint32_t number)
{
    FaultEntry e;
    e.number = number;
    e.faultClass = number % 7;
    e.time = number * 10;
    e.qualifier = number + 1;
    e.recorded = {number, 2, 3, 4, 5, 6, number + 7};
    return e;
}

std::uint32_t readValue(DriveCore& drive, std::uint16_t index, std::uint16_t subindex)
{
    const ObjectResult result = drive.read(index, subindex);
    EXPECT_TRUE(result.ok()) << index << '.' << subindex;
    return result.value;
}

TEST(ErrorMemoryBehaviour, EachReadOfTheNumberGivesTheNextEntryAfterAReset)
{
    DriveCore drive;
    drive.addBehaviour(std::make_shared<ErrorMemory>(std::vector<FaultEntry>{fault(11), fault(22), fault(33)}));
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kCountSub), 3u);
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kChangeSub), 3u);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(drive.write(EM::kAdminIndex, EM::kResetSub, 0).ok());
        for (const std::uint32_t number : {11u, 22u, 33u}) {
            EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kNumberSub), number);
            // The entry's other objects answer the same entry, as often as asked.
            EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kTimeSub), number * 10);
            EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kTimeSub), number * 10);
            EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kQualifierSub), number + 1);
            EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kFirstRecordedSub + 6), number + 7);
        }
        EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kNumberSub), 0u);
        EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kClassSub), 0u);
        EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kNumberSub), 0u);
    }
    // The entry objects are the drive's to write.
    EXPECT_FALSE(drive.write(EM::kEntryIndex, EM::kNumberSub, 5).ok());
}

TEST(ErrorMemoryBehaviour, NewFaultsCountAndTheOldestGoBeyondTheCapacity)
{
    DriveCore drive;
    auto memory = std::make_shared<ErrorMemory>(ErrorMemory::sampleHistory(EM::kCapacity + 5));
    drive.addBehaviour(memory);
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kCountSub), EM::kCapacity);
    drive.locked([&](ObjectDictionary& objects) { memory->record(objects, fault(99)); });
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kCountSub), EM::kCapacity);
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kChangeSub), EM::kCapacity + 1);
    ASSERT_TRUE(drive.write(EM::kAdminIndex, EM::kResetSub, 0).ok());
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < EM::kCapacity; ++i) last = readValue(drive, EM::kEntryIndex, EM::kNumberSub);
    EXPECT_EQ(last, 99u);
    EXPECT_EQ(ErrorMemory::sampleHistory(EM::kCapacity + 5).size(), EM::kCapacity);
}

TEST(ErrorMemoryBehaviour, DeleteAllEmptiesTheMemoryAndMovesTheCounter)
{
    DriveCore drive;
    drive.addBehaviour(std::make_shared<ErrorMemory>(ErrorMemory::sampleHistory(2)));
    EXPECT_FALSE(drive.write(EM::kAdminIndex, EM::kDeleteAllSub, 2).ok());
    ASSERT_TRUE(drive.write(EM::kAdminIndex, EM::kDeleteAllSub, 1).ok());
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kCountSub), 0u);
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kChangeSub), 3u);
    EXPECT_EQ(readValue(drive, EM::kAdminIndex, EM::kDeleteAllSub), 0u);
    ASSERT_TRUE(drive.write(EM::kAdminIndex, EM::kResetSub, 0).ok());
    EXPECT_EQ(readValue(drive, EM::kEntryIndex, EM::kNumberSub), 0u);
}

TEST(ErrorMemoryBehaviour, TheRunningTimeFollowsTheClockAndTheWordsAreSetByTheDrive)
{
    DriveCore drive;
    DriveClock::time_point now{};
    drive.setClock([&] { return now; });
    drive.addBehaviour(std::make_shared<ErrorMemory>(std::vector<FaultEntry>{}, 0xFFFFFFF0u));
    EXPECT_EQ(readValue(drive, EM::kSignalIndex, EM::kRunningTimeSub), 0xFFFFFFF0u);
    now += std::chrono::milliseconds(2500);
    EXPECT_EQ(readValue(drive, EM::kSignalIndex, EM::kRunningTimeSub), 0xFFFFFFF2u);
    now += std::chrono::milliseconds(500);
    EXPECT_EQ(readValue(drive, EM::kSignalIndex, EM::kRunningTimeSub), 0xFFFFFFF3u);

    drive.locked([](ObjectDictionary& objects) { ErrorMemory::setWords(objects, 0x80000001u, 0x8000u); });
    EXPECT_EQ(readValue(drive, EM::kSignalIndex, EM::kFaultWordSub), 0x80000001u);
    EXPECT_EQ(readValue(drive, EM::kSignalIndex, EM::kWarningWordSub), 0x8000u);
    EXPECT_FALSE(drive.write(EM::kSignalIndex, EM::kFaultWordSub, 0).ok());
}

TEST(NameplateBehaviour, HardwareObjectsAnswerOnlyAtTheRaisedLevel)
{
    DriveCore drive;
    NameplateData data;
    drive.addBehaviour(std::make_shared<Nameplate>(data));
    const std::pair<std::uint16_t, std::uint16_t> hidden[] = {{7500, 9}, {7512, 9}, {7510, 12}, {7516, 12}};
    for (const auto& [index, sub] : hidden) {
        const ObjectResult refused = drive.read(index, sub);
        EXPECT_EQ(refused.exceptionCode, diag::kIllegalAddress) << index << '.' << sub;
        EXPECT_EQ(drive.readDiagnostic().value, diag::kAccessLevelTooLow);
    }
    // Neighbours that are no hardware object stay unknown at any level.
    ASSERT_TRUE(drive.write(Nameplate::kAccessLevelIndex, Nameplate::kAccessLevelSub, data.accessCode).ok());
    EXPECT_EQ(readValue(drive, 7500, 9), data.revisions[0]);
    EXPECT_EQ(readValue(drive, 7512, 9), data.revisions[6]);
    EXPECT_EQ(readValue(drive, 7510, 12), 0x51534D36u); // "QSM6"
    EXPECT_EQ(drive.read(7501, 9).exceptionCode, diag::kIllegalAddress);
    EXPECT_EQ(drive.read(7514, 9).exceptionCode, diag::kIllegalAddress);
    ASSERT_TRUE(drive.write(Nameplate::kAccessLevelIndex, Nameplate::kAccessLevelSub, 1).ok());
    EXPECT_EQ(drive.read(7500, 9).exceptionCode, diag::kIllegalAddress);
    // The motor name also stands in the configuration objects, at every level.
    EXPECT_EQ(readValue(drive, 6, 3), 0x51534D36u);
}

} // namespace

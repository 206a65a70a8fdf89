/*
 * Exercises a simulated drive's object dictionary by direct calls, with no transport in between. A
 * read or write returns its result or an exception code, and the reason for a refusal is fetched
 * afterwards with readDiagnostic, so the checks of a diagnostic follow directly on the refused
 * access. The first tests cover the core itself: limits, indirect access, acknowledged messages,
 * grouped writes, the access log and injected faults. The last one plugs in a behaviour whose
 * hooks supply values, veto writes and react to accepted ones, with time taken from a clock the
 * test moves by hand.
 */
#include "qoma/sim/DriveCore.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::sim;

TEST(DriveCoreTest, IdentificationAndHandshakeObjects)
{
    DriveCore drive(Identity{"V", "P", "1", 0x1234, 0x0203});
    EXPECT_EQ(drive.read(1, 1).value, 0x1234u);
    EXPECT_EQ(drive.read(1, 2).value, 0x0203u);
    EXPECT_TRUE(drive.write(1, 10, 3).ok());
    EXPECT_EQ(drive.value(1, 10), 3u);
    // The handshake takes 0 to 3 only; a refusal leaves the value.
    EXPECT_EQ(drive.write(1, 10, 4).exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(drive.readDiagnostic().value, diag::kValueOutOfRange);
    EXPECT_EQ(drive.value(1, 10), 3u);
    // A read-only object gives the same exception code as a value out of range; only the
    // diagnostic tells the two apart.
    EXPECT_EQ(drive.write(1, 1, 7).exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(drive.readDiagnostic().value, diag::kObjectReadOnly);
    EXPECT_EQ(drive.read(99, 9).exceptionCode, diag::kIllegalAddress);
    EXPECT_EQ(drive.readDiagnostic().value, diag::kObjectUnknown);
}

TEST(DriveCoreTest, IndirectAccessThroughTheSelectObject)
{
    DriveCore drive;
    drive.define(130, 5, {0x11223344, 4, Access::ReadWrite});
    // The subindex goes in the high half and the index in the low half: 5 << 16 | 130 is
    // 0x00050082. The shift binds tighter than the or, so no brackets are needed.
    ASSERT_TRUE(drive.write(22, 10, 5u << 16 | 130).ok());
    EXPECT_EQ(drive.read(22, 11).value, 0x11223344u);
    ASSERT_TRUE(drive.write(22, 11, 0xCAFE).ok());
    EXPECT_EQ(drive.value(130, 5), 0xCAFEu);
    // Selecting 130.6, which is not defined, is accepted; the error shows only when 22.11 is
    // accessed.
    ASSERT_TRUE(drive.write(22, 10, 6u << 16 | 130).ok());
    EXPECT_EQ(drive.read(22, 11).exceptionCode, diag::kIllegalAddress);
}

TEST(DriveCoreTest, StartupMessageWritesAcknowledgeTheBitsWritten)
{
    DriveCore drive;
    // A plain object until the drive is given pending messages.
    drive.define(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub, {0x21, 4, Access::ReadWrite});
    // A plain write stores the value, so 0x21 becomes 0x1. Had it acknowledged bit 0, 0x20 would
    // be left.
    ASSERT_TRUE(drive.write(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub, 0x1).ok());
    EXPECT_EQ(drive.value(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub), 0x1u);

    drive.setStartupMessages(0x80000024);
    EXPECT_EQ(drive.read(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub).value, 0x80000024u);
    // Now a written 1 clears its bit: 0x80000024 without 0x4 is 0x80000020.
    ASSERT_TRUE(drive.write(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub, 0x4).ok());
    EXPECT_EQ(drive.value(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub), 0x80000020u);
    // A bit not pending changes nothing.
    ASSERT_TRUE(drive.write(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub, 0x1).ok());
    EXPECT_EQ(drive.value(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub), 0x80000020u);
}

TEST(DriveCoreTest, WriteAllIsAllOrNothing)
{
    DriveCore drive;
    drive.define(40, 1, {1, 4, Access::ReadWrite});
    drive.define(40, 2, {2, 4, Access::ReadOnly});
    // The writable object comes first on purpose: its value must still be 1 although only the
    // second write is refused.
    EXPECT_EQ(drive.writeAll({{{40, 1}, 10}, {{40, 2}, 20}}).exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(drive.value(40, 1), 1u);
}

TEST(DriveCoreTest, AccessLogKeepsOrderAndFaultsRefuseObjects)
{
    DriveCore drive;
    drive.write(1, 10, 3);
    drive.read(1, 1);
    FaultSwitches faults;
    faults.exceptionCode = 4;
    faults.exceptionDiagnostic = 0x0042;
    drive.setFaults(faults);
    EXPECT_EQ(drive.read(1, 1).exceptionCode, 4);
    EXPECT_EQ(drive.readDiagnostic().value, 0x0042u);
    // The log is compared whole, so an added access in this test needs its own record here. 0x5301
    // is 21249, the default program number. The refused read is logged with value 0 and its
    // exception code, and fetching the diagnostic is logged as well, under 0.0.
    const std::vector<AccessRecord> expected = {
        {AccessKind::Write, 1, 10, 3, 0},
        {AccessKind::Read, 1, 1, 0x5301, 0},
        {AccessKind::Read, 1, 1, 0, 4},
        {AccessKind::Diagnostic, 0, 0, 0x0042, 0},
    };
    EXPECT_EQ(drive.accessLog(), expected);
    drive.clearAccessLog();
    EXPECT_TRUE(drive.accessLog().empty());
}

TEST(DriveCoreTest, AccessLogKeepsTheLatestAndCountsAll)
{
    DriveCore drive;
    drive.define(40, 1, {0, 4, Access::ReadWrite});
    // Enough writes to overflow the log more than once. Values run from 1 to total, so a record's
    // value is also its position among all writes, and the last one kept must equal total.
    const std::uint32_t total = 3 * DriveCore::kLogKeeps + 5;
    for (std::uint32_t i = 1; i <= total; ++i) drive.write(40, 1, i);
    const auto log = drive.accessLog();
    EXPECT_GE(log.size(), DriveCore::kLogKeeps);
    EXPECT_LT(log.size(), 2 * DriveCore::kLogKeeps);
    // What is kept is the latest, in order.
    for (std::size_t i = 0; i < log.size(); ++i) ASSERT_EQ(log[i].value, total - log.size() + 1 + i) << i;
    EXPECT_EQ(drive.accessCount(), total);
    // With a timeout of zero the condition has to hold already.
    EXPECT_TRUE(drive.waitForLog([total](const auto& kept) { return kept.back().value == total; },
                                 std::chrono::milliseconds(0)));
    drive.clearAccessLog();
    EXPECT_EQ(drive.accessCount(), 0u);
    drive.read(40, 1);
    EXPECT_EQ(drive.accessCount(), 1u);
    EXPECT_EQ(drive.accessLog().size(), 1u);
}

TEST(DriveCoreTest, DeadLinkAfterCountedAnswers)
{
    DriveCore drive;
    FaultSwitches faults;
    faults.deadAfterAnswers = 2;
    drive.setFaults(faults);
    EXPECT_TRUE(drive.takeAnswer());
    EXPECT_TRUE(drive.takeAnswer());
    // The first two answers use up the allowance, the third finds the link dead, and fresh
    // switches bring it back.
    EXPECT_FALSE(drive.takeAnswer());
    drive.setFaults({});
    EXPECT_TRUE(drive.takeAnswer());
}

} // namespace

namespace {

// A behaviour that counts milliseconds into 200.1 while 200.2 is 1, refuses
// 200.2 = 7, reads 200.3 as the count of reads so far and mirrors a write of
// 200.4 into 200.5.
class TimerBehaviour : public DriveBehaviour {
public:
    // The other hooks use what find returns without a check, so the objects must be defined here
    // first. ReadOnly stops writes through the drive, not this class, which sets the entry's value
    // directly.
    void defineObjects(ObjectDictionary& objects) override
    {
        objects.define(200, 1, {0, 4, Access::ReadOnly});
        objects.define(200, 2, {0, 4, Access::ReadWrite});
        objects.define(200, 3, {0, 4, Access::ReadOnly});
        objects.define(200, 4, {0, 4, Access::ReadWrite});
        objects.define(200, 5, {0, 4, Access::ReadOnly});
    }
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override
    {
        // The first call has no earlier time to count from; testing last_ first keeps the empty
        // optional from being dereferenced.
        if (last_ && objects.find(200, 2)->value == 1)
            objects.find(200, 1)->value +=
                static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - *last_).count());
        // Set even while stopped, so that the stopped time is not added once 200.2 is 1 again.
        last_ = now;
    }
    // A returned value answers the read in place of the stored one; nullopt leaves the read to the
    // dictionary.
    std::optional<std::uint32_t> read(ObjectDictionary&, std::uint16_t index, std::uint16_t subindex) override
    {
        if (index == 200 && subindex == 3) return ++reads_;
        return std::nullopt;
    }
    std::optional<WriteRefusal> checkWrite(const ObjectDictionary&, std::uint16_t index, std::uint16_t subindex,
                                           std::uint32_t value) override
    {
        if (index == 200 && subindex == 2 && value == 7) return WriteRefusal{diag::kIllegalValue, diag::kValueOutOfRange};
        return std::nullopt;
    }
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override
    {
        if (index == 200 && subindex == 4) objects.find(200, 5)->value = value;
    }

private:
    std::optional<DriveClock::time_point> last_;
    std::uint32_t reads_ = 0;
};

TEST(DriveBehaviourTest, AdvancesByTheCoreClockReadsRefusesAndReacts)
{
    DriveCore drive;
    DriveClock::time_point now{};
    // The clock captures now by reference, so adding to now is all it takes to let time pass for
    // the drive.
    drive.setClock([&] { return now; });
    drive.addBehaviour(std::make_shared<TimerBehaviour>());

    ASSERT_TRUE(drive.write(200, 2, 1).ok());
    now += std::chrono::milliseconds(250);
    EXPECT_EQ(drive.read(200, 1).value, 250u);
    ASSERT_TRUE(drive.write(200, 2, 0).ok()); // stopped: time passes unseen
    now += std::chrono::milliseconds(1000);
    EXPECT_EQ(drive.read(200, 1).value, 250u);

    EXPECT_EQ(drive.write(200, 2, 7).exceptionCode, diag::kIllegalValue);
    EXPECT_EQ(drive.readDiagnostic().value, diag::kValueOutOfRange);
    EXPECT_EQ(drive.value(200, 2), 0u);
    // A refusal inside a several-object write leaves every object.
    EXPECT_FALSE(drive.writeAll({{{200, 4}, 9}, {{200, 2}, 7}}).ok());
    // 200.4 stood first in the refused group, yet its mirror is still 0: written() did not run for
    // it.
    EXPECT_EQ(drive.value(200, 5), 0u);

    EXPECT_EQ(drive.read(200, 3).value, 1u);
    EXPECT_EQ(drive.read(200, 3).value, 2u);
    // Reached through the indirect access too.
    ASSERT_TRUE(drive.write(22, 10, 4u << 16 | 200).ok());
    // The write to 22.11 arrives at the behaviour as a write of 200.4, so it is mirrored into
    // 200.5 like a direct one.
    ASSERT_TRUE(drive.write(22, 11, 42).ok());
    EXPECT_EQ(drive.value(200, 5), 42u);
}

} // namespace

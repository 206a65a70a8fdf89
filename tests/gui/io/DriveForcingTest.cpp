// The drive's forcing as a new link learns it from the force words, its
// reset with no IO window loaded, and its end with the link: against the
// simulated drive of flexible IO (servo) and of fixed IO (stepper).
#include "io/DriveForcing.h"
#include "io/IoDriveFixture.h"

#include <utility>
#include <vector>

namespace qoma::guitest {
namespace {

using Words = std::vector<std::pair<const char*, std::uint32_t>>;

struct DriveForcingRow {
    const char* name;
    bool flexible;
    Words held; // as the drive holds them before
    bool forced;
    Words afterReset;
    // The list names this object by another name (none: as described).
    const char* renamed = nullptr;
    const char* renamedTo = nullptr;
};

const DriveForcingRow kRows[] = {
    {"Nothing", true, {}, false, {{"IO_DINFORCEMSK", 0}, {"IO_DOUTFORCEMSK", 0}}},
    // The forced bit's value goes with it; a value bit that forces nothing stays.
    {"InputForcedTo1",
     true,
     {{"IO_DINFORCEVAL", 0x0005}, {"IO_DINFORCEMSK", 0x0004}},
     true,
     {{"IO_DINFORCEMSK", 0}, {"IO_DINFORCEVAL", 0x0001}}},
    // A mask bit the drive does not let force forces nothing.
    {"UnforceableBitAlone", true, {{"IO_DINFORCEMSK", 0x0200}}, false, {{"IO_DINFORCEMSK", 0x0200}}},
    {"OutputAndChannel2",
     true,
     {{"IO_DOUTFORCEVAL", 1}, {"IO_DOUTFORCEMSK", 1}, {"ANALOG_FORCEACT2", 1}},
     true,
     {{"IO_DOUTFORCEMSK", 0}, {"IO_DOUTFORCEVAL", 0}, {"ANALOG_FORCEACT2", 0}}},
    // The fixed words: the mask goes back, the value word stays as the window leaves it.
    {"FixedOutput",
     false,
     {{"IO_IOFORCEVAL", 0x0100}, {"IO_IOFORCEMASK", 0x0100}},
     true,
     {{"IO_IOFORCEMASK", 0}, {"IO_IOFORCEVAL", 0x0100}}},
    {"FixedChannel1", false, {{"ANALOG_FORCEACT1", 1}}, true, {{"ANALOG_FORCEACT1", 0}}},
    // Channels 1 and 3, no 2: the search goes past the missing channel.
    {"Channel3WithoutChannel2",
     true,
     {{"ANALOG_FORCEACT3", 1}},
     true,
     {{"ANALOG_FORCEACT3", 0}},
     "ANALOG_FORCEACT2",
     "ANALOG_FORCEACT3"},
};

class DriveForcingTest : public ::testing::TestWithParam<DriveForcingRow>, public IoDriveFixture {
protected:
    DriveForcingTest() : IoDriveFixture(GetParam().flexible ? kServoSample : kFixedIoSample, GetParam().flexible) {}
};

TEST_P(DriveForcingTest, ANewLinkLearnsTheForcingTheResetTakesItBackTheEndClearsIt)
{
    const DriveForcingRow& row = GetParam();
    if (row.renamed) {
        ASSERT_NO_FATAL_FAILURE(rename(row.renamed, row.renamedTo));
    }
    for (const auto& [name, value] : row.held) setObject(name, value);
    // The flag as a window of an earlier link left it, the other way round.
    test.state.gNoForcing = row.forced;
    forcing.connectionChanged();
    EXPECT_EQ(forcing.active(), row.forced);
    EXPECT_EQ(test.state.gNoForcing, !row.forced);

    forcing.resetInDrive();
    for (const auto& [name, value] : row.afterReset) EXPECT_EQ(object(name), value) << name;
    EXPECT_FALSE(forcing.active());

    // A link that ends clears it without a word to the drive: nothing can be reset on it.
    for (const auto& [name, value] : row.held) setObject(name, value);
    forcing.learnFromDrive();
    EXPECT_EQ(forcing.active(), row.forced);
    drive.clearAccessLog();
    test.state.gConnectionKind = 0;
    forcing.connectionChanged();
    EXPECT_FALSE(forcing.active());
    EXPECT_TRUE(test.state.gNoForcing);
    EXPECT_TRUE(drive.accessLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Words, DriveForcingTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DriveForcingRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest

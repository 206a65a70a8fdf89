// OK to an IO window's forcing question ends the forcing in the drive, each
// window the way its force words are described: the flexible window clears a
// row's mask and value bits, the fixed window clears the mask bit and leaves
// the value bit (a value bit without its mask bit forces nothing). Either
// way nothing is forced afterwards, and the program knows it.
#include "io/IoDriveFixture.h"
#include "io/IoFlexLogic.h"
#include "io/IoWindowLogic.h"
#include "support/ManualPollTimer.h"

#include "core/services/MessageService.h"

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

struct ForcingEndRow {
    const char* window;
    QString sample;
    bool flexibleWords;
    const char* mask;
    const char* value;
    std::uint32_t bit;
    // The value word's bit after the reset.
    std::uint32_t valueAfter;
    // Loads the window, forces the row of bit to 1 and closes it with the
    // answer given.
    std::function<void(IoDriveFixture&)> forceAndClose;
};

void flexibleForceAndClose(IoDriveFixture& io)
{
    ManualPollTimer timer;
    IoFlexLogic window(io.test.state, io.list, timer, io.forcing);
    window.activeFormName = [] { return QStringLiteral("frmIOflex"); };
    window.Form_Load();
    window.TimerIOflex_Timer();
    window.clickDigForce(3, DigForce::High); // input 2
    window.Form_QueryUnload(false);
}

void fixedForceAndClose(IoDriveFixture& io)
{
    ManualPollTimer timer(1000);
    IoWindowLogic window(io.test.state, io.list, io.access, timer, io.forcing);
    window.Form_Load();
    window.show();
    window.refreshIO();
    window.clickForce(2, DigForce::High);
    window.Form_QueryUnload();
}

const ForcingEndRow kWindows[] = {
    {"flexible", kServoSample, true, "IO_DINFORCEMSK", "IO_DINFORCEVAL", 0x0004, 0, flexibleForceAndClose},
    {"fixed", kFixedIoSample, false, "IO_IOFORCEMASK", "IO_IOFORCEVAL", 0x0004, 0x0004, fixedForceAndClose},
};

TEST(ForcingEnd, OkToTheQuestionEndsTheForcingInTheDriveEachWindowItsWay)
{
    for (const ForcingEndRow& row : kWindows) {
        SCOPED_TRACE(row.window);
        IoDriveFixture io(row.sample, row.flexibleWords);
        io.test.messages.answers = {answer::kOk};
        row.forceAndClose(io);
        ASSERT_EQ(io.test.messages.shown.size(), 1u);
        EXPECT_EQ(io.test.messages.shown[0].text, io.test.state.str(3595));
        // Forced before the answer: both bits were set.
        const std::vector<std::uint32_t> masks = io.writesTo(row.mask);
        ASSERT_FALSE(masks.empty());
        EXPECT_NE(std::find(masks.begin(), masks.end(), row.bit), masks.end());
        EXPECT_EQ(io.object(row.mask), 0u);
        EXPECT_EQ(io.object(row.value), row.valueAfter);
        EXPECT_TRUE(io.test.state.gNoForcing);
        // The drive's words agree: nothing forced.
        io.forcing.learnFromDrive();
        EXPECT_TRUE(io.test.state.gNoForcing);
    }
}

} // namespace
} // namespace qoma::guitest

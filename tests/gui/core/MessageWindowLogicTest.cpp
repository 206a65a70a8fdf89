// The relayed message window's logic without its form: the relay it opens and
// closes, the answers and the keep-alive reads.
#include "core/MessageWindowLogic.h"
#include "core/services/MessageService.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;

// The relay's prompt, title and mode are put into the state before any window logic is built,
// since its constructor takes them from there. The main window's test timer and reads are likewise
// reached through the state.
class MessageWindow : public ::testing::Test {
protected:
    MessageWindow()
    {
        t.state.gMsgRelayPrompt = QStringLiteral("Reset the fault?");
        t.state.gMsgRelayTitle = QStringLiteral("Drive");
        // Mode 1 makes the window a question, as the first test checks.
        t.state.gMsgRelayMode = 1;
    }
    TestState t;
    FakeShell main{t.state};
};

TEST_F(MessageWindow, OpensTheRelayWithThePromptAndHalfTheTestInterval)
{
    struct Case {
        int test, keepAlive;
    };
    // Halving rounds to the even neighbour: 3 gives 1.5 and so 2, while 5 gives 2.5 and also 2.
    for (const Case c : {Case{2000, 1000}, Case{3, 2}, Case{5, 2}, Case{0, 0}}) {
        // The interval has to be set before the logic is built, because the constructor works out
        // the keep-alive from it.
        main.testConectTimer.setInterval(c.test);
        MessageWindowLogic logic(t.state);
        EXPECT_TRUE(t.state.gMsgRelayOpen);
        EXPECT_EQ(logic.state().text, "Reset the fault?");
        EXPECT_EQ(logic.state().title, "Drive");
        EXPECT_TRUE(logic.state().question);
        EXPECT_EQ(logic.keepAliveInterval(), c.keepAlive) << c.test;
        // No connection test, no keep-alive: at 0 it would fire without pause.
        EXPECT_EQ(logic.keepAliveTimer().isActive(), c.keepAlive > 0) << c.test;
    }
    // No answer was given in the loop; the relay is closed by the logic's destructor at the end of
    // each pass.
    EXPECT_FALSE(t.state.gMsgRelayOpen);
}

TEST_F(MessageWindow, EachWayOutAnswersOnceAndClosesTheRelay)
{
    struct Case {
        std::function<void(MessageWindowLogic&)> act;
        int answer;
        int closes;
        int reads; // the closing keep-alive read of an answer
    };
    // No and the close box both answer kCancel. The close box differs in that it neither calls
    // onClose nor makes the closing read.
    const Case cases[] = {
        {[](MessageWindowLogic& l) { l.cmdOk_Click(); }, answer::kOk, 1, 1},
        {[](MessageWindowLogic& l) { l.cmdYes_Click(); }, answer::kYes, 1, 1},
        {[](MessageWindowLogic& l) { l.cmdNo_Click(); }, answer::kCancel, 1, 1},
        {[](MessageWindowLogic& l) { l.closeRequested(); }, answer::kCancel, 0, 0},
    };
    for (const Case& c : cases) {
        main.dummyReads = 0;
        t.state.gMsgRelayAnswer = 0;
        MessageWindowLogic logic(t.state);
        int closes = 0;
        logic.onClose = [&] { ++closes; };
        c.act(logic);
        c.act(logic); // a second click after the end changes nothing
        EXPECT_EQ(t.state.gMsgRelayAnswer, c.answer);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(main.dummyReads, c.reads);
        EXPECT_FALSE(t.state.gMsgRelayOpen);
        EXPECT_FALSE(logic.keepAliveTimer().isActive());
    }
}

TEST_F(MessageWindow, KeepAliveReadsOnlyWhenNothingElseReads)
{
    MessageWindowLogic logic(t.state);
    logic.Timer1_Timer();
    EXPECT_EQ(main.dummyReads, 1);
    main.dummyFuncActive = true;
    logic.Timer1_Timer();
    // Cleared again so that the next tick is held back by gCommBusy alone; the count stays at 1
    // through both.
    main.dummyFuncActive = false;
    t.state.gCommBusy = true;
    logic.Timer1_Timer();
    EXPECT_EQ(main.dummyReads, 1);
}

} // namespace
} // namespace qoma::guitest

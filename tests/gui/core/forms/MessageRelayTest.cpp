// The message relay: plain boxes offline and for the time-out message, the
// program's own message window while connected, with its keep-alive reads,
// its answers and its layout.
#include "core/MessageRelay.h"
#include "core/StringIds.h"
#include "core/forms/Twips.h"
#include "core/forms/frmError.h"
#include "support/Artefacts.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using Util::showMessage;

// Bounds one wait for a timer condition inside an open window. It is half of
// kWindowLimitMilliseconds, so a single failed wait reports its own failure before the window is
// forced shut.
constexpr int kConditionLimitMilliseconds = 10000;

// The shell runs the relayed message window modally, as the main window's
// form does, with a script that acts on it.
class MessageRelay : public testing::Test {
protected:
    // Past this time the fixture rejects the window and sets windowTimedOut, which lets a test
    // tell a scripted end from a forced one.
    static constexpr int kWindowLimitMilliseconds = 20000;

    MessageRelay()
    {
        // Tests start out connected, so showMessage takes the road through the message window; a
        // test for the offline box sets the kind to 0 first.
        t.state.gConnectionKind = 4;
        owner.resize(800, 600);
        // The window lives in this call and exec blocks until it ends, so showMessage can hand
        // back the answer as its return value. Both timers have the window as context object and
        // die with it, which keeps their captured references from outliving it.
        main.onActivateMsgBox = [this] {
            frmError window(t.state, &owner);
            // With zero delay the script is queued and first runs inside exec's event loop, when
            // the window is already shown. Called directly, it would click on a window that is not
            // yet visible.
            QTimer::singleShot(0, &window, [&] {
                if (onMessageWindow) onMessageWindow(window);
            });
            // A script that leaves the window open must not hang the test.
            QTimer::singleShot(kWindowLimitMilliseconds, &window, [&] {
                windowTimedOut = true;
                window.reject();
            });
            window.exec();
        };
    }

    // The order of these members matters: main is built from t.state, so t has to be constructed
    // before it and destroyed after it.
    qoma::guitest::TestState t;
    qoma::guitest::FakeShell main{t.state};
    QWidget owner;
    // Stays set until a test replaces it, so several messages in a row run the same script. If it
    // is empty, the window waits for the time limit.
    std::function<void(frmError&)> onMessageWindow;
    bool windowTimedOut = false;
};

TEST_F(MessageRelay, SuppressedShowsNothingAndAnswersZero)
{
    t.state.gMessagesSuppressed = true;
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Drive fault"), QString(), 1), 0);
    // The first call ran with connection kind 4. Repeating it with 0 shows that suppression wins
    // over both the window and the plain box.
    t.state.gConnectionKind = 0;
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Drive fault"), QString(), 0), 0);
    EXPECT_TRUE(t.messages.shown.empty());
    EXPECT_EQ(main.activations, 0);
}

TEST_F(MessageRelay, OfflineAPlainBoxAnswersOkOrCancelNeverYes)
{
    t.state.gConnectionKind = 0;
    // Two answers are laid out for three calls; the last box has OK alone and is expected to give
    // kOk without one of its own.
    t.messages.answers = {answer::kOk, answer::kCancel};
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Save?"), QStringLiteral("Question"), 1), answer::kOk);
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Save?"), QString(), 1), answer::kCancel);
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Saved"), QString(), 0), answer::kOk);
    ASSERT_EQ(t.messages.shown.size(), 3u);
    EXPECT_EQ(t.messages.shown[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(t.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(t.messages.shown[0].title, "Question");
    // The second call passed an empty title, and the relay puts "ERROR" in its place, as it does
    // for the window.
    EXPECT_EQ(t.messages.shown[1].title, "ERROR");
    EXPECT_EQ(t.messages.shown[2].buttons, MessageButtons::Ok);
    EXPECT_EQ(main.activations, 0);
}

TEST_F(MessageRelay, TimeoutMessageTakesAPlainBoxAndLeavesTheConnectionTest)
{
    // Started here so that the last check means something: the plain box must leave this timer
    // running, whereas the message window pauses it.
    main.TestConectTimer().start();
    // The other arguments are those of an ordinary note, so the text alone marks this message as
    // the time-out and sends it to the plain box although the program is connected.
    EXPECT_EQ(showMessage(t.state, t.state.str(str::kErrorTimeout), QString(), 0), answer::kOk);
    EXPECT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(main.activations, 0);
    EXPECT_TRUE(main.TestConectTimer().isActive());
}

TEST_F(MessageRelay, ConnectedTheWindowAnswersByItsButtons)
{
    struct Case {
        qint32 buttons;
        const char* button;
        int answer;
    };
    // A button argument of 0 offers OK, 1 offers Yes and No. No answers kCancel, so a caller can
    // test for the same refusal as with the offline OK/Cancel box.
    const Case cases[] = {{0, "cmdOk", answer::kOk}, {1, "cmdYes", answer::kYes}, {1, "cmdNo", answer::kCancel}};
    for (const auto& c : cases) {
        onMessageWindow = [&](frmError& window) {
            auto* button = window.findChild<QPushButton*>(QString::fromLatin1(c.button));
            // A failing ASSERT leaves just this lambda, not the test; the window then stays open
            // until the fixture's limit ends it.
            ASSERT_TRUE(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        };
        EXPECT_EQ(showMessage(t.state, QStringLiteral("Continue?"), QStringLiteral("Drive"), c.buttons), c.answer)
            << c.button;
        // The flag has to be down again after each message, otherwise the next one would be
        // refused as nested.
        EXPECT_FALSE(t.state.gMsgRelayOpen);
    }
    EXPECT_EQ(main.activations, 3);
    EXPECT_FALSE(windowTimedOut);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST_F(MessageRelay, EmptyTitleBecomesErrorAndTheWindowShowsPromptAndTitle)
{
    QString caption;
    QString label;
    bool open = false;
    onMessageWindow = [&](frmError& window) {
        // Caption, label and flag are copied while the window exists, because it is destroyed
        // before showMessage returns.
        caption = window.windowTitle();
        label = window.Label1->text();
        open = t.state.gMsgRelayOpen;
        QTest::mouseClick(window.cmdOk, Qt::LeftButton);
    };
    showMessage(t.state, QStringLiteral("Limit switch reached"), QString(), 0);
    EXPECT_EQ(caption, "ERROR");
    EXPECT_EQ(label, "Limit switch reached");
    EXPECT_TRUE(open);
    EXPECT_EQ(Util::getRelayTitle(t.state), "ERROR");
    EXPECT_EQ(Util::getRelayPrompt(t.state), "Limit switch reached");
}

TEST_F(MessageRelay, CloseBoxAnswersCancelEscapeNothing)
{
    t.state.gMsgRelayAnswer = answer::kYes; // left from an earlier message
    // Closing must write its own answer: were the stale kYes left standing, a dismissed question
    // would count as confirmed.
    onMessageWindow = [](frmError& window) { window.close(); };
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Continue?"), QString(), 1), answer::kCancel);
    // Escape is no way out: the window waits on for its button.
    bool openAfterEscape = false;
    onMessageWindow = [&](frmError& window) {
        QTest::keyClick(&window, Qt::Key_Escape);
        openAfterEscape = window.isVisible() && t.state.gMsgRelayOpen;
        QTest::mouseClick(window.cmdOk, Qt::LeftButton);
    };
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Note"), QString(), 0), answer::kOk);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_FALSE(t.state.gMsgRelayOpen);
    EXPECT_FALSE(windowTimedOut);
}

TEST_F(MessageRelay, MessageWhileTheWindowIsOpenShowsNothingAndAnswersZero)
{
    // Both start at -1, a value no refused call gives, so the later checks for 0 also prove that
    // the nested calls ran.
    int nestedNote = -1;
    int nestedQuestion = -1;
    QString label;
    onMessageWindow = [&](frmError& window) {
        nestedNote = showMessage(t.state, QStringLiteral("Second message"), QString(), 0);
        nestedQuestion = showMessage(t.state, QStringLiteral("Third, a question"), QString(), 1);
        label = window.Label1->text();
        QTest::mouseClick(window.cmdYes, Qt::LeftButton);
    };
    EXPECT_EQ(showMessage(t.state, QStringLiteral("First message"), QString(), 1), answer::kYes);
    // Refused calls answer 0: no caller takes it for a confirmation.
    EXPECT_EQ(nestedNote, 0);
    EXPECT_EQ(nestedQuestion, 0);
    EXPECT_EQ(label, "First message");
    EXPECT_EQ(main.activations, 1);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST_F(MessageRelay, TimeoutWhileTheWindowIsOpenStillShowsAPlainBox)
{
    onMessageWindow = [&](frmError& window) {
        // The time-out is exempt from the refusal that other messages meet while the window is
        // open, since its plain box does not need the window.
        showMessage(t.state, t.state.str(str::kErrorTimeout), QString(), 0);
        QTest::mouseClick(window.cmdOk, Qt::LeftButton);
    };
    showMessage(t.state, QStringLiteral("First"), QString(), 0);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].text, "ERROR: Timeout");
}

TEST_F(MessageRelay, ConnectionTestPausesWhileTheWindowIsOpenAndRunsAfter)
{
    // Starts as true so that the check for false fails if the script never ran.
    bool activeDuring = true;
    onMessageWindow = [&](frmError& window) {
        activeDuring = main.TestConectTimer().isActive();
        QTest::mouseClick(window.cmdOk, Qt::LeftButton);
    };
    showMessage(t.state, QStringLiteral("x"), QString(), 0);
    EXPECT_FALSE(activeDuring);
    EXPECT_TRUE(main.TestConectTimer().isActive());
}

TEST_F(MessageRelay, KeepAliveRunsTheConnectionTestAtHalfItsInterval)
{
    struct Case {
        int test;
        int window;
    };
    // Halves are rounded to the even neighbour: 1001 gives 500.5 and becomes 500, 1003 gives 501.5
    // and becomes 502. An interval of 0 stays 0.
    for (const Case c : {Case{2000, 1000}, Case{1001, 500}, Case{1003, 502}, Case{0, 0}}) {
        main.TestConectTimer().setInterval(c.test);
        int interval = -1;
        onMessageWindow = [&](frmError& window) {
            interval = window.logic().keepAliveTimer().interval();
            QTest::mouseClick(window.cmdOk, Qt::LeftButton);
        };
        showMessage(t.state, QStringLiteral("x"), QString(), 0);
        EXPECT_EQ(interval, c.window) << c.test;
    }
}

TEST_F(MessageRelay, KeepAliveReadsWhileOpenUnlessBusy)
{
    // Half of 40 makes the window's timer tick every 20 ms, so three reads come quickly.
    main.TestConectTimer().setInterval(40);
    int readsWhileOpen = 0;
    int readsWhileBusy = 0;
    onMessageWindow = [&](frmError& window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return main.dummyReads >= 3; }, kConditionLimitMilliseconds));
        readsWhileOpen = main.dummyReads;
        t.state.gCommBusy = true;
        // Cleared because an active test also holds reads back; now gCommBusy alone can be the
        // cause.
        main.dummyFuncActive = false;
        const int before = main.dummyReads;
        QSignalSpy ticks(&window.logic().keepAliveTimer(), &QTimer::timeout);
        // Waits for a real tick under the busy flag. Without it, a count of zero reads would prove
        // nothing.
        EXPECT_TRUE(ticks.wait(kConditionLimitMilliseconds));
        readsWhileBusy = main.dummyReads - before;
        t.state.gCommBusy = false;
        QTest::mouseClick(window.cmdOk, Qt::LeftButton);
    };
    showMessage(t.state, QStringLiteral("x"), QString(), 0);
    EXPECT_GE(readsWhileOpen, 3);
    EXPECT_EQ(readsWhileBusy, 0);
}

TEST_F(MessageRelay, ButtonDoesOneKeepAliveReadUnlessATestRuns)
{
    // The window's timer would first tick after 500,000 ms, far beyond the window limit, so the
    // one read counted must come from the button.
    main.TestConectTimer().setInterval(1'000'000);
    onMessageWindow = [](frmError& window) { QTest::mouseClick(window.cmdOk, Qt::LeftButton); };
    showMessage(t.state, QStringLiteral("x"), QString(), 0);
    EXPECT_EQ(main.dummyReads, 1);
    main.dummyFuncActive = true;
    showMessage(t.state, QStringLiteral("x"), QString(), 0);
    // Still 1 after the second message: with dummyFuncActive set, the click adds no read.
    EXPECT_EQ(main.dummyReads, 1);
}

TEST(MessageWindowLayout, ShortPromptTakesTheButtonsWidth)
{
    const int L = frmError::kLabelLeft;
    const int W = frmError::kButtonWidth;
    const auto single = frmError::layoutFor(QSize(300, 195), 0);
    // The width is three label margins plus the wider of prompt and button row. Here the button is
    // wider than the prompt's 300.
    EXPECT_EQ(single.window.width(), 3 * L + W);
    EXPECT_EQ(single.ok.x(), (3 * L + W - W) / 2);
    const auto pair = frmError::layoutFor(QSize(300, 195), 1);
    // Two buttons and the gap of 60 between them form the row, which again outweighs the prompt.
    EXPECT_EQ(pair.window.width(), 3 * L + 2 * W + 60);
    EXPECT_EQ(pair.no.x() - pair.yes.x(), W + 60);
    EXPECT_EQ(pair.yes.y(), 2 * frmError::kLabelTop + 195);
    EXPECT_EQ(pair.window.height(), 195 + frmError::kButtonHeight + 3 * frmError::kLabelTop + 405);
    const auto wide = frmError::layoutFor(QSize(6000, 400), 1);
    EXPECT_EQ(wide.window.width(), 3 * L + 6000);
    // At 6000 the prompt sets the width, and the button pair is centred by halving what the row
    // leaves over.
    EXPECT_EQ(wide.yes.x(), (3 * L + 6000 - 2 * W - 60) / 2);
}

TEST_F(MessageRelay, WindowRendersForReview)
{
    onMessageWindow = [&](frmError& window) {
        // The layout is reckoned in twips while the widget is sized in pixels, so the two compare
        // only after conversion.
        EXPECT_EQ(window.width(), twipsToPixels(window.currentLayout().window.width()));
        EXPECT_TRUE(window.cmdYes->isDefault());
        EXPECT_EQ(window.cmdYes->nextInFocusChain(), window.cmdNo);
        EXPECT_FALSE(qoma::guitest::saveArtefact(window, QStringLiteral("frmError-question")).isEmpty());
        QTest::mouseClick(window.cmdNo, Qt::LeftButton);
    };
    showMessage(t.state, QStringLiteral("The drive reports a following error.\nDo you want to reset the fault now?"),
                QStringLiteral("Drive fault"), 1);
    onMessageWindow = [&](frmError& window) {
        EXPECT_EQ(window.width(), twipsToPixels(3 * frmError::kLabelLeft + frmError::kButtonWidth));
        EXPECT_FALSE(qoma::guitest::saveArtefact(window, QStringLiteral("frmError-short")).isEmpty());
        // Return goes to the window, not to a button, so the kOk below shows that OK is the
        // default button of a plain note.
        QTest::keyClick(&window, Qt::Key_Return);
    };
    EXPECT_EQ(showMessage(t.state, QStringLiteral("Done"), QString(), 0), answer::kOk);
}

} // namespace

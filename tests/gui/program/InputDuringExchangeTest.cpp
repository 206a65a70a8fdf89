// The user's input while an exchange on the program's own ASCII link waits
// for a slow or silent drive, given as the window system gives it (queued,
// not sent at once): a click on Disconnect in the toolbar. Without a box the
// click comes as soon as the exchange is over. With the exchange's time-out
// question, a real message box answered by a key the user gives the box, the
// box gets its key, and the click, given to the main window before the box
// blocked it, reaches the main window after the exchange.
#include "AsciiProgram.h"

#include "link/Schicht2ser.h"
#include "qoma/sim/FaultSwitches.h"

#include <qpa/qwindowsysteminterface.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>

namespace qoma::guitest {
namespace {

using namespace gui;
using Queued = QWindowSystemInterface::AsynchronousDelivery;

// A click as the window system queues it, for the window's next round.
void queueClick(QWidget& target)
{
    QWidget* top = target.window();
    const QPointF local = target.mapTo(top, target.rect().center());
    const QPointF global = top->mapToGlobal(local);
    QWindow* window = top->windowHandle();
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease);
}

// The pointer moved onto the middle of a window, as the window system queues it.
void queuePointerMove(QWidget& top)
{
    const QPointF local = QRectF(top.rect()).center();
    QWindowSystemInterface::handleMouseEvent<Queued>(top.windowHandle(), local, top.mapToGlobal(local), Qt::NoButton,
                                                     Qt::NoButton, QEvent::MouseMove);
}

void queueKey(QWidget& top, int key)
{
    QWindow* window = top.windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier);
}

// Real message boxes, each answered by the Escape key the user gives it
// once it is open; a box the key does not close is closed at a bound and
// counted.
class KeyAnsweredBoxes : public MessageService {
public:
    int show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons) override
    {
        shown.push_back({icon, title, text, buttons});
        QTimer answering;
        answering.setInterval(5);
        bool keyGiven = false;
        const QDeadlineTimer deadline(kBoundMilliseconds);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!keyGiven && box->windowHandle() && box->isVisible()) {
                if (pointerToBox) queuePointerMove(*box);
                queueKey(*box, Qt::Key_Escape);
                keyGiven = true;
                if (whileOpen) whileOpen();
            } else if (deadline.hasExpired()) {
                ++notAnswered;
                box->reject();
            }
        });
        answering.start();
        return QtMessageService([this] { return owner ? owner() : nullptr; }).show(icon, title, text, buttons);
    }

    std::function<QWidget*()> owner;
    // The user moves the pointer onto each box before giving it the key.
    bool pointerToBox = false;
    // Runs once the key is given to each box.
    std::function<void()> whileOpen;
    std::vector<ShownMessage> shown;
    // Boxes that the user's key did not reach.
    int notAnswered = 0;

private:
    static constexpr int kBoundMilliseconds = 5000;
};

class InputDuringExchange : public AsciiProgramWith<KeyAnsweredBoxes>, public ::testing::Test {
protected:
    // Connects, shows the main window and gives its Disconnect button.
    QWidget& disconnectButton()
    {
        main = &connect();
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
        frmMain& form = *program.mainForm();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* disconnect = form.findChild<QAction*>(QStringLiteral("tbDisconnect"));
        QWidget* button = form.findChild<QToolBar*>(QStringLiteral("tbToolBar"))->widgetForAction(disconnect);
        EXPECT_TRUE(button->isEnabled());
        boxes.shown.clear();
        return *button;
    }

    // Rounds of the event loop, not time: the click waits for nothing else.
    bool offlineWithinRounds()
    {
        for (int round = 0; round < 10 && test.state.gConnectionKind != connectionkind::kOffline; ++round)
            QCoreApplication::processEvents();
        return test.state.gConnectionKind == connectionkind::kOffline;
    }

    // Each answer comes late by `late`; the link waits `timeOut` for it.
    void answerLate(std::chrono::milliseconds timeOut, std::chrono::milliseconds late)
    {
        program.schicht2ser().answerTimeout = timeOut;
        sim::FaultSwitches faults;
        faults.lateAnswer = late;
        drive.setFaults(faults);
    }

    MainWindowLogic* main = nullptr;
};

// The click given while one read waits for a slow answer comes once the read
// is over, though nothing else wakes the event loop then.
TEST_F(InputDuringExchange, AClickWhileTheDriveIsSlowComesAtOnceAfterTheExchange)
{
    QWidget& button = disconnectButton();
    answerLate(std::chrono::milliseconds(1000), std::chrono::milliseconds(100));
    queueClick(button);
    EXPECT_FALSE(program.link().readObject(28, 2, QString()).isEmpty());

    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(offlineWithinRounds()) << "the click on Disconnect waits after the exchange";
}

TEST_F(InputDuringExchange, AClickOnDisconnectWhileTheDriveIsSilentArrivesAfterTheExchange)
{
    QWidget& button = disconnectButton();

    // The drive answers, but only after the time-out question has come
    // (the user answers No, and waits on); then at once again.
    answerLate(std::chrono::milliseconds(100), std::chrono::milliseconds(400));
    boxes.whileOpen = [this] { drive.setFaults({}); };
    // The click is in the window system's queue while the exchange waits: it
    // is given now and the exchange starts before any event is taken (a timer
    // that gave it inside the exchange could fire only inside the box's own
    // loop, where the window system drops input for a blocked window).
    queueClick(button);
    main->StatusAktualisieren();

    ASSERT_FALSE(boxes.shown.empty());
    for (const ShownMessage& box : boxes.shown)
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Timeout after"))) << box.text.toStdString();
    EXPECT_EQ(boxes.notAnswered, 0) << "the key given to the box did not reach it";
    // The exchange got its answer: the link is up until the click comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; }, 5000))
        << "the click on Disconnect was lost";
    for (const QString& text : shownTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Timeout after"))) << text.toStdString();
}

// The same while the user moves the pointer onto the box: the window
// system moves its pointer's points with it, and the click held for the
// main window still comes where it was given, on Disconnect.
TEST_F(InputDuringExchange, AClickHeldUnderABoxComesWhereItWasGivenThoughThePointerMovedOn)
{
    QWidget& button = disconnectButton();
    answerLate(std::chrono::milliseconds(100), std::chrono::milliseconds(400));
    boxes.pointerToBox = true;
    boxes.whileOpen = [this] { drive.setFaults({}); };
    queueClick(button);
    main->StatusAktualisieren();

    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.notAnswered, 0) << "the key given to the box did not reach it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return test.state.gConnectionKind == connectionkind::kOffline; }, 5000))
        << "the click on Disconnect was lost";
}

} // namespace
} // namespace qoma::guitest

// The user's input while an exchange runs: the pump leaves it for after the
// exchange, in order; a box's own loop inside the exchange still gets its
// input, and leaves the input for the windows it blocks for after the
// exchange; other events run as ever.
#include "core/UserInputWaits.h"
#include "core/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using qoma::gui::Util::BoxInput;
using qoma::gui::Util::letEventsRun;
using qoma::gui::Util::UserInputWaits;
using qoma::gui::Util::waitMilliseconds;

// Counts what it receives, in order.
class Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::User) {
            received.push_back(e->type());
            return true;
        }
        return QObject::event(e);
    }
    std::vector<QEvent::Type> received;
};

void post(QObject& to, QEvent::Type type)
{
    QCoreApplication::postEvent(&to, new QEvent(type));
}

TEST(UserInputWaits, InputWaitsForTheExchangeAndComesInOrder)
{
    Receiver window;
    std::optional<UserInputWaits> exchange(std::in_place);
    post(window, QEvent::MouseButtonPress);
    post(window, QEvent::User);
    post(window, QEvent::KeyPress);
    letEventsRun();
    waitMilliseconds(5);
    // Other events run while the exchange waits.
    EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::User});
    exchange.reset();
    letEventsRun();
    const std::vector<QEvent::Type> after{QEvent::User, QEvent::MouseButtonPress, QEvent::KeyPress};
    EXPECT_EQ(window.received, after);
}

// The timed wait runs its own loop, one level deeper: it holds the input
// as the plain pump does.
TEST(UserInputWaits, TheTimedWaitHoldsInputLikeThePlainPump)
{
    Receiver window;
    std::optional<UserInputWaits> exchange(std::in_place);
    post(window, QEvent::KeyPress);
    post(window, QEvent::User);
    post(window, QEvent::MouseButtonPress);
    waitMilliseconds(5);
    EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::User});
    exchange.reset();
    // What was held is posted again; one pass of the loop delivers it (a
    // short timed wait may end before its first pass on a loaded machine).
    letEventsRun();
    const std::vector<QEvent::Type> after{QEvent::User, QEvent::KeyPress, QEvent::MouseButtonPress};
    EXPECT_EQ(window.received, after);
}

TEST(UserInputWaits, WithoutAnExchangeInputComesAtOnce)
{
    Receiver window;
    post(window, QEvent::KeyPress);
    letEventsRun();
    EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::KeyPress});
}

TEST(UserInputWaits, ABoxInsideTheExchangeGetsItsInput)
{
    Receiver box;
    std::vector<QEvent::Type> seenInTheBox;
    UserInputWaits exchange;
    // A box shown by an event the exchange's wait handles: its own loop runs
    // until its input has come.
    QTimer::singleShot(0, [&] {
        QEventLoop loop;
        post(box, QEvent::KeyPress);
        QTimer::singleShot(0, &loop, [&] {
            seenInTheBox = box.received;
            loop.quit();
        });
        loop.exec();
    });
    waitMilliseconds(20);
    EXPECT_EQ(seenInTheBox, std::vector<QEvent::Type>{QEvent::KeyPress});
}

// A box as the message service shows it: the user's input for the box comes
// while it is open. Gives what the other receiver had got by then.
std::vector<QEvent::Type> showBox(Receiver& box, const Receiver& other)
{
    std::vector<QEvent::Type> otherMeanwhile;
    const BoxInput aside;
    QEventLoop loop;
    post(box, QEvent::KeyPress);
    QTimer::singleShot(0, &loop, [&] {
        otherMeanwhile = other.received;
        loop.quit();
    });
    loop.exec();
    return otherMeanwhile;
}

// A box shown by the exchange (its time-out question) with input waiting
// for the window it blocks: the box gets its own input, the window gets
// its input after the exchange, in order.
TEST(UserInputWaits, ABoxInsideTheExchangeLeavesTheWindowsInputForAfterIt)
{
    Receiver window;
    Receiver box;
    std::optional<UserInputWaits> exchange(std::in_place);
    post(window, QEvent::MouseButtonPress);
    letEventsRun();
    post(window, QEvent::KeyPress);
    EXPECT_TRUE(showBox(box, window).empty());
    EXPECT_EQ(box.received, std::vector<QEvent::Type>{QEvent::KeyPress});
    letEventsRun();
    EXPECT_TRUE(window.received.empty());
    exchange.reset();
    letEventsRun();
    const std::vector<QEvent::Type> after{QEvent::MouseButtonPress, QEvent::KeyPress};
    EXPECT_EQ(window.received, after);
}

// The exchange has ended and given its held input back, and a box comes
// before the event loop runs again (the link lost): the input comes after
// the box.
TEST(UserInputWaits, ABoxRightAfterTheExchangeLeavesItsInputForAfterTheBox)
{
    Receiver window;
    Receiver box;
    {
        const UserInputWaits exchange;
        post(window, QEvent::KeyPress);
        letEventsRun();
    }
    EXPECT_TRUE(showBox(box, window).empty());
    EXPECT_EQ(box.received, std::vector<QEvent::Type>{QEvent::KeyPress});
    letEventsRun();
    EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::KeyPress});
}

} // namespace

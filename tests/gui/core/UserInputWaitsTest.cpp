// The user's input while an exchange runs: the pump leaves it for after the
// exchange, in order; a box's own loop inside the exchange still gets its
// input; other events run as ever.
#include "core/UserInputWaits.h"
#include "core/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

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

} // namespace

// The user's input while an exchange runs: the pump leaves it for after the
// exchange, in order; a box's own loop inside the exchange still gets its
// input, and leaves the input for the windows it blocks for after the
// exchange; other events run as ever.
#include "core/UserInputWaits.h"
#include "core/forms/DetachedInput.h"
#include "core/Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <private/qeventpoint_p.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qoma::gui::detachedInputCopy;
using qoma::gui::Util::BoxInput;
using qoma::gui::Util::setHeldInputCopier;
using qoma::gui::Util::letEventsRun;
using qoma::gui::Util::UserInputWaits;
using qoma::gui::Util::waitLettingEventsRun;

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
    waitLettingEventsRun(5);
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
    // A clock that lets the wait make exactly one pass of its loop: on a
    // loaded machine a real 5 ms may be over before the first pass.
    int reading = 0;
    waitLettingEventsRun(5, [&reading]() -> qint64 { return ++reading <= 2 ? 0 : 1000; });
    EXPECT_EQ(window.received, std::vector<QEvent::Type>{QEvent::User});
    exchange.reset();
    // What was held is posted again; one pass of the loop delivers it.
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
    waitLettingEventsRun(20);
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

// The values of an input event as a receiver sees them.
QString describe(const QEvent& e)
{
    QString text = QString::number(e.type());
    const auto add = [&](const QPointF& p) { text += QStringLiteral(" (%1,%2)").arg(p.x()).arg(p.y()); };
    if (const auto* input = dynamic_cast<const QInputEvent*>(&e))
        text += QStringLiteral(" mods %1 at %2").arg(input->modifiers().toInt()).arg(input->timestamp());
    if (const auto* pointer = dynamic_cast<const QPointerEvent*>(&e)) {
        for (const QEventPoint& point : pointer->points()) {
            add(point.position());
            add(point.scenePosition());
            add(point.globalPosition());
        }
    }
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&e))
        text += QStringLiteral(" button %1 buttons %2").arg(mouse->button()).arg(mouse->buttons().toInt());
    if (const auto* wheel = dynamic_cast<const QWheelEvent*>(&e))
        text += QStringLiteral(" angle %1,%2").arg(wheel->angleDelta().x()).arg(wheel->angleDelta().y());
    if (const auto* key = dynamic_cast<const QKeyEvent*>(&e))
        text += QStringLiteral(" key %1 '%2' repeat %3").arg(key->key()).arg(key->text()).arg(key->isAutoRepeat());
    return text;
}

// Keeps the values of each input event it receives.
class InputReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (!dynamic_cast<QInputEvent*>(e)) return QObject::event(e);
        received.push_back(describe(*e));
        return true;
    }
    std::vector<QString> received;
};

// Input held through an exchange comes with the values it was given with,
// though the window system moves on its device's points (which a pointer
// event shares) with the input that follows: the pointer moved elsewhere.
TEST(UserInputWaits, HeldInputKeepsTheValuesItWasGivenWith)
{
    // The copier the program sets where it is built.
    setHeldInputCopier(detachedInputCopy);
    const auto unset = qScopeGuard([] { setHeldInputCopier(nullptr); });
    // Devices of the test's own, gone before the application is.
    QPointingDevice mouseDevice(QStringLiteral("mouse"), 8, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    QPointingDevice touchDevice(QStringLiteral("touch"), 7, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger,
                                QInputDevice::Capability::Position | QInputDevice::Capability::Area, 2, 0);
    const auto mouse = [&mouseDevice]() { return &mouseDevice; };
    const auto touchScreen = [&touchDevice]() { return &touchDevice; };
    struct Kind {
        const char* name;
        std::function<QInputEvent*()> make;
    };
    const QPointF local(139, 13);
    const QPointF scene(150, 50);
    const QPointF global(150, 70);
    const std::vector<Kind> kinds = {
        {"mouse press",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton,
                                    Qt::ShiftModifier, mouse());
         }},
        {"mouse release",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier, mouse());
         }},
        {"wheel",
         [&] {
             return new QWheelEvent(local, global, QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                                    Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, mouse());
         }},
        {"touch",
         [&] {
             const QList<QEventPoint> points{QEventPoint(3, QEventPoint::State::Pressed, scene, global)};
             return new QTouchEvent(QEvent::TouchBegin, touchScreen(), Qt::NoModifier, points);
         }},
        {"key",
         [&] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, 38, 97, 0, QStringLiteral("a"), true); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        InputReceiver window;
        QInputEvent* event = kind.make();
        event->setTimestamp(4711);
        const QString given = describe(*event);
        // The window system's own handle on the event's points.
        QList<QEventPoint> devicePoints;
        if (const auto* pointer = dynamic_cast<const QPointerEvent*>(event)) devicePoints = pointer->points();
        {
            const UserInputWaits exchange;
            QCoreApplication::postEvent(&window, event);
            letEventsRun();
            EXPECT_TRUE(window.received.empty());
            // The pointer moves on while the input waits: the device's next
            // event, and the window system's own handle on its points.
            const QMouseEvent next(QEvent::MouseMove, QPointF(139, -37), QPointF(150, 0), QPointF(150, 20),
                                   Qt::NoButton, Qt::NoButton, Qt::NoModifier, mouse());
            for (QEventPoint& point : devicePoints) {
                QMutableEventPoint::setPosition(point, QPointF(139, -37));
                QMutableEventPoint::setScenePosition(point, QPointF(150, 0));
                QMutableEventPoint::setGlobalPosition(point, QPointF(150, 20));
            }
        }
        letEventsRun();
        EXPECT_EQ(window.received, std::vector<QString>{given});
    }
}

} // namespace

#include "core/UserInputWaits.h"

#include "core/Wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qoma::gui::Util {

struct HeldInput {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

HeldInputCopier& heldInputCopier()
{
    static HeldInputCopier copier;
    return copier;
}

std::unique_ptr<QEvent> detachedCopy(const QEvent* event)
{
    if (const HeldInputCopier& copier = heldInputCopier()) return copier(*event);
    return std::unique_ptr<QEvent>(event->clone());
}

// Takes posted input aside while the pump of a running exchange dispatches
// (not inside a modal box's own loop, which runs deeper), and all input
// while a box takes aside what waits for the windows it blocks.
class InputHolder : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isUserInput(event->type())) return false;
        // Input given back once more is on its way.
        const bool givenBack = givenBack_.erase(event) > 0;
        if (drainTo) {
            drainTo->push_back({receiver, detachedCopy(event)});
            return true;
        }
        // The window system's input stays in its queue at the pump (given
        // back, a copy of it comes posted).
        if (pumpLevel < 0 || (event->spontaneous() && !givenBack)) return false;
        if (QThread::currentThread()->loopLevel() != pumpLevel) return false;
        held.push_back({receiver, detachedCopy(event)});
        return true;
    }

    // Posts the input again, in order.
    void giveBack(std::vector<HeldInput>& input)
    {
        std::vector<HeldInput> taken = std::move(input);
        input.clear();
        for (HeldInput& entry : taken) {
            if (!entry.receiver) continue;
            givenBack_.insert(entry.event.get());
            QCoreApplication::postEvent(entry.receiver, entry.event.release());
        }
    }

    // Lets every event waiting run, taking the user's input into `to`.
    void drain(std::vector<HeldInput>& to)
    {
        std::vector<HeldInput>* const before = drainTo;
        drainTo = &to;
        letAllEventsRun();
        drainTo = before;
        // Every posted event has been delivered: one not seen went with its receiver.
        givenBack_.clear();
    }

    bool inputOnItsWay() const { return !givenBack_.empty(); }

    int exchanges = 0;
    int pumpLevel = -1;
    std::vector<HeldInput> held;
    std::vector<HeldInput>* drainTo = nullptr;

private:
    // Compared by address only, never followed.
    std::unordered_set<const QEvent*> givenBack_;
};

InputHolder& holder()
{
    static QPointer<InputHolder> h;
    // Without an application there is no event to hold.
    static InputHolder standalone;
    if (!h) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return standalone;
        // Ends with the application, whose filter it is.
        h = new InputHolder;
        h->setParent(app);
        app->installEventFilter(h);
    }
    return *h;
}

} // namespace

UserInputWaits::UserInputWaits()
{
    ++holder().exchanges;
}

UserInputWaits::~UserInputWaits()
{
    InputHolder& h = holder();
    if (--h.exchanges > 0) return;
    // The last exchange has ended: what the user did meanwhile comes now, in order.
    h.giveBack(h.held);
    // The window system's input its pump left waiting raised its one wake-up
    // already: without a new one glib's dispatcher would not look at it until
    // something else wakes the loop.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void setHeldInputCopier(HeldInputCopier copier)
{
    heldInputCopier() = std::move(copier);
}

bool UserInputWaits::active()
{
    return holder().exchanges > 0;
}

PumpStep::PumpStep(int loopLevel) : previousLevel_(holder().pumpLevel)
{
    holder().pumpLevel = UserInputWaits::active() ? loopLevel : -1;
}

PumpStep::~PumpStep()
{
    holder().pumpLevel = previousLevel_;
}

QEventLoop::ProcessEventsFlags PumpStep::flags() const
{
    return holder().pumpLevel >= 0 ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

BoxInput::BoxInput()
{
    InputHolder& h = holder();
    // Inside an exchange the input comes after it, with what it held
    // already; else after the box.
    if (h.exchanges > 0)
        h.drain(h.held);
    else if (h.inputOnItsWay())
        h.drain(own_);
}

BoxInput::~BoxInput()
{
    holder().giveBack(own_);
}

} // namespace qoma::gui::Util

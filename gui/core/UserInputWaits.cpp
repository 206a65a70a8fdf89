#include "core/UserInputWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <memory>
#include <utility>
#include <vector>

namespace qoma::gui::Util {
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

struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

// Takes posted input aside while the pump of a running exchange dispatches
// (not inside a modal box's own loop, which runs deeper).
class InputHolder : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (pumpLevel < 0 || event->spontaneous() || !isUserInput(event->type())) return false;
        if (QThread::currentThread()->loopLevel() != pumpLevel) return false;
        held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

    int exchanges = 0;
    int pumpLevel = -1;
    std::vector<Held> held;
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
    std::vector<Held> held = std::move(h.held);
    h.held.clear();
    for (Held& entry : held)
        if (entry.receiver) QCoreApplication::postEvent(entry.receiver, entry.event.release());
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

} // namespace qoma::gui::Util

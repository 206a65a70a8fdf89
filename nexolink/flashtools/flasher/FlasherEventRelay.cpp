/*
 * Carries events from the facade and the flash processes to the flasher on the thread that created
 * the relay. handleEvent may run on another thread; queue() then stores the event and posts a
 * message to the relay's window, whose handler calls deliverPending(). The mutex guards the queue,
 * the process list and the delivery function, and sinks are called without it. retire() ends all
 * this: an empty deliver_ marks a relay that drops whatever still arrives.
 */
#include "flashtools/flasher/FlasherEventRelay.h"

#include <algorithm>

namespace Nexolink {

using corvane::EventDispatcherListener;
using corvane::FlasherChangeEvent;
using corvane::FlashExceptionEvent;
using corvane::FlashProcessEvent;

namespace {

std::mutex& retiredMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<FlasherEventRelay>>& retiredRelays()
{
    static std::vector<std::shared_ptr<FlasherEventRelay>> relays;
    return relays;
}

} // namespace

// Has to run on the thread that is to deliver, since owner_ and the window belong to it. The
// handle is kept apart from window_, so that queue() can post with it from other threads.
FlasherEventRelay::FlasherEventRelay(Deliver deliver)
    : owner_(std::this_thread::get_id()),
      window_(std::make_unique<qoma::com::MessageWindow>([this](UINT, WPARAM, LPARAM) { deliverPending(); })),
      windowHandle_(window_->handle()),
      deliver_(std::move(deliver))
{}

FlasherEventRelay::~FlasherEventRelay() = default;

void FlasherEventRelay::listenTo(FlasherFacade& facade)
{
    facade.attach(static_cast<EventDispatcherListener<FlasherChangeEvent>*>(this));
}

void FlasherEventRelay::listenTo(const std::shared_ptr<FlashProcess>& process)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!deliver_) return;
        // The same process may come back for a second run, so it is listed once.
        const bool known = std::any_of(processes_.begin(), processes_.end(),
                                       [&](const std::weak_ptr<FlashProcess>& p) { return p.lock() == process; });
        if (!known) processes_.push_back(process);
    }
    process->attach(static_cast<EventDispatcherListener<FlashProcessEvent>*>(this));
    process->attach(static_cast<EventDispatcherListener<FlashExceptionEvent>*>(this));
}

std::optional<FlashProcessEvent> FlasherEventRelay::lastProgressEvent() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastProgress_;
}

void FlasherEventRelay::handleEvent(FlashProcessEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!deliver_) return;
        // Recorded before queueing, so the last state is right even if queue() drops the event.
        lastProgress_ = event;
    }
    queue(event, event.reason == FlashProcessEvent::MINOR_STEPS_CHANGED);
}

void FlasherEventRelay::handleEvent(FlashExceptionEvent& event)
{
    queue(event, false);
}

void FlasherEventRelay::handleEvent(FlasherChangeEvent& event)
{
    queue(event, false);
}

void FlasherEventRelay::queue(Event event, bool onlyMinorSteps)
{
    // One wake message serves a whole batch: wakePosted_ stays set until delivery begins, so ten
    // quick events from a worker post one message.
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!deliver_) return;
        // Only minor steps give way when the queue is full; a state or end change is queued beyond
        // the limit.
        if (onlyMinorSteps && pending_.size() >= kMaxPendingEvents) return;
        pending_.push_back(std::move(event));
        // The owner thread delivers at the end of the flasher call that raised the event.
        if (std::this_thread::get_id() != owner_ && !wakePosted_) wake = wakePosted_ = true;
    }
    if (wake) qoma::com::postMessage(windowHandle_, kDeliverMessage, 0, 0);
}

void FlasherEventRelay::deliverPending()
{
    for (;;) {
        Deliver deliver;
        std::optional<Event> next;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wakePosted_ = false;
            if (!deliver_ || pending_.empty()) return;
            // The copy keeps the function alive if a sink's call leads to retire(), which clears
            // deliver_.
            deliver = deliver_;
            next.emplace(std::move(pending_.front()));
            pending_.pop_front();
        }
        // Without the lock: a sink may call the flasher, which queues and delivers again.
        deliver(*next);
    }
}

bool FlasherEventRelay::processesGone() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::all_of(processes_.begin(), processes_.end(),
                       [](const std::weak_ptr<FlashProcess>& p) { return p.expired(); });
}

void FlasherEventRelay::retire(const std::shared_ptr<FlasherEventRelay>& relay, FlasherFacade& facade)
{
    facade.detach(static_cast<EventDispatcherListener<FlasherChangeEvent>*>(relay.get()));
    // Filled under the lock and used after it, so no process is called with the mutex held.
    std::vector<std::weak_ptr<FlashProcess>> processes;
    {
        std::lock_guard<std::mutex> lock(relay->mutex_);
        relay->deliver_ = nullptr;
        relay->pending_.clear();
        processes = relay->processes_;
    }
    for (const std::weak_ptr<FlashProcess>& weak : processes) {
        if (std::shared_ptr<FlashProcess> process = weak.lock()) {
            process->detach(static_cast<EventDispatcherListener<FlashProcessEvent>*>(relay.get()));
            process->detach(static_cast<EventDispatcherListener<FlashExceptionEvent>*>(relay.get()));
        }
    }
    // Destroying the window ends the wake messages; Windows lets only the creating thread do this.
    relay->window_.reset();
    // A notification that took the relay before the detach may still call
    // it: it finds no delivery, but the relay must outlive it.
    std::lock_guard<std::mutex> lock(retiredMutex());
    auto& retired = retiredRelays();
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [](const std::shared_ptr<FlasherEventRelay>& r) { return r->processesGone(); }),
                  retired.end());
    // No living process means no late notification from one, so the relay need not be kept.
    if (!relay->processesGone()) retired.push_back(relay);
}

} // namespace Nexolink

#pragma once
// Carries a flasher's events into the apartment of the thread that made the
// flasher. It listens to the flasher's facade and to every flash process the
// flasher started; each event is queued in order, and the owner thread
// delivers the queue when it pumps its apartment or when a flasher method
// that raised events returns. So sinks run on the client's thread, one event
// at a time, and the flash worker never waits for a client.
//
// A flash process may still be inside a notification of the relay when the
// flasher goes: retire() detaches it everywhere, stops all delivery and keeps
// the relay alive until every process it listened to is gone.

#include "flashtools/FlashProcess.h"
#include "flashtools/FlashProcessEvents.h"
#include "flashtools/flasher/FlasherChangeEvent.h"
#include "flashtools/flasher/FlasherFacade.h"

#include "com/Apartment.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace Nexolink {

class FlasherEventRelay : public corvane::EventDispatcherListener<corvane::FlashProcessEvent>,
                          public corvane::EventDispatcherListener<corvane::FlashExceptionEvent>,
                          public corvane::EventDispatcherListener<corvane::FlasherChangeEvent> {
public:
    using Event = std::variant<corvane::FlashProcessEvent, corvane::FlashExceptionEvent, corvane::FlasherChangeEvent>;
    using Deliver = std::function<void(Event&)>;

    // Events beyond this many waiting are dropped when they are only minor
    // steps (a later event carries the newer count); the others are kept.
    static constexpr std::size_t kMaxPendingEvents = 1u << 16;

    // Made on the owner thread, which delivers every event.
    explicit FlasherEventRelay(Deliver deliver);
    ~FlasherEventRelay();
    FlasherEventRelay(const FlasherEventRelay&) = delete;
    FlasherEventRelay& operator=(const FlasherEventRelay&) = delete;

    void listenTo(FlasherFacade& facade);
    // Once per process, however often it is called.
    void listenTo(const std::shared_ptr<FlashProcess>& process);

    // The last progress event that arrived (from any thread), if any.
    std::optional<corvane::FlashProcessEvent> lastProgressEvent() const;
    // Delivers the waiting events; on the owner thread only.
    void deliverPending();

    // On the owner thread, with the facade it listens to.
    static void retire(const std::shared_ptr<FlasherEventRelay>& relay, FlasherFacade& facade);

    void handleEvent(corvane::FlashProcessEvent& event) override;
    void handleEvent(corvane::FlashExceptionEvent& event) override;
    void handleEvent(corvane::FlasherChangeEvent& event) override;

private:
    static constexpr UINT kDeliverMessage = qoma::com::WM_USER + 0x31;

    void queue(Event event, bool onlyMinorSteps);
    bool processesGone() const;

    const std::thread::id owner_;
    std::unique_ptr<qoma::com::MessageWindow> window_; // the owner thread's; gone once retired
    const qoma::com::WindowHandle windowHandle_;

    mutable std::mutex mutex_;
    Deliver deliver_;                                        // guarded by mutex_; empty once retired
    std::deque<Event> pending_;                              // guarded by mutex_
    bool wakePosted_ = false;                                // guarded by mutex_
    std::optional<corvane::FlashProcessEvent> lastProgress_; // guarded by mutex_
    std::vector<std::weak_ptr<FlashProcess>> processes_;     // guarded by mutex_
};

} // namespace Nexolink

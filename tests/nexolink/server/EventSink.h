#pragma once
// A client's event sink advised on a source's connection point for its
// lifetime; it records each event (dispatch id, 32-bit arguments in
// parameter order) and the thread the event came on.
#include <functional>
#include <thread>
#include <vector>

#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "platform/com/support/RecordingSink.h"

namespace qoma::testing {

using qoma::com::ComPtr;

struct EventSeen {
    DISPID dispid;
    std::vector<LONG> arguments;
    bool operator==(const EventSeen&) const = default;
};

class Advised {
public:
    // onEvent runs inside each event's call, after it is recorded, as a
    // client's handler does.
    Advised(IUnknown* source, const IID& events, std::function<void()> onEvent = {})
        : sink_(RecordingSink::make(events))
    {
        sink_->onCall = std::move(onEvent);
        auto container = ComPtr<IUnknown>(source).as<IConnectionPointContainer>();
        if (container && container->FindConnectionPoint(events, point_.put()) == S_OK)
            point_->Advise(static_cast<IDispatch*>(sink_.get()), &cookie_);
    }
    ~Advised()
    {
        if (point_) point_->Unadvise(cookie_);
    }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

    bool connected() const { return cookie_ != 0; }
    // The events since the last forget().
    std::vector<EventSeen> seen() const
    {
        std::vector<EventSeen> events;
        const auto calls = sink_->calls();
        for (std::size_t i = forgotten_; i < calls.size(); ++i) events.push_back({calls[i].dispid, calls[i].arguments});
        return events;
    }
    void forget() { forgotten_ = sink_->callCount(); }
    // Whether every event came on the thread that advised the sink.
    bool allOnThisThread() const
    {
        for (const auto& call : sink_->calls())
            if (call.thread != owner_) return false;
        return true;
    }

private:
    ComPtr<RecordingSink> sink_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    std::size_t forgotten_ = 0;
    const std::thread::id owner_ = std::this_thread::get_id();
};

} // namespace qoma::testing

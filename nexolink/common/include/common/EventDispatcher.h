#pragma once
// The observer pattern for one event type: listeners implement handleEvent,
// a dispatcher hands one event to every attached listener, synchronously on
// the dispatching thread.

#include "common/ObservedSubject.h"

namespace corvane {

template <typename Event>
class EventDispatcherListener {
public:
    virtual void handleEvent(Event& event) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~EventDispatcherListener() = default;
};

template <typename Event>
class EventDispatcher : public ObservedSubject<EventDispatcherListener<Event>, Event> {
public:
    // Every attached listener receives the same event object.
    void dispatchEvent(Event& event) { this->notify(&EventDispatcherListener<Event>::handleEvent, event); }
};

} // namespace corvane

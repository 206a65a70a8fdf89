#pragma once
// A thread-safe registry of listeners with a notification that tolerates
// listeners being attached and detached while it runs:
// - a listener attached during a notification is first called by the next one;
// - a listener detached during a notification and not yet called is not called
//   (unless it was attached again before its turn);
// - handlers run without the registry lock, so they may attach and detach
//   listeners of the same subject, but must not notify it again.
// Detaching does not wait for a running notification: before destroying a
// listener, make sure no notification of the subject is running.
// The subject does not own its listeners.

#include <boost/thread/locks.hpp>
#include <boost/thread/mutex.hpp>

#include <set>

namespace corvane {

template <typename Listener, typename Event>
class ObservedSubject {
public:
    using Operation = void (Listener::*)(Event&);

    ObservedSubject() = default;
    ObservedSubject(const ObservedSubject&) = delete;
    ObservedSubject& operator=(const ObservedSubject&) = delete;

    // Adding a listener that is attached already changes nothing.
    virtual void attach(Listener* listener)
    {
        boost::lock_guard<boost::mutex> lock(listenersMutex_);
        listeners_.insert(listener);
    }

    virtual void detach(Listener* listener)
    {
        boost::lock_guard<boost::mutex> lock(listenersMutex_);
        listeners_.erase(listener);
        listenersChanged_ = true;
    }

    // Calls the operation on each attached listener, in ascending address order.
    virtual void notify(Operation operation, Event& argument)
    {
        boost::lock_guard<boost::mutex> notifying(notifyMutex_);
        std::set<Listener*> snapshot;
        {
            boost::lock_guard<boost::mutex> lock(listenersMutex_);
            listenersChanged_ = false;
            snapshot = listeners_;
        }
        for (Listener* listener : snapshot) {
            bool attached = true;
            {
                boost::lock_guard<boost::mutex> lock(listenersMutex_);
                if (listenersChanged_) attached = listeners_.count(listener) != 0;
            }
            if (attached) (listener->*operation)(argument);
        }
    }

protected:
    // No virtual destructor: derived classes deleted through a base pointer declare their own.
    ~ObservedSubject() = default;

private:
    boost::mutex listenersMutex_;
    bool listenersChanged_ = false; // guarded by listenersMutex_
    boost::mutex notifyMutex_;
    std::set<Listener*> listeners_; // guarded by listenersMutex_
};

} // namespace corvane

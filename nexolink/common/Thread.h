#pragma once
// Base class of a worker thread. Stopping it first tells every attached
// UserCancelEvent listener that the user cancelled, then raises the stop
// request; run() decides when to return. A Thread can be started again after
// run() returned, and never runs two workers at once.
//
// The owner stops the thread and lets run() return before destroying it. The
// destructor still joins a worker that is ending (raising the stop request
// first), waiting at most getWorkerEndTimeout(); a worker that outlives that
// wait ends the process, as it would otherwise run on a destroyed object.

#include "common/UserCancelEvent.h"

#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <chrono>
#include <memory>

namespace corvane {

class Thread : public UserCancelEventDispatcher {
public:
    static constexpr std::chrono::milliseconds kDefaultWorkerEndTimeout{30000};

    Thread();
    virtual ~Thread();

    // Tells the listeners, then asks a running worker to stop; does not wait.
    virtual void stop();
    // The work of the thread, called on the worker.
    virtual void run() = 0;

    // True when a new worker was started, false when one still runs. Throws
    // the thread library's resource error when no thread can be made.
    bool start();
    // True from start() until the worker's run() has returned.
    bool isRunning();
    void setRunning(bool running);

    void setWorkerEndTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getWorkerEndTimeout();

protected:
    bool isStopRequested();

private:
    void workerBody();
    void joinWorker(boost::unique_lock<boost::mutex>& lock);

    bool stopRequested_ = false;
    bool running_ = false;
    std::unique_ptr<boost::thread> worker_;
    boost::mutex mutex_;
    std::chrono::milliseconds workerEndTimeout_{kDefaultWorkerEndTimeout};
};

}  // namespace corvane

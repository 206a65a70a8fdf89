#pragma once
// Base class of a worker thread. Stopping it first tells every attached
// UserCancelEvent listener that the user cancelled, then raises the stop
// request; run() decides when to return. A Thread can be started again after
// run() returned, and never runs two workers at once.
//
// The owner stops the thread and lets run() return before destroying it: a
// derived class calls stop() and waitForEnd() in its own destructor, since
// run() belongs to the derived part. The base destructor still joins a worker
// (raising the stop request first), waiting at most getWorkerEndTimeout(); a
// worker that outlives that wait ends the process, as it would otherwise run
// on a destroyed object.

#include "common/UserCancelEvent.h"

#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <chrono>
#include <condition_variable>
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

    // Waits at most `timeout` for run() to return, then collects the worker;
    // false when run() is still running. True at once when there is no worker.
    bool waitForEnd(std::chrono::milliseconds timeout);

    void setWorkerEndTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getWorkerEndTimeout();

protected:
    bool isStopRequested();

private:
    void workerBody();
    bool joinWorker(boost::unique_lock<boost::mutex>& lock, std::chrono::milliseconds timeout);

    bool stopRequested_ = false;
    bool running_ = false;
    std::unique_ptr<boost::thread> worker_;
    boost::mutex mutex_;
    std::condition_variable_any workerEnded_; // signalled when running_ turns false
    std::chrono::milliseconds workerEndTimeout_{kDefaultWorkerEndTimeout};
};

} // namespace corvane

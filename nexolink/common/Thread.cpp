#include "common/Thread.h"

#include "common/Dbg.h"

#include <exception>

namespace corvane {

Thread::Thread()
{
    CORVANE_TRACE("Constructor");
}

Thread::~Thread()
{
    CORVANE_TRACE("Destructor");
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (running_) stopRequested_ = true;
    if (!joinWorker(lock, workerEndTimeout_)) {
        CORVANE_TRACE_LINE(TraceFatal, "Worker thread did not end in time; it would run on a destroyed object");
        std::terminate();
    }
}

bool Thread::joinWorker(boost::unique_lock<boost::mutex>& lock, std::chrono::milliseconds timeout)
{
    if (!worker_) return true;
    if (!workerEnded_.wait_for(lock, timeout, [this] { return !running_; })) return false;
    // run() has returned; the worker only leaves its body now, so the join
    // waits for nothing else.
    std::unique_ptr<boost::thread> worker = std::move(worker_);
    lock.unlock();
    if (worker->joinable()) worker->join();
    lock.lock();
    return true;
}

bool Thread::waitForEnd(std::chrono::milliseconds timeout)
{
    boost::unique_lock<boost::mutex> lock(mutex_);
    return joinWorker(lock, timeout);
}

bool Thread::start()
{
    CORVANE_TRACE("start");
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (running_) return false;
    // The previous worker has left run(); collect it before making a new one.
    joinWorker(lock, std::chrono::milliseconds::zero());
    if (running_ || worker_) return false; // another start() won while the lock was released
    stopRequested_ = false;
    // Marked here, not by the worker, so that a second start() cannot slip in
    // before the worker begins.
    running_ = true;
    try {
        worker_ = std::make_unique<boost::thread>([this] { workerBody(); });
    } catch (...) {
        running_ = false;
        throw;
    }
    return true;
}

void Thread::workerBody()
{
    run();
    setRunning(false);
}

void Thread::stop()
{
    CORVANE_TRACE("stop");
    UserCancelEvent event;
    dispatchEvent(event);
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (running_) stopRequested_ = true;
}

bool Thread::isRunning()
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    return running_;
}

void Thread::setRunning(bool running)
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    running_ = running;
    workerEnded_.notify_all();
}

bool Thread::isStopRequested()
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    return stopRequested_;
}

void Thread::setWorkerEndTimeout(std::chrono::milliseconds timeout)
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    workerEndTimeout_ = timeout;
}

std::chrono::milliseconds Thread::getWorkerEndTimeout()
{
    boost::lock_guard<boost::mutex> lock(mutex_);
    return workerEndTimeout_;
}

} // namespace corvane

#include "common/Thread.h"

#include "common/Dbg.h"

#include <boost/chrono/duration.hpp>

#include <exception>

namespace corvane {

Thread::Thread() { CORVANE_TRACE("Constructor"); }

Thread::~Thread() {
    CORVANE_TRACE("Destructor");
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (running_) stopRequested_ = true;
    joinWorker(lock);
}

void Thread::joinWorker(boost::unique_lock<boost::mutex>& lock) {
    if (!worker_ || !worker_->joinable()) return;
    std::unique_ptr<boost::thread> worker = std::move(worker_);
    const auto timeout = boost::chrono::milliseconds(workerEndTimeout_.count());
    // The worker takes the mutex to clear its running flag.
    lock.unlock();
    const bool ended = worker->try_join_for(timeout);
    lock.lock();
    if (!ended) {
        CORVANE_TRACE_LINE(TraceFatal, "Worker thread did not end in time; it would run on a destroyed object");
        std::terminate();
    }
}

bool Thread::start() {
    CORVANE_TRACE("start");
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (running_) return false;
    // The previous worker has left run(); collect it before making a new one.
    joinWorker(lock);
    if (running_) return false;  // another start() won while the lock was released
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

void Thread::workerBody() {
    run();
    setRunning(false);
}

void Thread::stop() {
    CORVANE_TRACE("stop");
    UserCancelEvent event;
    dispatchEvent(event);
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (running_) stopRequested_ = true;
}

bool Thread::isRunning() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return running_;
}

void Thread::setRunning(bool running) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    running_ = running;
}

bool Thread::isStopRequested() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return stopRequested_;
}

void Thread::setWorkerEndTimeout(std::chrono::milliseconds timeout) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    workerEndTimeout_ = timeout;
}

std::chrono::milliseconds Thread::getWorkerEndTimeout() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return workerEndTimeout_;
}

}  // namespace corvane

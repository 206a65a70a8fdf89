/*
 * Runs one flash job on a worker thread and reports its progress to listeners. startFlash stores
 * the inputs and starts the thread, run passes them to the protocol, and endRun turns the result
 * into an end state. stateMutex_ guards the state, the inputs and the last error, while
 * eventMutex_ is held across a change and its delivery, so that events go out in the order of the
 * changes. Where both are needed, eventMutex_ is taken first; the reverse order could deadlock.
 */
#include "flashtools/FlashProcess.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include <exception>

namespace Nexolink {

using corvane::FlashExceptionEvent;
using corvane::FlashProcessEvent;
using corvane::WString;

FlashProcess::FlashProcess() = default;

// The stop request comes before the wait, so a running protocol has been told to end by the time
// the destructor waits for the worker.
FlashProcess::~FlashProcess()
{
    if (isRunning()) stop();
    waitForEnd(getWorkerEndTimeout());
}

void FlashProcess::startFlash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData,
                              std::shared_ptr<FlashProtocolInterface> flashProtocol)
{
    CORVANE_TRACE("startFlash");
    // Held until this call returns, so two concurrent starts cannot both pass the busy checks, and
    // the new worker cannot report RUNNING before the start is complete.
    std::lock_guard<std::recursive_mutex> events(eventMutex_);
    if (isRunning()) throw FlashException(FlashError::PROCESS_BUSY);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        const int32_t endState = state_.getEndState();
        if (endState == FlashEndState::RUNNING || endState == FlashEndState::USER_CANCEL_IN_PROGRESS)
            throw FlashException(FlashError::PROCESS_BUSY);
        // Every start that is not refused as busy begins a new run: the
        // progress goes back to its initial values (without an event) and
        // the inputs are replaced before they are checked, so a start refused
        // for a missing input no longer reports the last run's outcome.
        if (endState != FlashEndState::NOTSTARTED) state_ = FlashProcessState();
        flashData_ = std::move(flashData);
        flashApiData_ = std::move(flashApiData);
        flashProtocol_ = std::move(flashProtocol);
        if (!flashData_) throw FlashException(FlashError::NO_FIRMWARE);
        if (!flashApiData_) throw FlashException(FlashError::NO_API_DATA);
        if (!flashProtocol_) throw FlashException(FlashError::NO_FLASH_PROTOCOL);
    }
    // A false result and a standard exception from start() both end as THREAD_NOT_STARTED. The end
    // state is still NOTSTARTED then, so it does not block a later start.
    bool started = false;
    try {
        started = start();
    } catch (const std::exception&) {
        started = false; // no thread could be made
    }
    if (!started) throw FlashException(FlashError::THREAD_NOT_STARTED);
}

// Marks the run as cancelled first, then tells the protocol and last the base thread. With the
// mark set before the protocol gives up, endRun reports USER_STOPPED and not STOPPED.
void FlashProcess::stop()
{
    CORVANE_TRACE("stop");
    {
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        const int32_t endState = getFlashProcessState().getEndState();
        // Before its worker began, a run is not yet RUNNING. An idle process
        // is not cancelled: cancelled, it would refuse every later start, and
        // the device could not be flashed again (a plainly wrong result).
        const bool inRun = endState == FlashEndState::RUNNING || (endState == FlashEndState::NOTSTARTED && isRunning());
        if (inRun) setEndState(FlashEndState::USER_CANCEL_IN_PROGRESS);
    }
    // The protocol is called with neither lock taken by this function, so a stop call that takes
    // time does not keep the worker from changing the state. The copied pointer keeps the protocol
    // alive meanwhile.
    std::shared_ptr<FlashProtocolInterface> protocol;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        protocol = flashProtocol_;
    }
    if (protocol) protocol->stop();
    corvane::Thread::stop();
}

int32_t FlashProcess::getLastErrorCode()
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    CORVANE_TRACE("getLastErrorCode() = " + corvane::toString(lastErrorCode_));
    return lastErrorCode_;
}

WString FlashProcess::getLastErrorString()
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    CORVANE_TRACE("getLastErrorString() = " + lastErrorString_);
    return lastErrorString_;
}

FlashProcessState FlashProcess::getFlashProcessState() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return state_;
}

// Changes and copies the state under stateMutex_, then publishes the copy after releasing it. A
// listener can therefore call getFlashProcessState, which takes the same non-recursive mutex,
// without deadlocking.
template <typename Change>
void FlashProcess::changeState(int32_t reason, Change change)
{
    std::lock_guard<std::recursive_mutex> events(eventMutex_);
    FlashProcessState snapshot;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        change(state_);
        snapshot = state_;
    }
    publish(FlashProcessEvent(snapshot, reason));
}

// The minor progress is replaced only when both flags are true. Without minor steps the old
// progress stays stored and only its flag is cleared.
void FlashProcess::setFlashState(int32_t state, bool hasMinorSteps, bool resetMinorSteps)
{
    changeState(FlashProcessEvent::FLASH_STATE_SET, [&](FlashProcessState& s) {
        s.setFlashState(state);
        if (hasMinorSteps && resetMinorSteps) s.setMinorProcess(corvane::Process());
        s.setHasMinorSteps(hasMinorSteps);
    });
}

// State, step count and flag change together, so listeners get one event and do not see the new
// state with the old count.
void FlashProcess::setFlashState(int32_t state, int32_t minorStepCount)
{
    changeState(FlashProcessEvent::FLASH_STATE_SET, [&](FlashProcessState& s) {
        s.setFlashState(state);
        s.setMinorProcess(corvane::Process(minorStepCount));
        s.setHasMinorSteps(true);
    });
}

void FlashProcess::setMinorStepCount(int32_t count)
{
    changeState(FlashProcessEvent::MINOR_STEPS_CHANGED, [&](FlashProcessState& s) {
        s.setMinorProcess(corvane::Process(count));
        s.setHasMinorSteps(true);
    });
}

void FlashProcess::advanceMinorStep(int32_t count)
{
    changeState(FlashProcessEvent::MINOR_STEPS_CHANGED, [&](FlashProcessState& s) { s.advanceMinorStep(count); });
}

void FlashProcess::setMinorStep(int32_t step)
{
    changeState(FlashProcessEvent::MINOR_STEPS_CHANGED, [&](FlashProcessState& s) { s.setMinorStep(step); });
}

void FlashProcess::setEndState(int32_t endState)
{
    changeState(FlashProcessEvent::END_STATE_CHANGED, [&](FlashProcessState& s) { s.setEndState(endState); });
}

// Call with eventMutex_ held: it guards pending_ and dispatching_. Because it is recursive, a
// listener can come back in on the delivering thread while other threads wait.
void FlashProcess::publish(QueuedEvent event)
{
    pending_.push_back(std::move(event));
    // A listener that changes the state from inside an event lands here on
    // the same thread: its event follows when the current one is delivered.
    if (dispatching_) return;
    dispatching_ = true;
    while (!pending_.empty()) {
        // Taken off the queue before delivery, so an event whose listener throws is not delivered
        // a second time.
        QueuedEvent next = std::move(pending_.front());
        pending_.pop_front();
        try {
            if (auto* progress = std::get_if<FlashProcessEvent>(&next)) {
                FlashProcessEventDispatcher::dispatchEvent(*progress);
            } else {
                FlashExceptionEventDispatcher::dispatchEvent(std::get<FlashExceptionEvent>(next));
            }
        } catch (...) {
            // A listener's failure must not stop the events of the others or the run.
            CORVANE_TRACE_LINE(corvane::TraceError, "a flash event listener failed");
        }
    }
    dispatching_ = false;
}

// Acts only on a run that is RUNNING or being cancelled, so an outcome already set stays and
// causes no second event. Success wins over a cancel: a protocol that returns true after a stop
// request gives FINISHED_SUCCESSFULL, and false gives USER_STOPPED. Hold eventMutex_ around the
// call, or a cancel could slip in between reading the state and changing it.
void FlashProcess::endRun(bool success)
{
    const int32_t endState = getFlashProcessState().getEndState();
    if (success) {
        if (endState == FlashEndState::RUNNING || endState == FlashEndState::USER_CANCEL_IN_PROGRESS)
            setEndState(FlashEndState::FINISHED_SUCCESSFULL);
    } else if (endState == FlashEndState::USER_CANCEL_IN_PROGRESS) {
        setEndState(FlashEndState::USER_STOPPED);
    } else if (endState == FlashEndState::RUNNING) {
        setEndState(FlashEndState::STOPPED);
    }
}

void FlashProcess::recordFailure(int32_t code, const WString& text)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        lastErrorCode_ = code;
        lastErrorString_ = text;
    }
    CORVANE_TRACE(corvane::toString(code) + ": " + text);
}

void FlashProcess::run()
{
    // Local copies let the long flash call run without stateMutex_, so the getters and stop stay
    // usable meanwhile.
    std::shared_ptr<FlashData> flashData;
    std::shared_ptr<FlashApiData> flashApiData;
    std::shared_ptr<FlashProtocolInterface> protocol;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        flashData = flashData_;
        flashApiData = flashApiData_;
        protocol = flashProtocol_;
    }
    {
        // The check and the change to RUNNING share one hold of the lock that stop also takes. A
        // cancel therefore comes either before the check and ends the run here, or after RUNNING
        // and replaces it.
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        if (getFlashProcessState().getEndState() == FlashEndState::USER_CANCEL_IN_PROGRESS) {
            // Cancelled before the worker began: nothing was sent to the drive.
            endRun(false);
            return;
        }
        setEndState(FlashEndState::RUNNING);
    }
    try {
        const bool success = protocol->flash(flashData, flashApiData);
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        endRun(success);
    } catch (const FlashException& error) {
        // The code and text come from the protocol, not from the exception. They are stored before
        // the events go out, so a listener reacting to either event already reads this failure.
        recordFailure(protocol->getLastErrorCode(), protocol->getLastErrorString());
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        publish(FlashExceptionEvent(error));
        endRun(false);
    } catch (const std::exception& error) {
        recordFailure(kGenericFailureCode, WString::fromUtf8(error.what()));
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        // No exception event is sent for a failure of this kind; listeners learn of it through the
        // end state alone.
        endRun(false);
    } catch (...) {
        recordFailure(kGenericFailureCode, WString("unknown failure"));
        std::lock_guard<std::recursive_mutex> events(eventMutex_);
        endRun(false);
    }
}

} // namespace Nexolink

#pragma once
// Runs the flash of one device on a worker thread of its own and publishes
// its progress: every change of the flash state, the minor steps and the end
// state as a FlashProcessEvent, the flash error that ended a run as a
// FlashExceptionEvent.
//
// Every run ends in exactly one final end state (FINISHED_SUCCESSFULL,
// USER_STOPPED or STOPPED), published last:
// - success ends FINISHED_SUCCESSFULL, also when a cancel came after the
//   protocol's last check (the drive has the whole firmware then);
// - a failure ends USER_STOPPED after a cancel, STOPPED otherwise; so does a
//   failure that is no flash error, whose text goes into the last error
//   string with the generic failure code;
// - a cancel before the worker began ends the run USER_STOPPED without
//   flashing: begun anyway, the run would send the drive its test word after
//   the cancel and end STOPPED, as if no one had cancelled (a plainly wrong
//   result);
// - a cancel of an idle process changes nothing: cancelled, it would refuse
//   every later start of the device as busy (a plainly wrong result).
//
// Events go out synchronously on the thread that made the change (the
// worker, or the cancelling thread for USER_CANCEL_IN_PROGRESS), one at a
// time and in the order of the changes. A listener may cancel from inside an
// event: that event is published when the current one has been delivered
// (published at once, it would enter the dispatcher that is still
// delivering: a hang only a kill ends). A listener that throws does not end
// the worker (the process would end: a crash).
//
// The owner keeps the process until its worker ended; destroying it cancels
// a running flash and waits for the worker (the worker would go on in a
// destroyed process: a crash).

#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashProcessEvents.h"
#include "flashtools/FlashProcessState.h"
#include "flashtools/FlashProtocolInterface.h"

#include "common/FlashEvents.h"
#include "common/Thread.h"
#include "common/WString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>

namespace Nexolink {

class FlashProcess : public corvane::FlashProcessEventDispatcher,
                     public corvane::FlashExceptionEventDispatcher,
                     public corvane::Thread {
public:
    FlashProcess();
    ~FlashProcess() override;

    // Listener registration of each event kind, chosen by the listener's type.
    using corvane::FlashExceptionEventDispatcher::attach;
    using corvane::FlashExceptionEventDispatcher::detach;
    using corvane::FlashProcessEventDispatcher::attach;
    using corvane::FlashProcessEventDispatcher::detach;
    using corvane::Thread::attach;
    using corvane::Thread::detach;

    // Starts the worker with these inputs. Throws FlashException 17 while a
    // run is busy (the process left as it was); otherwise the inputs are
    // replaced and a finished run's progress reset first, and then it throws
    // 12 without firmware, 13 without flash-API data, 18 without protocol,
    // 21 when no worker starts.
    void startFlash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData,
                    std::shared_ptr<FlashProtocolInterface> flashProtocol);
    // Cancels a run; returns at once.
    void stop() override;

    int32_t getLastErrorCode();
    corvane::WString getLastErrorString();
    // A snapshot of the progress.
    FlashProcessState getFlashProcessState() const;

    // Progress, reported by the flash protocol on the worker.
    void setFlashState(int32_t state, bool hasMinorSteps, bool resetMinorSteps);
    void setFlashState(int32_t state, int32_t minorStepCount);
    void setMinorStepCount(int32_t count);
    void advanceMinorStep(int32_t count);
    void setMinorStep(int32_t step);
    void setEndState(int32_t endState);

protected:
    void run() override;

private:
    using QueuedEvent = std::variant<corvane::FlashProcessEvent, corvane::FlashExceptionEvent>;

    // Applies a change to the state and publishes it; eventMutex_ is taken here.
    template <typename Change>
    void changeState(int32_t reason, Change change);
    // Delivers the event after those before it; eventMutex_ is held.
    void publish(QueuedEvent event);
    // The final end state of a run that ended this way; eventMutex_ is held.
    void endRun(bool success);
    void recordFailure(int32_t code, const corvane::WString& text);

    // Orders every change with its event. Recursive: a listener may cancel
    // from inside an event on the same thread.
    std::recursive_mutex eventMutex_;
    std::deque<QueuedEvent> pending_; // guarded by eventMutex_
    bool dispatching_ = false;        // guarded by eventMutex_

    // Guards the fields below, which readers on other threads take copies of.
    mutable std::mutex stateMutex_;
    FlashProcessState state_;
    std::shared_ptr<FlashData> flashData_;
    std::shared_ptr<FlashApiData> flashApiData_;
    std::shared_ptr<FlashProtocolInterface> flashProtocol_;
    int32_t lastErrorCode_ = 0;
    corvane::WString lastErrorString_;
};

} // namespace Nexolink

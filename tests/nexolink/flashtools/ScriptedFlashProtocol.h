#pragma once
// A flash protocol that runs a script instead of talking to a drive: it
// reports the flash states 1 to 13 in order into its process (with minor
// steps where the real sequence has them), checks for a stop after each, and
// can fail at a chosen state or wait there until the test lets it go on.

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashProcess.h"
#include "flashtools/FlashProtocolInterface.h"
#include "flashtools/FlashState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace Nexolink::testing {

constexpr auto kWaitLimit = std::chrono::seconds(20);

class ScriptedFlashProtocol : public FlashProtocolInterface {
public:
    enum class Failure {
        None,
        ReturnFalse,    // the sequence reports failure
        FlashError,     // a telegram failed: flash error 23
        OtherException, // a failure that is no flash error
    };
    static constexpr int32_t kFieldbusErrorCode = 0x0602;

    explicit ScriptedFlashProtocol(FlashProcess& process) : process_(process) {}

    // Fail right after reporting this state.
    void failAt(int32_t state, Failure failure)
    {
        failAtState_ = state;
        failure_ = failure;
    }
    // Wait after reporting this state until stop() or proceed().
    void holdAt(int32_t state) { holdAtState_ = state; }
    // A stop ends the sequence with the generic flash exception instead of false.
    void throwOnStop() { throwOnStop_ = true; }
    // After the last state no stop is looked at any more.
    void ignoreStopAtTheEnd() { ignoreStopAtTheEnd_ = true; }

    // As the device does before each start: a stop of an earlier run is forgotten.
    void clearStop()
    {
        stopRequested_ = false;
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        released_ = false;
    }

    // True once the sequence waits at its hold state.
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kWaitLimit, [this] { return held_; });
    }
    void proceed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    bool flash(std::shared_ptr<FlashData>, std::shared_ptr<FlashApiData>) override
    {
        ++runs;
        for (int32_t state = FlashState::STARTING; state <= FlashState::FINISHED; ++state) {
            report(state);
            if (state == holdAtState_) hold();
            if (state == failAtState_) return fail();
            const bool lastCheck = state == FlashState::FINISHED;
            if (stopRequested_ && !(lastCheck && ignoreStopAtTheEnd_)) {
                if (throwOnStop_) throw FlashException::fromErrorCode(kGenericFailureCode);
                return false;
            }
        }
        return true;
    }

    void stop() override
    {
        stopRequested_ = true;
        proceed();
    }
    int32_t getLastErrorCode() override { return lastErrorCode_; }
    corvane::WString getLastErrorString() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastErrorString_;
    }

    std::atomic<int> runs{0};

private:
    void report(int32_t state)
    {
        switch (state) {
            case FlashState::APISENDING:
                process_.setFlashState(state, true, true);
                process_.setMinorStepCount(300);
                process_.advanceMinorStep(246);
                process_.advanceMinorStep(54);
                break;
            case FlashState::ERASINGSECTIONS:
                process_.setFlashState(state, 10);
                process_.setMinorStep(4);
                process_.setMinorStep(10);
                break;
            case FlashState::FLASHDATASENDING:
                process_.setFlashState(state, false, true);
                process_.setMinorStepCount(1024);
                process_.advanceMinorStep(1024);
                break;
            default:
                process_.setFlashState(state, false, true);
        }
    }

    void hold()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, kWaitLimit, [this] { return released_; });
    }

    bool fail()
    {
        switch (failure_) {
            case Failure::ReturnFalse:
                return false;
            case Failure::FlashError: {
                lastErrorCode_ = kFieldbusErrorCode;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lastErrorString_ = corvane::WString("no answer");
                }
                throw FlashException(FlashError::TELEGRAM_FAILED);
            }
            case Failure::OtherException:
                throw std::runtime_error("transport gone");
            case Failure::None:
                break;
        }
        return true;
    }

    FlashProcess& process_;
    int32_t failAtState_ = -1;
    Failure failure_ = Failure::None;
    int32_t holdAtState_ = -1;
    bool throwOnStop_ = false;
    bool ignoreStopAtTheEnd_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<int32_t> lastErrorCode_{0};

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    corvane::WString lastErrorString_;
};

} // namespace Nexolink::testing

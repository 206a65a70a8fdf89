// The flasher's events: every state, minor step and end of a run reaches the
// sinks on the client's apartment, in order and in pairs; errors, cancels,
// several sinks and a flasher that goes while its device flashes.
#include "FlashTestFiles.h"
#include "FlasherDoubles.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/flasher/FlasherServices.h"

#include "com/Bstr.h"
#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

using corvane::WString;
using qoma::com::Bstr;
using qoma::com::ComPtr;
using testing::FlasherEventLog;
using testing::ScriptedDevice;
using testing::TempFolder;
using Failure = testing::ScriptedFlashProtocol::Failure;

using testing::kTinyImage;

DISPID pairedDispid(LONG reason)
{
    switch (reason) {
        case 1:
            return DISPID_onFlashProgressMajorStep;
        case 2:
            return DISPID_onFlashProgressMinorStep;
        default:
            return DISPID_onFlashProgressEndChange;
    }
}

bool sameContent(const testing::ProgressSnapshot& a, const testing::ProgressSnapshot& b)
{
    return a.flashState == b.flashState && a.endState == b.endState && a.major == b.major && a.minor == b.minor &&
           a.maxMinor == b.maxMinor && a.hasMinorSteps == b.hasMinorSteps;
}

class FlasherEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::loadShippedErrorTexts(); }

    FlasherEvents()
    {
        const WString firmware = testing::writeFlashFile(folder_, "fw.s19", kTinyImage);
        const WString api = testing::writeFlashFile(folder_, "x.api", kTinyImage);
        for (IFlasher* flasher : {first_.get(), second_.get()}) {
            EXPECT_EQ(flasher->setFlashData(Bstr(firmware.units()).get()), S_OK);
            EXPECT_EQ(flasher->setFlashApiData(Bstr(api.units()).get()), S_OK);
        }
    }
    ~FlasherEvents() override
    {
        device_.protocol->proceed();
        device_.waitForEnd();
    }

    HRESULT flash(IFlasher* flasher) { return flasher->flashDevice(comDevice_.get(), 0); }
    void pumpTo(const ComPtr<FlasherEventLog>& log, LONG endState)
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return log->hasEndState(endState); }));
    }

    TempFolder folder_;
    ScriptedDevice device_;
    ComPtr<IFieldbusDevice> comDevice_ = testing::comDeviceOf(&device_);
    ComPtr<IFlasher> first_ = testing::makeFlasher();
    ComPtr<IFlasher> second_ = testing::makeFlasher();
    ComPtr<FlasherEventLog> log_ = FlasherEventLog::make();
};

// The device hands the process back only after its worker reported its
// first state: the flasher listens from before the start, or it misses them.
TEST_F(FlasherEvents, ARunArrivesWholeInOrderAndInPairsOnTheClientsThread)
{
    device_.returnAfterTheFirstState();
    testing::Advised advised(first_.get(), log_.get());
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    const auto calls = log_->calls();
    ASSERT_GE(calls.size(), 4u);
    ASSERT_EQ(calls.size() % 2, 0u);
    std::vector<LONG> majorSteps;
    bool sawErasedSections = false;
    for (std::size_t i = 0; i < calls.size(); i += 2) {
        const auto& change = calls[i];
        const auto& paired = calls[i + 1];
        EXPECT_EQ(change.thread, std::this_thread::get_id());
        EXPECT_EQ(paired.thread, std::this_thread::get_id());
        ASSERT_EQ(change.dispid, DISPID_onFlashProgressStateChange) << i;
        ASSERT_TRUE(change.progress && paired.progress);
        EXPECT_EQ(paired.dispid, pairedDispid(change.numbers.at(0))) << i;
        EXPECT_TRUE(sameContent(*change.progress, *paired.progress)) << i;
        EXPECT_NE(change.progress->object, paired.progress->object) << "each call gets its own object";
        if (paired.dispid == DISPID_onFlashProgressMajorStep) majorSteps.push_back(paired.progress->flashState);
        if (paired.dispid == DISPID_onFlashProgressMinorStep &&
            paired.progress->flashState == FlashState::ERASINGSECTIONS && paired.progress->minor == 4) {
            sawErasedSections = paired.progress->maxMinor == 10 && paired.progress->hasMinorSteps == 1;
        }
    }
    EXPECT_EQ(calls.front().progress->endState, FlashEndState::RUNNING) << "the first event of the run";
    std::vector<LONG> expectedSteps;
    for (LONG state = FlashState::STARTING; state <= FlashState::FINISHED; ++state) expectedSteps.push_back(state);
    EXPECT_EQ(majorSteps, expectedSteps);
    EXPECT_TRUE(sawErasedSections);
    EXPECT_EQ(log_->endStates(), (std::vector<LONG>{FlashEndState::RUNNING, FlashEndState::FINISHED_SUCCESSFULL}));
    ComPtr<IFlashProgressState> last;
    ASSERT_EQ(first_->getLastEventFlashState(last.put()), S_OK);
    EXPECT_EQ(testing::snapshotOf(last.get()).endState, FlashEndState::FINISHED_SUCCESSFULL);
}

TEST_F(FlasherEvents, AFailedRunTellsItsErrorThenEndsStopped)
{
    device_.protocol->failAt(FlashState::APISEND, Failure::FlashError);
    testing::Advised advised(first_.get(), log_.get());
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::STOPPED);
    const auto calls = log_->calls();
    ASSERT_GE(calls.size(), 3u);
    const auto& failure = calls[calls.size() - 3];
    ASSERT_EQ(failure.dispid, DISPID_onFlashException);
    EXPECT_EQ(failure.numbers.at(0), 0x0F18);
    EXPECT_EQ(failure.text, FlashException(FlashError::TELEGRAM_FAILED).getText().toUtf8());
    EXPECT_EQ(calls[calls.size() - 2].numbers.at(0), 3);
    EXPECT_EQ(calls.back().progress->endState, FlashEndState::STOPPED);
    EXPECT_EQ(calls.back().progress->endStateName, "STOPPED");
}

TEST_F(FlasherEvents, ACancelIsToldBeforeItReturnsAndANewFlashThenSucceeds)
{
    device_.protocol->holdAt(FlashState::APISENDING);
    testing::Advised advised(first_.get(), log_.get());
    ASSERT_EQ(flash(first_.get()), S_OK);
    ASSERT_TRUE(device_.protocol->waitUntilHeld());
    // A second start while the run is busy is refused; the held process stays.
    EXPECT_EQ(flash(first_.get()), FlashException(FlashError::PROCESS_BUSY).getHResult());
    ASSERT_EQ(first_->cancelFlash(comDevice_.get()), S_OK);
    EXPECT_TRUE(log_->hasEndState(FlashEndState::USER_CANCEL_IN_PROGRESS));
    pumpTo(log_, FlashEndState::USER_STOPPED);
    ASSERT_TRUE(device_.waitForEnd());
    ComPtr<IFlashProgressState> state;
    ASSERT_EQ(first_->getFlashProgressState(state.put()), S_OK);
    EXPECT_EQ(testing::snapshotOf(state.get()).endState, FlashEndState::USER_STOPPED);

    device_.protocol->holdAt(-1);
    log_->clear();
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(log_->endStates(), (std::vector<LONG>{FlashEndState::RUNNING, FlashEndState::FINISHED_SUCCESSFULL}));
}

// A start that the device's process refuses for a missing input has begun a
// new run there: a client asking for the progress no longer sees the outcome
// of the run before. The reset is no event.
TEST_F(FlasherEvents, AStartTheProcessRefusesLeavesNoOutcomeOfTheRunBefore)
{
    testing::Advised advised(first_.get(), log_.get());
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    ASSERT_TRUE(device_.waitForEnd());

    device_.withoutProtocol = true;
    EXPECT_EQ(flash(first_.get()), FlashException(FlashError::NO_FLASH_PROTOCOL).getHResult());
    ComPtr<IFlashProgressState> state;
    ASSERT_EQ(first_->getFlashProgressState(state.put()), S_OK);
    const testing::ProgressSnapshot now = testing::snapshotOf(state.get());
    EXPECT_EQ(now.endState, FlashEndState::NOTSTARTED);
    EXPECT_EQ(now.endStateName, "NOTSTARTED");
    EXPECT_EQ(now.flashState, FlashState::NO_FLASH);
    EXPECT_EQ(std::make_pair(now.major, now.maxMajor), std::make_pair(LONG{0}, LONG{13}));
    EXPECT_EQ(std::make_pair(now.minor, now.maxMinor), std::make_pair(LONG{0}, LONG{100}));
    EXPECT_EQ(now.hasMinorSteps, 0);
    ComPtr<IFlashProgressState> last;
    ASSERT_EQ(first_->getLastEventFlashState(last.put()), S_OK);
    EXPECT_EQ(testing::snapshotOf(last.get()).endState, FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(log_->endStates(), (std::vector<LONG>{FlashEndState::RUNNING, FlashEndState::FINISHED_SUCCESSFULL}));

    // The next start with every input runs as any.
    device_.withoutProtocol = false;
    log_->clear();
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(log_->endStates(), (std::vector<LONG>{FlashEndState::RUNNING, FlashEndState::FINISHED_SUCCESSFULL}));
}

TEST_F(FlasherEvents, EverySinkIsCalledWhateverTheOthersAnswer)
{
    auto failing = FlasherEventLog::make();
    failing->onCall = [](const FlasherEventLog::Call&) { return E_FAIL; };
    testing::Advised first(first_.get(), failing.get());
    testing::Advised second(first_.get(), log_.get());
    ASSERT_EQ(first_->setDefaultFlashApiData(Bstr("none.api").get()), S_OK);
    EXPECT_EQ(failing->calls().size(), 1u);
    ASSERT_EQ(log_->calls().size(), 1u);
    EXPECT_EQ(log_->calls()[0].dispid, DISPID_onFlasherChange);
}

// Without a sink, the last event is still taken while the worker runs and the
// client reads it meanwhile.
TEST_F(FlasherEvents, TheLastEventIsKeptWithoutASinkAndReadDuringTheRun)
{
    ASSERT_EQ(flash(first_.get()), S_OK);
    LONG lastEnd = -1;
    ASSERT_TRUE(testing::pumpUntil([&] {
        ComPtr<IFlashProgressState> last;
        if (SUCCEEDED(first_->getLastEventFlashState(last.put()))) lastEnd = testing::snapshotOf(last.get()).endState;
        return lastEnd == FlashEndState::FINISHED_SUCCESSFULL;
    }));
}

// Two flashers of one device both hear its runs; one that goes in the middle
// of a run hears nothing more and is not called after it is gone.
TEST_F(FlasherEvents, AFlasherReleasedDuringARunIsNoLongerCalled)
{
    auto secondLog = FlasherEventLog::make();
    {
        testing::Advised advised(second_.get(), secondLog.get());
        ASSERT_EQ(flash(second_.get()), S_OK);
        pumpTo(secondLog, FlashEndState::FINISHED_SUCCESSFULL);
    }
    // The end event reaches the client while the worker that sent it may
    // still be running, and a start meanwhile is refused as busy.
    ASSERT_TRUE(device_.waitForEnd());
    ComPtr<IFlasherApiFileFinder> finder; // keeps the released flasher's facade alive
    ASSERT_EQ(second_->getFlasherApiFileFinder(finder.put()), S_OK);
    secondLog->clear();
    {
        testing::Advised advised(second_.get(), secondLog.get());
    }
    device_.protocol->holdAt(FlashState::APISENDING);
    testing::Advised advised(first_.get(), log_.get());
    ASSERT_EQ(flash(first_.get()), S_OK);
    ASSERT_TRUE(device_.protocol->waitUntilHeld());
    second_ = nullptr;
    device_.protocol->proceed();
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    ASSERT_TRUE(device_.waitForEnd());
    EXPECT_TRUE(secondLog->calls().empty());
    Bstr path;
    EXPECT_EQ(finder->get_PATH(path.out()), S_OK);
}

// Sinks come and go on another thread while a run's events are delivered,
// and a sink leaves from inside its own call.
TEST_F(FlasherEvents, SinksMayChangeWhileEventsAreDelivered)
{
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(first_->QueryInterface(IID_IConnectionPointContainer, container.putVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IFlasherEvent, point.put()), S_OK);
    auto leaving = FlasherEventLog::make();
    DWORD leavingCookie = 0;
    leaving->onCall = [&](const FlasherEventLog::Call&) {
        point->Unadvise(leavingCookie);
        return S_OK;
    };
    ASSERT_EQ(point->Advise(leaving.get(), &leavingCookie), S_OK);
    testing::Advised advised(first_.get(), log_.get());
    std::atomic<bool> done{false};
    std::thread churn([&] {
        auto passing = FlasherEventLog::make();
        while (!done) {
            DWORD cookie = 0;
            if (SUCCEEDED(point->Advise(passing.get(), &cookie))) point->Unadvise(cookie);
        }
    });
    ASSERT_EQ(flash(first_.get()), S_OK);
    pumpTo(log_, FlashEndState::FINISHED_SUCCESSFULL);
    done = true;
    churn.join();
    EXPECT_EQ(leaving->calls().size(), 1u);
    EXPECT_EQ(log_->endStates().back(), FlashEndState::FINISHED_SUCCESSFULL);
}

} // namespace
} // namespace Nexolink

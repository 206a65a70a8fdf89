// The flash process against a scripted flash protocol: the states of a run
// in order, an error at each state, a cancel at each state, refused starts,
// and exactly one end event for every run.

#include "ScriptedFlashProtocol.h"

#include "flashtools/FlashProcess.h"
#include "flashtools/FlashStateNames.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

using corvane::EventDispatcherListener;
using corvane::FlashExceptionEvent;
using corvane::FlashProcessEvent;
using testing::kWaitLimit;
using testing::ScriptedFlashProtocol;
using Failure = ScriptedFlashProtocol::Failure;

// One delivered event, copied into a form both listener types share. EventLog fills it by
// position, so a new or moved field must be matched in both handleEvent methods. A progress event
// leaves number at 0; an exception event leaves state default-constructed and reason at 0.
struct Logged {
    bool isException = false;
    FlashProcessState state;
    int32_t reason = 0;
    int32_t number = 0; // of an exception event
    // The delivering thread, which lets tests tell the run's worker from the caller.
    std::thread::id thread;
};

// A change of the end state is not enough: RUNNING and USER_CANCEL_IN_PROGRESS are published with
// the same reason, and only a final state ends a run. The exception flag is checked first because
// the state of such an entry is only a placeholder.
bool isEndEvent(const Logged& event)
{
    return !event.isException && event.reason == FlashProcessEvent::END_STATE_CHANGED &&
           FlashEndState::isFinal(event.state.getEndState());
}

// Every event of a process, in the order of delivery.
class EventLog : public EventDispatcherListener<FlashProcessEvent>,
                 public EventDispatcherListener<FlashExceptionEvent> {
public:
    void handleEvent(FlashProcessEvent& event) override
    {
        // Runs before add() takes the mutex. The callback may call stop(), which can publish
        // another event into this log on the same thread, and locking the non-recursive mutex
        // twice would deadlock. Such a nested event is logged ahead of the one being handled.
        if (onProgress) onProgress(event);
        add({false, event.state, event.reason, 0, std::this_thread::get_id()});
    }
    void handleEvent(FlashExceptionEvent& event) override
    {
        add({true, FlashProcessState(), 0, event.exception.getNumber(), std::this_thread::get_id()});
    }

    // Waits until the log holds this many end events.
    bool waitForEnds(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is tested before sleeping, so an end event logged earlier is not missed.
        // The result is false when kWaitLimit passes first. The count is taken since the last
        // clear().
        return changed_.wait_for(lock, kWaitLimit, [&] { return ends_ >= count; });
    }
    std::vector<Logged> events()
    {
        // Returns a copy, so a test can walk the events without holding the lock while a worker
        // may still add more.
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        // The count must fall with the events: otherwise a wait for one end event would be met at
        // once by the end of the previous run.
        ends_ = 0;
    }

    // Called on the delivering thread before an event is logged.
    std::function<void(FlashProcessEvent&)> onProgress;

private:
    void add(Logged event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted under the same lock as the append, so a waiter that sees the new count also
        // finds the event in the list.
        if (isEndEvent(event)) ++ends_;
        events_.push_back(std::move(event));
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Logged> events_;
    std::size_t ends_ = 0;
};

// Keeps only the events that set a flash state. Other progress events carry the current flash
// state in their snapshot too, and counting them would repeat states.
std::vector<int32_t> flashStatesOf(const std::vector<Logged>& events)
{
    std::vector<int32_t> states;
    for (const Logged& event : events) {
        if (!event.isException && event.reason == FlashProcessEvent::FLASH_STATE_SET)
            states.push_back(event.state.getFlashState());
    }
    return states;
}

// The expected sequence from STARTING to last, both included. It relies on the flash states being
// consecutive integers in the order of a run.
std::vector<int32_t> statesUpTo(int32_t last)
{
    std::vector<int32_t> states;
    for (int32_t state = FlashState::STARTING; state <= last; ++state) states.push_back(state);
    return states;
}

// The run's one end event is its last event, with this end state.
void expectOneEndEventLast(const std::vector<Logged>& events, int32_t endState)
{
    // Guards the back() calls below. A failed ASSERT leaves only this helper, not the test that
    // called it.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::count_if(events.begin(), events.end(), isEndEvent), 1);
    EXPECT_TRUE(isEndEvent(events.back()));
    EXPECT_EQ(events.back().state.getEndState(), endState)
        << FlashStateNames::getInstance().getEndStateName(events.back().state.getEndState()).toUtf8();
}

// Connects one process, its log and a scripted protocol for each test. Tests script the protocol
// first, then call start() and runToEnd(), and read the log after that.
class FlashProcessRun : public ::testing::Test {
protected:
    FlashProcessRun()
    {
        // EventLog is a listener for two event types, and the cast states which of the two this
        // attach is for.
        process_.attach(static_cast<EventDispatcherListener<FlashProcessEvent>*>(&log_));
        process_.attach(static_cast<EventDispatcherListener<FlashExceptionEvent>*>(&log_));
    }
    ~FlashProcessRun() override
    {
        // A test left early by a failed ASSERT can leave the worker held at a state. Releasing it
        // first lets the wait below finish, and the listeners are detached only after that wait.
        protocol_->proceed();
        process_.waitForEnd(kWaitLimit);
        process_.detach(static_cast<EventDispatcherListener<FlashProcessEvent>*>(&log_));
        process_.detach(static_cast<EventDispatcherListener<FlashExceptionEvent>*>(&log_));
    }

    void start() { process_.startFlash(firmware_, api_, protocol_); }
    // Runs to the end of the run: its end event and its worker.
    void runToEnd(std::size_t ends = 1)
    {
        // Both waits are needed. The end event is delivered by the worker itself, so the worker is
        // still running when the log receives it, and a new start could then be refused as busy.
        ASSERT_TRUE(log_.waitForEnds(ends));
        ASSERT_TRUE(process_.waitForEnd(kWaitLimit));
    }

    // The order of these members matters: they are destroyed in reverse, so the log outlives the
    // process that delivers to it, and the protocol is built from a process that already exists.
    EventLog log_;
    FlashProcess process_;
    std::shared_ptr<ScriptedFlashProtocol> protocol_ = std::make_shared<ScriptedFlashProtocol>(process_);
    std::shared_ptr<FlashData> firmware_ = std::make_shared<FlashData>(nullptr);
    std::shared_ptr<FlashApiData> api_ = std::make_shared<FlashApiData>(nullptr);
};

TEST(FlashProcessState, ANewProcessHasNotStarted)
{
    FlashProcess process;
    const FlashProcessState state = process.getFlashProcessState();
    EXPECT_EQ(state.getFlashState(), FlashState::NO_FLASH);
    EXPECT_EQ(state.getFlashStateName().toUtf8(), "No Flash");
    EXPECT_EQ(state.getEndState(), FlashEndState::NOTSTARTED);
    EXPECT_EQ(state.getEndStateName().toUtf8(), "NOTSTARTED");
    // The pairs are position and total: no major step of 13 done, and no minor step of a default
    // total of 100.
    EXPECT_EQ(state.getMajorProcess().get(), std::make_pair(0, 13));
    EXPECT_EQ(state.getMinorProcess().get(), std::make_pair(0, 100));
    EXPECT_FALSE(state.hasMinorSteps());
    EXPECT_EQ(process.getLastErrorCode(), 0);
    EXPECT_TRUE(process.getLastErrorString().empty());
}

TEST(FlashProcessState, NamesOutsideTheTablesAreEmpty)
{
    const FlashStateNames& names = FlashStateNames::getInstance();
    EXPECT_EQ(names.getFlashStateName(FlashState::FINISHED).toUtf8(), "FINISHED");
    EXPECT_EQ(names.getEndStateName(FlashEndState::USER_CANCEL_IN_PROGRESS).toUtf8(), "USER_CANCEL_IN_PROGRESS");
    // Numbers just outside the tables, negative ones included, must give an empty name and not an
    // exception.
    EXPECT_TRUE(names.getEndStateName(7).empty());
    EXPECT_TRUE(names.getFlashStateName(14).empty());
    EXPECT_TRUE(names.getFlashStateName(-1).empty());
}

TEST(FlashExceptionEvent, CarriesNumberAndCodeButNoFileName)
{
    FlashFileException error(FlashError::FIRMWARE_DATA_EMPTY, corvane::WString("fw.s19"));
    FlashExceptionEvent event(error);
    EXPECT_EQ(event.exception.getNumber(), FlashError::FIRMWARE_DATA_EMPTY);
    EXPECT_EQ(event.exception.getErrorCode(), error.getErrorCode());
    // The event keeps the number and code but not the dynamic type of the error, so a listener
    // cannot get back to the FlashFileException and its file name.
    EXPECT_EQ(dynamic_cast<const FlashFileException*>(event.exception.clone().get()), nullptr);
}

TEST_F(FlashProcessRun, AFlashStateWithAMinorStepCountIsOneEvent)
{
    // Called directly, without a run. The event is delivered on the calling thread before the call
    // returns, which is why the log is read without a wait.
    process_.setFlashState(FlashState::ERASINGSECTIONS, 10);
    const std::vector<Logged> events = log_.events();
    // Setting the state and the minor total together must not publish a second event for the minor
    // steps.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].reason, FlashProcessEvent::FLASH_STATE_SET);
    const FlashProcessState state = process_.getFlashProcessState();
    EXPECT_EQ(state.getFlashState(), FlashState::ERASINGSECTIONS);
    // ERASINGSECTIONS is major step 9 of 13, and the given 10 replaces the minor total, with the
    // position at 0.
    EXPECT_EQ(state.getMajorProcess().get(), std::make_pair(9, 13));
    EXPECT_EQ(state.getMinorProcess().get(), std::make_pair(0, 10));
    EXPECT_TRUE(state.hasMinorSteps());
}

TEST_F(FlashProcessRun, ASuccessfulRunPublishesEveryStateInOrderOnItsWorker)
{
    start();
    runToEnd();
    const std::vector<Logged> events = log_.events();
    ASSERT_GE(events.size(), 2u);
    // The run announces RUNNING before it sets its first flash state.
    EXPECT_EQ(events.front().reason, FlashProcessEvent::END_STATE_CHANGED);
    EXPECT_EQ(events.front().state.getEndState(), FlashEndState::RUNNING);
    EXPECT_EQ(flashStatesOf(events), statesUpTo(FlashState::FINISHED));
    expectOneEndEventLast(events, FlashEndState::FINISHED_SUCCESSFULL);
    for (const Logged& event : events) EXPECT_NE(event.thread, std::this_thread::get_id());

    // The snapshots carry the minor steps the protocol reported.
    std::vector<std::pair<int32_t, int32_t>> apiSteps;
    for (const Logged& event : events) {
        // The state has to be checked as well as the reason, because minor steps can also be
        // reported in other flash states.
        if (event.reason == FlashProcessEvent::MINOR_STEPS_CHANGED &&
            event.state.getFlashState() == FlashState::APISENDING)
            apiSteps.push_back(event.state.getMinorProcess().get());
    }
    EXPECT_EQ(apiSteps, (std::vector<std::pair<int32_t, int32_t>>{{0, 300}, {246, 300}, {300, 300}}));
    EXPECT_EQ(process_.getFlashProcessState().getFlashState(), FlashState::FINISHED);
}

TEST_F(FlashProcessRun, ANewStartResetsTheStateWithoutAnEvent)
{
    start();
    runToEnd();
    // Without this the first event in the log would still be that of the first run.
    log_.clear();
    start();
    runToEnd();
    const std::vector<Logged> events = log_.events();
    ASSERT_FALSE(events.empty());
    // The first event of the second run is already RUNNING and its snapshot already shows NO_FLASH
    // and 0 of 13. So the reset came before it, and no event of its own announced it.
    EXPECT_EQ(events.front().state.getEndState(), FlashEndState::RUNNING);
    EXPECT_EQ(events.front().state.getFlashState(), FlashState::NO_FLASH);
    EXPECT_EQ(events.front().state.getMajorProcess().get(), std::make_pair(0, 13));
    expectOneEndEventLast(events, FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(protocol_->runs.load(), 2);
}

// Refused starts start no worker and publish nothing.
TEST_F(FlashProcessRun, AStartWithoutAnInputIsRefusedByTheFirstMissing)
{
    struct Case {
        std::shared_ptr<FlashData> firmware;
        std::shared_ptr<FlashApiData> api;
        std::shared_ptr<FlashProtocolInterface> protocol;
        int32_t number;
    };
    // The first row lacks all three inputs and must report the firmware, which shows that it is
    // checked first. The other rows lack one input each.
    const Case cases[] = {{nullptr, nullptr, nullptr, FlashError::NO_FIRMWARE},
                          {firmware_, nullptr, protocol_, FlashError::NO_API_DATA},
                          {firmware_, api_, nullptr, FlashError::NO_FLASH_PROTOCOL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        try {
            process_.startFlash(c.firmware, c.api, c.protocol);
            ADD_FAILURE() << "started";
        } catch (const FlashException& error) {
            EXPECT_EQ(error.getNumber(), c.number);
        }
        EXPECT_FALSE(process_.isRunning());
    }
    // The refusals are thrown to the caller only; they do not also reach the listeners as
    // exception events.
    EXPECT_TRUE(log_.events().empty());
    EXPECT_EQ(protocol_->runs.load(), 0);
}

// A start refused for a missing input has already begun the new run: the
// last run's progress is reset (without an event) and its inputs released.
TEST_F(FlashProcessRun, AStartRefusedForAMissingInputAfterARunResetsItAndReplacesTheInputs)
{
    struct Case {
        bool firmware, api, protocol;
        int32_t number;
    };
    const Case cases[] = {{false, true, true, FlashError::NO_FIRMWARE},
                          {true, false, true, FlashError::NO_API_DATA},
                          {true, true, false, FlashError::NO_FLASH_PROTOCOL}};
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Each round runs with inputs of its own. The fixture holds firmware_ and api_ for the
        // whole test, so weak pointers to those would never expire.
        auto runFirmware = std::make_shared<FlashData>(nullptr);
        auto runApi = std::make_shared<FlashApiData>(nullptr);
        const std::weak_ptr<FlashData> ranFirmware = runFirmware;
        const std::weak_ptr<FlashApiData> ranApi = runApi;
        log_.clear();
        // Moved, so that the test keeps no strong reference and the process decides how long the
        // inputs live.
        process_.startFlash(std::move(runFirmware), std::move(runApi), protocol_);
        runToEnd();
        ++runs;
        // Makes sure the process holds a finished state, so that NOTSTARTED below can only come
        // from the refused start.
        ASSERT_EQ(process_.getFlashProcessState().getEndState(), FlashEndState::FINISHED_SUCCESSFULL);
        log_.clear();
        try {
            process_.startFlash(c.firmware ? firmware_ : nullptr, c.api ? api_ : nullptr,
                                c.protocol ? protocol_ : nullptr);
            ADD_FAILURE() << "started";
        } catch (const FlashException& error) {
            EXPECT_EQ(error.getNumber(), c.number);
        }
        EXPECT_FALSE(process_.isRunning());
        const FlashProcessState state = process_.getFlashProcessState();
        EXPECT_EQ(state.getEndState(), FlashEndState::NOTSTARTED);
        EXPECT_EQ(state.getFlashState(), FlashState::NO_FLASH);
        EXPECT_EQ(state.getMajorProcess().get(), std::make_pair(0, 13));
        EXPECT_EQ(state.getMinorProcess().get(), std::make_pair(0, 100));
        EXPECT_FALSE(state.hasMinorSteps());
        EXPECT_TRUE(log_.events().empty());
        // Both inputs of the last run must be gone in every row, also where only the protocol was
        // missing: the refused start replaces them all.
        EXPECT_TRUE(ranFirmware.expired()) << "the last run's firmware is still held";
        EXPECT_TRUE(ranApi.expired()) << "the last run's flash-API data is still held";
    }
    // Only the accepted starts count: three rounds give 3 runs although startFlash was called six
    // times.
    EXPECT_EQ(protocol_->runs.load(), runs);
    // A start with every input runs again from there.
    log_.clear();
    start();
    runToEnd();
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);
}

TEST_F(FlashProcessRun, AStartWhileARunIsBusyIsRefused)
{
    // Holding the protocol makes the overlap certain; otherwise the first run might be over before
    // the second start.
    protocol_->holdAt(FlashState::APISEND);
    start();
    ASSERT_TRUE(protocol_->waitUntilHeld());
    try {
        start();
        ADD_FAILURE() << "started twice";
    } catch (const FlashException& error) {
        EXPECT_EQ(error.getNumber(), FlashError::PROCESS_BUSY);
    }
    protocol_->proceed();
    runToEnd();
    // The refused second start must leave the first run undisturbed: it still ends in success, and
    // the protocol ran once.
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(protocol_->runs.load(), 1);
}

// An error at each state of the run.
struct ErrorRow {
    int32_t state;
    Failure failure;
};

std::string errorRowText(const ErrorRow& row)
{
    // Indexed by the integer value of Failure, so the order must follow that enum. State 5 with
    // failure value 2 gives "State5FlashError".
    static const char* const failures[] = {"None", "ReturnsFalse", "FlashError", "OtherException"};
    return "State" + std::to_string(row.state) + failures[static_cast<int>(row.failure)];
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorRow. Without it a failure would show the raw bytes of the row.
void PrintTo(const ErrorRow& row, std::ostream* out)
{
    *out << errorRowText(row);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so a row with a
// negative state would be rejected for its minus sign.
std::string errorRowName(const ::testing::TestParamInfo<ErrorRow>& info)
{
    return errorRowText(info.param);
}

class FlashProcessErrors : public FlashProcessRun, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(FlashProcessErrors, EndTheRunStoppedAfterTheStatesSoFar)
{
    const ErrorRow& row = GetParam();
    protocol_->failAt(row.state, row.failure);
    start();
    runToEnd();
    std::vector<Logged> events = log_.events();
    // The failing state is included: it is published before the protocol fails in it.
    EXPECT_EQ(flashStatesOf(events), statesUpTo(row.state));
    expectOneEndEventLast(events, FlashEndState::STOPPED);
    const long exceptionEvents =
        std::count_if(events.begin(), events.end(), [](const Logged& e) { return e.isException; });
    // Only a flash error reaches the listeners as an exception event. Any other exception just
    // sets the last error, and a plain false return leaves the error code at 0.
    if (row.failure == Failure::FlashError) {
        ASSERT_EQ(exceptionEvents, 1);
        ASSERT_GE(events.size(), 2u);
        // With five events the end event has index 4 and the exception index 3.
        EXPECT_TRUE(events[events.size() - 2].isException) << "the error comes right before the end state";
        EXPECT_EQ(events[events.size() - 2].number, FlashError::TELEGRAM_FAILED);
        EXPECT_EQ(process_.getLastErrorCode(), ScriptedFlashProtocol::kFieldbusErrorCode);
        EXPECT_EQ(process_.getLastErrorString().toUtf8(), "no answer");
    } else {
        EXPECT_EQ(exceptionEvents, 0);
    }
    if (row.failure == Failure::OtherException) {
        EXPECT_EQ(process_.getLastErrorCode(), kGenericFailureCode);
        EXPECT_EQ(process_.getLastErrorString().toUtf8(), "transport gone");
    }
    if (row.failure == Failure::ReturnFalse) {
        EXPECT_EQ(process_.getLastErrorCode(), 0);
    }

    // The process takes a new start.
    log_.clear();
    // No state has the number -1, so the script no longer fails anywhere.
    protocol_->failAt(-1, Failure::None);
    start();
    runToEnd();
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);
}

std::vector<ErrorRow> errorRows()
{
    std::vector<ErrorRow> rows;
    // FINISHED is included, so an error in the very last state must still end the run as STOPPED.
    for (int32_t state = FlashState::STARTING; state <= FlashState::FINISHED; ++state) {
        for (Failure failure : {Failure::ReturnFalse, Failure::FlashError, Failure::OtherException})
            rows.push_back({state, failure});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EachState, FlashProcessErrors, ::testing::ValuesIn(errorRows()), errorRowName);

TEST_F(FlashProcessRun, TheLastErrorOfAFailedRunOutlivesALaterSuccess)
{
    protocol_->failAt(FlashState::REQUESTED, Failure::FlashError);
    start();
    runToEnd();
    log_.clear();
    protocol_->failAt(-1, Failure::None);
    start();
    runToEnd();
    // A start does not clear the last error, so a nonzero code says nothing about the latest run;
    // its end state does.
    EXPECT_EQ(process_.getLastErrorCode(), ScriptedFlashProtocol::kFieldbusErrorCode);
}

// A cancel at each state, from the test's thread while the run waits there,
// or from a listener of that state's event on the worker.
struct CancelRow {
    int32_t state;
    bool fromListener;
    bool protocolThrows;
};

std::string cancelRowText(const CancelRow& row)
{
    // For example, state 5 cancelled by a listener with a throwing protocol gives
    // "State5FromListenerThrowing".
    return "State" + std::to_string(row.state) + (row.fromListener ? "FromListener" : "FromCaller") +
           (row.protocolThrows ? "Throwing" : "");
}

void PrintTo(const CancelRow& row, std::ostream* out)
{
    *out << cancelRowText(row);
}

std::string cancelRowName(const ::testing::TestParamInfo<CancelRow>& info)
{
    return cancelRowText(info.param);
}

class FlashProcessCancels : public FlashProcessRun, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(FlashProcessCancels, EndTheRunUserStopped)
{
    const CancelRow& row = GetParam();
    if (row.protocolThrows) protocol_->throwOnStop();
    std::thread::id cancellingThread;
    if (row.fromListener) {
        // Runs on the worker and writes a local of the test by reference. The test reads it only
        // after runToEnd() has waited for that worker.
        log_.onProgress = [&](FlashProcessEvent& event) {
            if (event.reason == FlashProcessEvent::FLASH_STATE_SET && event.state.getFlashState() == row.state) {
                cancellingThread = std::this_thread::get_id();
                process_.stop();
            }
        };
        start();
    } else {
        protocol_->holdAt(row.state);
        start();
        ASSERT_TRUE(protocol_->waitUntilHeld());
        cancellingThread = std::this_thread::get_id();
        // No proceed() follows: the cancel itself has to wake the held protocol.
        process_.stop();
    }
    runToEnd();
    const std::vector<Logged> events = log_.events();
    EXPECT_EQ(flashStatesOf(events), statesUpTo(row.state));
    expectOneEndEventLast(events, FlashEndState::USER_STOPPED);

    auto cancel = std::find_if(events.begin(), events.end(), [](const Logged& e) {
        // The reason is checked too, because events after the cancel can carry the same end state
        // in their snapshots.
        return !e.isException && e.state.getEndState() == FlashEndState::USER_CANCEL_IN_PROGRESS &&
               e.reason == FlashProcessEvent::END_STATE_CHANGED;
    });
    ASSERT_NE(cancel, events.end());
    // The cancel event is delivered by the thread that called stop(), which is not the worker when
    // the test cancels.
    EXPECT_EQ(cancel->thread, cancellingThread);
    EXPECT_EQ(cancel->state.getFlashState(), row.state);
    const long exceptionEvents =
        std::count_if(events.begin(), events.end(), [](const Logged& e) { return e.isException; });
    // An exception thrown in answer to the stop is still published, but the run ends as
    // USER_STOPPED and not as STOPPED.
    EXPECT_EQ(exceptionEvents, row.protocolThrows ? 1 : 0);
}

std::vector<CancelRow> cancelRows()
{
    std::vector<CancelRow> rows;
    for (int32_t state = FlashState::STARTING; state <= FlashState::FINISHED; ++state) {
        rows.push_back({state, false, false});
        rows.push_back({state, true, false});
    }
    // The throwing protocol is tried once for each way of cancelling, not at each state.
    rows.push_back({FlashState::APISENDING, false, true});
    rows.push_back({FlashState::FLASHDATASENDING, true, true});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EachState, FlashProcessCancels, ::testing::ValuesIn(cancelRows()), cancelRowName);

TEST_F(FlashProcessRun, ACancelAfterTheLastCheckEndsInSuccess)
{
    // Without this a cancel at FINISHED would end the run as USER_STOPPED, as the rows above for
    // that state expect.
    protocol_->ignoreStopAtTheEnd();
    protocol_->holdAt(FlashState::FINISHED);
    start();
    ASSERT_TRUE(protocol_->waitUntilHeld());
    process_.stop();
    runToEnd();
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);
    // And the process is not left busy.
    log_.clear();
    // Both script settings outlast a run: the stop request has to be cleared and the hold lifted
    // before the protocol can run through again.
    protocol_->clearStop();
    protocol_->holdAt(-1);
    start();
    runToEnd();
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);
}

TEST_F(FlashProcessRun, ACancelOfAnIdleProcessChangesNothing)
{
    process_.stop();
    // An idle process must not enter USER_CANCEL_IN_PROGRESS, since there is no worker to bring it
    // to a final state.
    EXPECT_EQ(process_.getFlashProcessState().getEndState(), FlashEndState::NOTSTARTED);
    EXPECT_TRUE(log_.events().empty());
    protocol_->clearStop();
    start();
    runToEnd();
    expectOneEndEventLast(log_.events(), FlashEndState::FINISHED_SUCCESSFULL);

    // Nor does one after the end of a run.
    log_.clear();
    process_.stop();
    EXPECT_EQ(process_.getFlashProcessState().getEndState(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_TRUE(log_.events().empty());
}

TEST_F(FlashProcessRun, ACancelRightAfterTheStartEndsUserStoppedWhereverTheWorkerIs)
{
    // The cancel meets the worker before or after it began; either way the
    // run ends once, cancelled. The run cannot end before the cancel: it
    // waits at its first state for it.
    protocol_->holdAt(FlashState::STARTING);
    // Where the cancel meets the worker depends on thread timing, so the race is repeated to hit
    // different interleavings.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        log_.clear();
        protocol_->clearStop();
        start();
        process_.stop();
        runToEnd();
        const std::vector<Logged> events = log_.events();
        expectOneEndEventLast(events, FlashEndState::USER_STOPPED);
        // A failed ASSERT inside a helper does not leave this test, so the loop stops itself at
        // the first bad round.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(FlashProcessLifetime, DestroyingARunningProcessCancelsAndWaitsForItsWorker)
{
    // Declared outside the block so that it outlives the process, which still delivers its last
    // events while it is being destroyed.
    EventLog log;
    std::shared_ptr<ScriptedFlashProtocol> protocol;
    {
        FlashProcess process;
        protocol = std::make_shared<ScriptedFlashProtocol>(process);
        process.attach(static_cast<EventDispatcherListener<FlashProcessEvent>*>(&log));
        protocol->holdAt(FlashState::ERASINGSECTIONS);
        process.startFlash(std::make_shared<FlashData>(nullptr), std::make_shared<FlashApiData>(nullptr), protocol);
        ASSERT_TRUE(protocol->waitUntilHeld());
    }
    // Read without a wait on purpose: once the destructor has returned, the end event must already
    // be in the log.
    expectOneEndEventLast(log.events(), FlashEndState::USER_STOPPED);
}

} // namespace
} // namespace Nexolink

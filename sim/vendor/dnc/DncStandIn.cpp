// Stand-in for the DeviceNet master library: a master with its own worker
// thread that carries explicit connections and requests to the simulated
// drive over its bus socket and reports through the event callback.
#include "BusLink.h"
#include "LibraryState.h"
#include "StandInExport.h"
#include "TestHooks.h"
#include "qoma/simvendor/StandInHooks.h"
#include "qoma/vendor/DncApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

namespace {

using qoma::simvendor::BusLink;
using qoma::simvendor::format;
namespace wire = qoma::sim::wire;

constexpr int kDefaultResponseTimeoutMs = 1000;
// Bounds how long qomasim_dnc_event blocks, so a busy worker or a slow callback gives the test a
// failure instead of a hang.
constexpr auto kEventHookWait = std::chrono::seconds(1);

struct Event {
    std::int32_t code = 0, param1 = 0, param2 = 0;
};

// Only the fields its kind needs are set: Open uses handle and macId, Request uses handle,
// connection and request, RaiseEvent uses event and ticket, and Started uses none.
struct Job {
    enum Kind { Started, Open, Request, RaiseEvent } kind = Started;
    std::int32_t handle = 0;
    std::int32_t connection = 0;
    std::uint8_t macId = 0;
    wire::DnRequest request;
    Event event;
    std::uint64_t ticket = 0; // RaiseEvent: raised when done
};

// Holds the library's own error codes and CIP general statuses in one table, since
// DNC_GetCipErrorDescription looks up either. State works on a copy that tests may change, and a
// reset restores it from here.
const std::map<std::int32_t, std::string> kDescriptions = {
    {-1, "No response from the device"},
    {DNC_ERR_NOT_INITIALISED, "Master not initialised"},
    {DNC_ERR_NOT_STARTED, "Master not started"},
    {DNC_ERR_NO_CONNECTION, "No such explicit connection"},
    {DNC_ERR_BAD_ARGUMENT, "Invalid argument"},
    {DNC_ERR_BUSY, "Master busy"},
    {DNC_ERR_NO_RESPONSE, "No response for that request"},
    {DNC_ERR_NO_ADAPTER, "CAN adapter not available"},
    {0x08, "Service not supported"},
    {0x09, "Invalid attribute value"},
    {0x0C, "Object state conflict"},
    {0x0E, "Attribute not settable"},
    {0x0F, "Privilege violation"},
    {0x10, "Device state conflict"},
    {0x13, "Not enough data"},
    {0x14, "Attribute not supported"},
    {0x15, "Too much data"},
    {0x16, "Object does not exist"},
    {0x1F, "Vendor specific error"},
};

// Three kinds of thread meet here. Client threads queue jobs and return, the worker runs the jobs
// one by one and raises the events, and the link's reader thread puts the drive's messages into
// answers. The mutex guards every member but hooks, which has its own lock. The one condition
// variable serves the worker waiting for a job, the worker waiting for an answer, and a test
// waiting for its event, so each waiter checks its own condition after waking.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    DncEventCallback callback = nullptr;
    bool initialised = false;
    std::int32_t ownMacId = 0;
    std::int32_t baudKbit = 0;
    bool started = false;
    bool stopping = false;
    std::deque<Job> jobs;
    std::deque<wire::Bytes> answers;                  // from the drive, for the worker
    std::map<std::int32_t, std::uint8_t> connections; // handle -> MAC id
    // Keyed by the handle of the request or open call, and kept until DNC_GetResponse fetches it
    // or the master stops.
    std::map<std::int32_t, DncExplicitResponse> responses;
    // Open calls and requests share this counter, and neither a stop nor a reset sets it back, so
    // a late look at an old handle cannot find a newer response.
    std::int32_t nextHandle = DNC_FIRST_HANDLE;
    std::int32_t nextConnection = 1;
    std::deque<Event> beforeNextResponse;
    std::optional<std::int32_t> responseLength;
    std::map<std::int32_t, std::string> descriptions = kDescriptions;
    int responseTimeoutMs = kDefaultResponseTimeoutMs;
    // The ticket of the last RaiseEvent job done. Jobs run in queue order and tickets only grow,
    // so a test's event is done once this reaches its ticket.
    std::uint64_t eventsRaised = 0;
    std::uint64_t nextTicket = 1;
    std::unique_ptr<BusLink> link;
    std::thread worker;
    qoma::simvendor::TestHooks hooks;

    // A master still started at unload has to be ended here, as destroying a joinable std::thread
    // ends the process.
    ~State() { stop(); }
    void stop();
};

State& state()
{
    return qoma::simvendor::libraryState<State>();
}

// Called on the worker thread only. The callback is copied under the lock and called without it,
// because it may call DNC functions that take the same mutex. While it runs, no other job does.
void raise(const Event& event)
{
    DncEventCallback callback = nullptr;
    {
        std::lock_guard lock(state().mutex);
        callback = state().callback;
    }
    if (callback) callback(event.code, event.param1, event.param2);
}

// Sends a message to the drive and waits for its answer of the given kind.
std::optional<wire::Bytes> askDrive(const wire::Bytes& message, std::uint8_t answerKind)
{
    // The lock is held from clearing the old answers to the first wait, which releases it so that
    // the reader thread can deliver. When the link is down the result is empty at once, without
    // waiting for the timeout.
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.answers.clear(); // late answers of earlier requests
    if (!s.link || !s.link->send(message)) return std::nullopt;
    // One deadline for the whole wait: messages of another kind are dropped below and do not
    // extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.responseTimeoutMs);
    for (;;) {
        while (!s.answers.empty()) {
            auto answer = std::move(s.answers.front());
            s.answers.pop_front();
            if (!answer.empty() && answer[0] == answerKind) return answer;
        }
        // A stop wakes this wait too; otherwise DNC_Stop would have to sit out the response
        // timeout before it could join the worker.
        if (s.stopping || !s.changed.wait_until(lock, deadline, [&] { return s.stopping || !s.answers.empty(); }))
            return std::nullopt;
    }
}

void raiseResponse(std::int32_t handle, std::int32_t connection, const DncExplicitResponse& response)
{
    std::deque<Event> before;
    {
        std::lock_guard lock(state().mutex);
        // Stored before the event goes out, so the callback can already fetch the response with
        // DNC_GetResponse.
        state().responses[handle] = response;
        // The swap empties the queue, so events a test placed before a response are raised once,
        // ahead of this response only.
        before.swap(state().beforeNextResponse);
    }
    for (const auto& event : before) raise(event);
    raise({DNC_EVENT_RESPONSE, handle, connection});
}

void run(Job job)
{
    auto& s = state();
    switch (job.kind) {
        case Job::Started:
            raise({DNC_EVENT_STARTED, 0, 0});
            return;
        case Job::RaiseEvent:
            raise(job.event);
            {
                std::lock_guard lock(s.mutex);
                // Set after the callback has returned, so a test woken by this sees all that the
                // callback did.
                s.eventsRaised = job.ticket;
                s.changed.notify_all();
            }
            return;
        case Job::Open: {
            std::int32_t baud = 0;
            {
                std::lock_guard lock(s.mutex);
                baud = s.baudKbit;
            }
            const auto answer =
                askDrive(wire::encode(wire::DnOpen{static_cast<std::uint16_t>(baud), job.macId}), wire::kDnOpenAnswer);
            const auto accepted = answer ? wire::decodeOpenAnswer(*answer) : std::nullopt;
            // No answer in time, an answer that does not decode and a refusal by the drive all end
            // in the same event.
            if (!accepted || !*accepted) {
                raise({DNC_EVENT_NO_RESPONSE, job.handle, 0});
                return;
            }
            std::int32_t connection = 0;
            {
                std::lock_guard lock(s.mutex);
                connection = s.nextConnection++;
                // Entered before the connected event, so the callback can send a request on the
                // new connection right away.
                s.connections[connection] = job.macId;
            }
            raise({DNC_EVENT_CONNECTED, job.handle, connection});
            // An open reports twice: connected, then a response with empty data that can be
            // fetched under the open call's handle.
            raiseResponse(job.handle, connection, DncExplicitResponse{});
            return;
        }
        case Job::Request: {
            const auto answer = askDrive(wire::encode(job.request), wire::kDnAnswer);
            const auto decoded = answer ? wire::decodeDnAnswer(*answer) : std::nullopt;
            // An error status from the drive is still a response and reaches the client in
            // generalStatus; only a missing or undecodable answer counts as none.
            if (!decoded) {
                raise({DNC_EVENT_NO_RESPONSE, job.handle, job.connection});
                return;
            }
            DncExplicitResponse response{};
            response.generalStatus = decoded->generalStatus;
            std::copy(decoded->data.begin(), decoded->data.end(), response.data);
            response.dataLength = static_cast<std::uint16_t>(decoded->data.size());
            raiseResponse(job.handle, job.connection, response);
            return;
        }
    }
}

void work()
{
    auto& s = state();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(s.mutex);
            s.changed.wait(lock, [&] { return s.stopping || !s.jobs.empty(); });
            // Checked before the queue, so jobs still waiting at a stop are not run; State::stop
            // discards them.
            if (s.stopping) return;
            job = std::move(s.jobs.front());
            s.jobs.pop_front();
        }
        run(std::move(job));
    }
}

// Ends the worker first and the link second, since the worker may be sending on the link. Both are
// joined without the mutex: the worker needs it to finish its job, and the link's reader thread
// needs it to deliver, so joining under the lock would deadlock. Does nothing when the master is
// not started.
void State::stop()
{
    std::unique_ptr<BusLink> oldLink;
    std::thread oldWorker;
    {
        std::lock_guard lock(mutex);
        if (!started) return;
        stopping = true;
        changed.notify_all();
        oldWorker = std::move(worker);
    }
    if (oldWorker.joinable()) oldWorker.join();
    {
        std::lock_guard lock(mutex);
        oldLink = std::move(link);
        // Stays true until the worker is gone, so a DNC_Start during the join gets DNC_ERR_BUSY.
        started = false;
        stopping = false;
        jobs.clear();
        answers.clear();
        connections.clear();
        responses.clear();
        beforeNextResponse.clear();
    }
}

// The caller must hold the mutex. All waiters are notified because they share one condition
// variable, and waking a single one could pick a thread that is not waiting for a job.
void enqueueLocked(State& s, Job job)
{
    s.jobs.push_back(std::move(job));
    s.changed.notify_all();
}

using Status = std::int32_t;

} // namespace

EXPORT int32_t DNC_Init(int32_t ownMacId, int32_t baudKbit, int32_t mode, const VciId* adapter, int32_t flags)
{
    auto& s = state();
    s.hooks.log(format("DNC_Init(%d,%d,%d,%llu,%d)", ownMacId, baudKbit, mode,
                       adapter ? static_cast<unsigned long long>(adapter->value) : 0ULL, flags));
    FAIL_IF_ASKED("DNC_Init");
    // Only the low 16 bits carry the rate: 66036, which is 65536 + 500, is taken as 500.
    const std::int32_t baud = baudKbit & 0xFFFF;
    if (!adapter || ownMacId < 0 || ownMacId > 63 || (baud != 125 && baud != 250 && baud != 500))
        return DNC_ERR_BAD_ARGUMENT;
    std::lock_guard lock(s.mutex);
    if (s.started) return DNC_ERR_BUSY;
    s.initialised = true;
    s.ownMacId = ownMacId;
    s.baudKbit = baud;
    return DNC_OK;
}

// Allowed before or after the start; each event uses the callback set at the moment it is raised,
// and null silences them.
EXPORT int32_t DNC_RegisterEventCallback(DncEventCallback callback)
{
    auto& s = state();
    s.hooks.log(format("DNC_RegisterEventCallback(%s)", callback ? "callback" : "null"));
    FAIL_IF_ASKED("DNC_RegisterEventCallback");
    std::lock_guard lock(s.mutex);
    s.callback = callback;
    return DNC_OK;
}

EXPORT int32_t DNC_Start(void)
{
    auto& s = state();
    s.hooks.log("DNC_Start()");
    FAIL_IF_ASKED("DNC_Start");
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialised) return DNC_ERR_NOT_INITIALISED;
        if (s.started) return DNC_ERR_BUSY;
    }
    // Made outside the lock: its reader thread takes the lock to deliver.
    auto link = std::make_unique<BusLink>([](const wire::Bytes& bytes) {
        std::lock_guard lock(state().mutex);
        state().answers.push_back(bytes);
        state().changed.notify_all();
    });
    std::lock_guard lock(s.mutex);
    s.link = std::move(link);
    s.started = true;
    // The new thread blocks on the mutex until this function returns, so it finds the start job
    // first in the queue. The start succeeds even when the link is down; only later opens and
    // requests show that.
    s.worker = std::thread(work);
    Job started;
    started.kind = Job::Started;
    enqueueLocked(s, std::move(started));
    return DNC_OK;
}

EXPORT int32_t DNC_Stop(void)
{
    state().hooks.log("DNC_Stop()");
    FAIL_IF_ASKED("DNC_Stop");
    state().stop();
    return DNC_OK;
}

// Returns a handle before the drive has been asked. The outcome comes as an event with this handle
// as its first parameter.
EXPORT int32_t DNC_OpenExplCnxn(int32_t macId, int32_t mode, int32_t flags)
{
    auto& s = state();
    s.hooks.log(format("DNC_OpenExplCnxn(%d,%d,%d)", macId, mode, flags));
    FAIL_IF_ASKED("DNC_OpenExplCnxn");
    if (macId < 0 || macId > 63) return DNC_ERR_BAD_ARGUMENT;
    std::lock_guard lock(s.mutex);
    if (!s.started) return DNC_ERR_NOT_STARTED;
    Job job;
    job.kind = Job::Open;
    job.handle = s.nextHandle++;
    job.macId = static_cast<std::uint8_t>(macId);
    enqueueLocked(s, job);
    return job.handle;
}

// Forgets the connection here without telling the drive, and the timeout is only logged. Requests
// already queued on it still run, as the worker does not look the connection up again.
EXPORT int32_t DNC_CloseExplCnxn(int32_t connection, int32_t timeoutMs)
{
    auto& s = state();
    s.hooks.log(format("DNC_CloseExplCnxn(%d,%d)", connection, timeoutMs));
    FAIL_IF_ASKED("DNC_CloseExplCnxn");
    std::lock_guard lock(s.mutex);
    return s.connections.erase(connection) ? DNC_OK : DNC_ERR_NO_CONNECTION;
}

EXPORT int32_t DNC_SendExplRequest(int32_t connection, const DncExplicitRequest* request)
{
    auto& s = state();
    if (request)
        s.hooks.log(format("DNC_SendExplRequest(%d,%u,0x%02X,%u,%u,%u,0x%04X,%u)", connection, request->macId,
                           request->service, request->classId, request->instance, request->attribute, request->reserved,
                           request->dataLength));
    else
        s.hooks.log(format("DNC_SendExplRequest(%d,null)", connection));
    FAIL_IF_ASKED("DNC_SendExplRequest");
    if (!request || request->dataLength > DNC_MAX_DATA) return DNC_ERR_BAD_ARGUMENT;
    std::lock_guard lock(s.mutex);
    if (!s.started) return DNC_ERR_NOT_STARTED;
    if (!s.connections.count(connection)) return DNC_ERR_NO_CONNECTION;
    Job job;
    job.kind = Job::Request;
    job.handle = s.nextHandle++;
    job.connection = connection;
    job.request.baudKbit = static_cast<std::uint16_t>(s.baudKbit);
    job.request.macId = request->macId;
    job.request.service = request->service;
    job.request.classId = request->classId;
    job.request.instance = request->instance;
    job.request.attribute = request->attribute;
    // The data is copied, so the caller may reuse its request as soon as this returns.
    job.request.data.assign(request->data, request->data + request->dataLength);
    const auto handle = job.handle;
    enqueueLocked(s, std::move(job));
    return handle;
}

EXPORT int32_t DNC_GetResponse(int32_t requestHandle, DncExplicitResponse* response)
{
    auto& s = state();
    s.hooks.log(format("DNC_GetResponse(%d)", requestHandle));
    FAIL_IF_ASKED("DNC_GetResponse");
    if (!response) return DNC_ERR_BAD_ARGUMENT;
    std::lock_guard lock(s.mutex);
    const auto it = s.responses.find(requestHandle);
    if (it == s.responses.end()) return DNC_ERR_NO_RESPONSE;
    *response = it->second;
    // A response can be fetched once; a second call with the same handle gets DNC_ERR_NO_RESPONSE.
    s.responses.erase(it);
    if (s.responseLength) {
        // Replaces only the reported length, for one fetch; the data bytes stay as the drive sent
        // them.
        response->dataLength = static_cast<std::uint16_t>(*s.responseLength);
        s.responseLength.reset();
    }
    return DNC_OK;
}

// An unknown code gives an empty text and still DNC_OK.
EXPORT int32_t DNC_GetCipErrorDescription(int32_t code, int32_t size, char* buffer)
{
    auto& s = state();
    s.hooks.log(format("DNC_GetCipErrorDescription(%d,%d)", code, size));
    FAIL_IF_ASKED("DNC_GetCipErrorDescription");
    if (!buffer || size <= 0) return DNC_ERR_BAD_ARGUMENT;
    std::string text;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.descriptions.find(code);
        if (it != s.descriptions.end()) text = it->second;
    }
    const auto room = static_cast<std::size_t>(size);
    // "Too much data" has 13 characters: a size of 14 takes it with its zero byte, while 13 takes
    // the characters alone, so callers must not rely on the zero byte.
    if (text.size() < room)
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        std::memcpy(buffer, text.data(), room); // no room for the zero byte
    return DNC_OK;
}

// Test hooks (see StandInHooks.h).

EXPORT int32_t qomasim_dnc_fail(const char* function, int32_t status, int32_t times)
{
    return state().hooks.failHook(function, status, times);
}

EXPORT size_t qomasim_dnc_call_log(char* buffer, size_t size)
{
    return state().hooks.takeLog(buffer, size);
}

EXPORT void qomasim_dnc_reset(void)
{
    auto& s = state();
    // Must come before the lock below, since stop takes the same mutex, which is not recursive.
    s.stop();
    s.hooks.reset();
    std::lock_guard lock(s.mutex);
    s.callback = nullptr;
    s.initialised = false;
    s.responseLength.reset();
    s.descriptions = kDescriptions;
    s.responseTimeoutMs = kDefaultResponseTimeoutMs;
}

// With `when` 1 the event waits for the next response and the call returns at once, even before a
// start. With 0 the worker raises it and the call blocks until the callback is done. Other values
// give -1.
EXPORT int32_t qomasim_dnc_event(int32_t code, int32_t param1, int32_t param2, int32_t when)
{
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (when == 1) {
        s.beforeNextResponse.push_back({code, param1, param2});
        return 0;
    }
    if (when != 0 || !s.started) return -1;
    Job job;
    job.kind = Job::RaiseEvent;
    job.event = {code, param1, param2};
    job.ticket = s.nextTicket++;
    const auto ticket = job.ticket;
    enqueueLocked(s, std::move(job));
    // The wait releases the mutex, which the worker needs. After a timeout the job stays queued,
    // so the event may still be raised later, for example behind a request that is waiting for the
    // drive.
    return s.changed.wait_for(lock, kEventHookWait, [&] { return s.eventsRaised >= ticket || !s.started; }) ? 0 : -1;
}

// A length of 0 is a real override; only a negative one takes it back.
EXPORT void qomasim_dnc_response_length(int32_t length)
{
    std::lock_guard lock(state().mutex);
    if (length < 0)
        state().responseLength.reset();
    else
        state().responseLength = length;
}

EXPORT void qomasim_dnc_description(int32_t code, const char* text)
{
    std::lock_guard lock(state().mutex);
    state().descriptions[code] = text ? text : "";
}

EXPORT void qomasim_dnc_response_timeout(int32_t milliseconds)
{
    std::lock_guard lock(state().mutex);
    // A wait already running keeps its deadline; the new value counts from the next message to the
    // drive.
    state().responseTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultResponseTimeoutMs;
}

EXPORT int32_t qomasim_dnc_is_started(void)
{
    std::lock_guard lock(state().mutex);
    return state().started ? 1 : 0;
}

// C linkage leaves the signature out of the symbol's name, so a client that looks a function up by
// name would not notice a changed parameter. These checks turn such a mismatch with the headers
// into a build error.
static_assert(std::is_same_v<decltype(&DNC_Init), DncInitFn>);
static_assert(std::is_same_v<decltype(&DNC_RegisterEventCallback), DncRegisterEventCallbackFn>);
static_assert(std::is_same_v<decltype(&DNC_Start), DncStartFn>);
static_assert(std::is_same_v<decltype(&DNC_Stop), DncStopFn>);
static_assert(std::is_same_v<decltype(&DNC_OpenExplCnxn), DncOpenExplCnxnFn>);
static_assert(std::is_same_v<decltype(&DNC_CloseExplCnxn), DncCloseExplCnxnFn>);
static_assert(std::is_same_v<decltype(&DNC_SendExplRequest), DncSendExplRequestFn>);
static_assert(std::is_same_v<decltype(&DNC_GetResponse), DncGetResponseFn>);
static_assert(std::is_same_v<decltype(&DNC_GetCipErrorDescription), DncGetCipErrorDescriptionFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_fail), QomaSimDncFailFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_call_log), QomaSimDncCallLogFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_reset), QomaSimDncResetFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_event), QomaSimDncEventFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_response_length), QomaSimDncResponseLengthFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_description), QomaSimDncDescriptionFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_response_timeout), QomaSimDncResponseTimeoutFn>);
static_assert(std::is_same_v<decltype(&qomasim_dnc_is_started), QomaSimDncIsStartedFn>);

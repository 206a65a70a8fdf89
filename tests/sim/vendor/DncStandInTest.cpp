#include "StandInLibrary.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

using namespace qoma;
using Bytes = std::vector<std::uint8_t>;

// An upper bound, not a delay: nextEvent returns as soon as an event is queued, so the five
// seconds pass only when none comes.
constexpr auto kEventWait = std::chrono::seconds(5);
// Must stay well below kEventWait, or nextEvent would give up before the library raises its
// no-response event.
constexpr int kShortResponseTimeoutMs = 100;

struct Event {
    std::int32_t code, param1, param2;
};

// The callback the library calls from its own thread.
struct Events {
    // Guards queue, which the library's thread fills and the test thread empties.
    std::mutex mutex;
    std::condition_variable added;
    std::deque<Event> queue;
};
// Global because the callback is a plain function whose three numbers leave no way to pass an
// object. It therefore outlives each test, and SetUp has to empty it.
Events events;

// Runs on the library's thread, so it only stores the numbers and wakes the waiting test; the
// checks stay on the test thread.
void onEvent(std::int32_t code, std::int32_t param1, std::int32_t param2)
{
    std::lock_guard lock(events.mutex);
    events.queue.push_back({code, param1, param2});
    events.added.notify_all();
}

// Takes the oldest event off the queue, or gives nullopt if none comes within kEventWait. An event
// that a test leaves behind is what its next call gets.
std::optional<Event> nextEvent()
{
    std::unique_lock lock(events.mutex);
    // The condition is tested before waiting and after every wake-up, so an event queued earlier
    // is not missed and a spurious wake-up does not end the wait.
    if (!events.added.wait_for(lock, kEventWait, [] { return !events.queue.empty(); })) return std::nullopt;
    const auto event = events.queue.front();
    events.queue.pop_front();
    return event;
}

class DncStandInTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib_.loaded());
        reset_();
        // The requests reach this value as class 103, attribute 1: the class id is the first
        // number plus 100, and the second number is the attribute. The value is two bytes long.
        bus_.drive.define(3, 1, {0x1234, 2, sim::Access::ReadWrite});
        // Starts at 0, so what the write test later finds here can only come from its request to
        // class 122, attribute 6.
        bus_.drive.define(22, 6, {0, 4, sim::Access::ReadWrite});
        // Emptied after the reset, so whatever was queued up to this point does not reach the
        // test.
        std::lock_guard lock(events.mutex);
        events.queue.clear();
    }
    void TearDown() override { reset_(); }

    void start()
    {
        const VciId adapter{1};
        // Registered before DNC_Start, since the started event awaited below arrives through this
        // callback.
        ASSERT_EQ(get<DncRegisterEventCallbackFn>("DNC_RegisterEventCallback")(onEvent), DNC_OK);
        // The rate, 125, is the same as deviceNetKbit in bus_. The adapter goes in by pointer, and
        // the call log shows its id, 1, in that place.
        ASSERT_EQ(get<DncInitFn>("DNC_Init")(0, 125, 3, &adapter, 0), DNC_OK);
        ASSERT_EQ(get<DncStartFn>("DNC_Start")(), DNC_OK);
        const auto started = nextEvent();
        ASSERT_TRUE(started);
        EXPECT_EQ(started->code, DNC_EVENT_STARTED);
    }

    void connect(std::int32_t mac = 63)
    {
        // A result of DNC_FIRST_HANDLE or more is the handle of the pending open request; a
        // smaller one is an error. The connection's own id comes later, with the second event.
        const auto handle = get<DncOpenExplCnxnFn>("DNC_OpenExplCnxn")(mac, 3, 0);
        ASSERT_GE(handle, DNC_FIRST_HANDLE);
        const auto connected = nextEvent();
        ASSERT_TRUE(connected);
        ASSERT_EQ(connected->code, DNC_EVENT_CONNECTED);
        const auto ready = nextEvent();
        ASSERT_TRUE(ready);
        EXPECT_EQ(ready->code, DNC_EVENT_RESPONSE);
        EXPECT_EQ(ready->param1, handle);
        // The response event carries the request's handle in param1 and the connection id in
        // param2. Later requests are sent with this id, not with the handle.
        connection_ = ready->param2;
        EXPECT_NE(connection_, 0);
        DncExplicitResponse response{};
        EXPECT_EQ(get<DncGetResponseFn>("DNC_GetResponse")(handle, &response), DNC_OK);
    }

    static DncExplicitRequest request(std::uint8_t service, std::uint16_t classId, std::uint16_t attribute,
                                      Bytes data = {})
    {
        // Zeroes the whole record, so data bytes that the request does not use are 0.
        DncExplicitRequest r{};
        r.macId = 63;
        r.service = service;
        r.classId = classId;
        r.instance = 1;
        r.attribute = attribute;
        r.reserved = 0xFFFF;
        // The copy is bounded only by data itself, so data must fit the record's 512 bytes. A test
        // that needs a larger length sets dataLength afterwards.
        std::copy(data.begin(), data.end(), r.data);
        r.dataLength = static_cast<std::uint16_t>(data.size());
        return r;
    }

    // One explicit request: the event that ends it and the response, if any.
    std::pair<std::int32_t, std::optional<DncExplicitResponse>> exchange(const DncExplicitRequest& r)
    {
        // A refused request returns its error code in place of a handle, and no event is awaited.
        // The first half of the result is therefore either a send error or an event code.
        const auto handle = get<DncSendExplRequestFn>("DNC_SendExplRequest")(connection_, &r);
        if (handle < DNC_FIRST_HANDLE) return {handle, std::nullopt};
        // Takes just the next event, whichever it is. If a bus error comes first, the exchange
        // ends with that code and the response event stays queued for the caller.
        const auto event = nextEvent();
        // The code is -1 when no event came in time.
        if (!event || event->code != DNC_EVENT_RESPONSE) return {event ? event->code : -1, std::nullopt};
        EXPECT_EQ(event->param1, handle);
        DncExplicitResponse response{};
        if (get<DncGetResponseFn>("DNC_GetResponse")(handle, &response) != DNC_OK) return {event->code, std::nullopt};
        return {event->code, response};
    }

    template <typename F>
    F get(const char* name)
    {
        return lib_.get<F>(name);
    }

    // Declared before lib_ because members are built in this order: the socket variable is set
    // before the library is loaded, and it is unset only after the library has been unloaded.
    test::SimulatedBus bus_{sim::VendorBusSettings{.socketPath = {}, .deviceNetMac = 63, .deviceNetKbit = 125}};
    test::StandInLibrary lib_{"libDNC.so"};
    // Looked up through lib_, so it has to be declared after it.
    QomaSimDncResetFn reset_ = lib_.get<QomaSimDncResetFn>("qomasim_dnc_reset");
    std::int32_t connection_ = 0;
};

TEST_F(DncStandInTest, ExplicitReadsAndWritesReachTheDrive)
{
    start();
    connect();
    // Service 0x0E reads a single attribute and 0x10, further down, writes one.
    auto [code, response] = exchange(request(0x0E, 103, 1));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->generalStatus, 0);
    ASSERT_EQ(response->dataLength, 2u);
    // The low byte comes first: 0x1234 arrives as 0x34, 0x12.
    EXPECT_EQ(response->data[0], 0x34);
    EXPECT_EQ(response->data[1], 0x12);
    // Also low byte first, so 04 03 02 01 is stored as 0x01020304.
    std::tie(code, response) = exchange(request(0x10, 122, 6, {0x04, 0x03, 0x02, 0x01}));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->generalStatus, 0);
    EXPECT_EQ(bus_.drive.value(22, 6), 0x01020304u);
    std::string log(4096, '\0');
    // The hook's result is taken as the length of the text, which cuts off the unused part of the
    // 4096 bytes.
    log.resize(get<QomaSimDncCallLogFn>("qomasim_dnc_call_log")(log.data(), log.size()));
    EXPECT_NE(log.find("DNC_Init(0,125,3,1,0)\n"), std::string::npos) << log;
    // The fields are the connection, MAC id, service, class, instance, attribute, reserved word
    // and data length.
    EXPECT_NE(log.find("DNC_SendExplRequest(1,63,0x10,122,1,6,0xFFFF,4)\n"), std::string::npos) << log;
}

TEST_F(DncStandInTest, GeneralStatusErrorsAndTheirTexts)
{
    start();
    connect();
    // No value is defined for class 199, so the request is answered, but with status 0x16 and no
    // data.
    auto [code, response] = exchange(request(0x0E, 199, 1));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->generalStatus, 0x16);
    EXPECT_EQ(response->dataLength, 0u);
    sim::VendorBusFaults faults;
    faults.deviceNet.generalStatus = 0x1F;
    faults.deviceNet.errorNumber = 0x2310;
    bus_.frontEnd.setFaults(faults);
    std::tie(code, response) = exchange(request(0x0E, 103, 1));
    EXPECT_EQ(response->generalStatus, 0x1F);
    // The error number is read from class 100, attribute 1. This read still succeeds while the
    // fault makes the read of class 103 fail.
    std::tie(code, response) = exchange(request(0x0E, 100, 1));
    EXPECT_EQ(response->generalStatus, 0);
    // The shift binds tighter than the or: 0x10 | 0x23 << 8 is 0x2310.
    EXPECT_EQ(response->data[0] | response->data[1] << 8, 0x2310);

    auto describe = get<DncGetCipErrorDescriptionFn>("DNC_GetCipErrorDescription");
    char text[255];
    // Cleared before each call, so that the check sees only what that call wrote.
    std::memset(text, 0, sizeof text);
    describe(0x16, sizeof text, text);
    EXPECT_STREQ(text, "Object does not exist");
    std::memset(text, 0, sizeof text);
    describe(0x42, sizeof text, text);
    EXPECT_STREQ(text, "") << "no text for an unknown code";
    get<QomaSimDncDescriptionFn>("qomasim_dnc_description")(0x42, std::string(300, 'x').c_str());
    std::memset(text, 0, sizeof text);
    describe(0x42, sizeof text, text);
    // The 300 characters fill all 255 bytes with no terminator, so a caller must not treat the
    // buffer as a C string without ending it itself.
    EXPECT_EQ(std::memchr(text, 0, sizeof text), nullptr) << "a long text leaves no zero byte";
}

TEST_F(DncStandInTest, NoAnswerRaisesItsOwnEvent)
{
    start();
    connect();
    // The short time-out only for what nobody answers: the drive's own
    // answers may take longer than it on a loaded machine.
    get<QomaSimDncResponseTimeoutFn>("qomasim_dnc_response_timeout")(kShortResponseTimeoutMs);
    // A MAC id nobody has: the connection is not set up.
    ASSERT_GE(get<DncOpenExplCnxnFn>("DNC_OpenExplCnxn")(12, 3, 0), DNC_FIRST_HANDLE);
    // The open call itself returned a valid handle; that MAC id 12 does not answer shows only in
    // this event.
    auto event = nextEvent();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->code, DNC_EVENT_NO_RESPONSE);
    sim::FaultSwitches faults;
    faults.noAnswer = true;
    bus_.drive.setFaults(faults);
    // connection_ is still the one that connect() opened to MAC id 63, as the failed open did not
    // touch it.
    const auto [code, response] = exchange(request(0x0E, 103, 1));
    EXPECT_EQ(code, DNC_EVENT_NO_RESPONSE);
    EXPECT_FALSE(response);
}

TEST_F(DncStandInTest, InjectedFailuresEventsAndLengths)
{
    start();
    connect();
    // Makes one call fail with code 5. That is below DNC_FIRST_HANDLE, so exchange returns it
    // without waiting for an event.
    get<QomaSimDncFailFn>("qomasim_dnc_fail")("DNC_SendExplRequest", 5, 1);
    EXPECT_EQ(exchange(request(0x0E, 103, 1)).first, 5);

    // An error event that comes while a request waits for its response.
    get<QomaSimDncEventFn>("qomasim_dnc_event")(DNC_EVENT_BUS_ERROR, 0, 7, 1);
    // The injected event is queued ahead of the response, so exchange ends on it and leaves the
    // response event for the next line to take.
    EXPECT_EQ(exchange(request(0x0E, 103, 1)).first, DNC_EVENT_BUS_ERROR);
    const auto after = nextEvent();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->code, DNC_EVENT_RESPONSE) << "the response still follows";

    // A stale event raised now, before the next request.
    ASSERT_EQ(get<QomaSimDncEventFn>("qomasim_dnc_event")(DNC_EVENT_RESPONSE, 999, connection_, 0), 0);
    {
        // The event is queued by the time the hook returns, so the queue is checked without
        // waiting. The block releases the mutex before the next exchange, which needs it in both
        // the callback and nextEvent.
        std::lock_guard lock(events.mutex);
        ASSERT_EQ(events.queue.size(), 1u);
        EXPECT_EQ(events.queue.front().param1, 999);
        events.queue.clear();
    }

    get<QomaSimDncResponseLengthFn>("qomasim_dnc_response_length")(600);
    const auto [code, response] = exchange(request(0x0E, 103, 1));
    ASSERT_TRUE(response);
    // The record has 512 data bytes, so dataLength is only a claim, and a reader must limit it
    // before copying.
    EXPECT_EQ(response->dataLength, 600u) << "more than the record holds";

    auto oversized = request(0x10, 122, 6);
    // One more than the 512 bytes of data. Only the length is changed, and the library refuses the
    // request by that alone.
    oversized.dataLength = 513;
    EXPECT_EQ(get<DncSendExplRequestFn>("DNC_SendExplRequest")(connection_, &oversized), DNC_ERR_BAD_ARGUMENT);
}

TEST_F(DncStandInTest, StopEndsTheMasterAndItsCallbacks)
{
    auto isStarted = get<QomaSimDncIsStartedFn>("qomasim_dnc_is_started");
    EXPECT_EQ(get<DncStartFn>("DNC_Start")(), DNC_ERR_NOT_INITIALISED);
    start();
    connect();
    EXPECT_EQ(isStarted(), 1);
    EXPECT_EQ(get<DncCloseExplCnxnFn>("DNC_CloseExplCnxn")(connection_, 1000), DNC_OK);
    // The first close used up the connection id, so the same id is now unknown.
    EXPECT_EQ(get<DncCloseExplCnxnFn>("DNC_CloseExplCnxn")(connection_, 1000), DNC_ERR_NO_CONNECTION);
    EXPECT_EQ(get<DncStopFn>("DNC_Stop")(), DNC_OK);
    EXPECT_EQ(isStarted(), 0);
    EXPECT_LT(get<DncOpenExplCnxnFn>("DNC_OpenExplCnxn")(63, 3, 0), DNC_FIRST_HANDLE);
    const auto r = request(0x0E, 103, 1);
    EXPECT_EQ(get<DncSendExplRequestFn>("DNC_SendExplRequest")(connection_, &r), DNC_ERR_NOT_STARTED);
    std::lock_guard lock(events.mutex);
    // start() and connect() took their own events, so an empty queue means that closing, stopping
    // and the refused calls raised none.
    EXPECT_TRUE(events.queue.empty());
}

} // namespace

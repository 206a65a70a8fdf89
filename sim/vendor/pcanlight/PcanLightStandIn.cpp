// Stand-in for the PEAK CAN light libraries, one library per adapter kind
// (USB, PCI, parallel-port dongle) built from this file: one controller with
// a receive queue, frames carried to the simulated drive over its bus socket.
// QOMA_PCANLIGHT_DONGLE builds the dongle's library, whose CAN_Init also takes
// the hardware type, port address and interrupt.
#include "BusLink.h"
#include "LibraryState.h"
#include "StandInExport.h"
#include "TestHooks.h"
#include "qoma/simvendor/StandInHooks.h"
#include "qoma/vendor/PcanLightApi.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace {

using qoma::simvendor::BusLink;
using qoma::simvendor::format;
namespace wire = qoma::sim::wire;

// Frames beyond this count are dropped and reported once as an overrun by CAN_Read.
constexpr std::size_t kQueueLimit = 1000;
constexpr std::uint32_t kDefaultPort = 0x378;
constexpr std::uint16_t kDefaultInterrupt = 7;

// The mutex guards the controller, its queue and the dongle settings; `hooks` is used without it.
// Frames enter through the link's reader thread or the inject hook and leave through CAN_Read.
struct State {
    std::mutex mutex;
    bool initialised = false;
    std::uint16_t busTiming = 0;
    std::deque<PcanLightMsg> queue;
    bool overrun = false;
    std::unique_ptr<BusLink> link;
    std::uint32_t donglePort = kDefaultPort;
    std::uint16_t dongleInterrupt = kDefaultInterrupt;
    qoma::simvendor::TestHooks hooks;

    ~State() { close(); }

    // Safe to call when nothing is open. It takes the lock itself, so the caller must not hold it.
    // Queued frames and a pending overrun are lost, but the dongle settings stay.
    void close()
    {
        // Declared outside the inner scope so that the link is destroyed after the lock is
        // released. The reader may be waiting for this lock in onBusMessage, and joining it with
        // the lock held would never finish.
        std::unique_ptr<BusLink> old;
        {
            std::lock_guard lock(mutex);
            old = std::move(link);
            initialised = false;
            queue.clear();
            overrun = false;
        }
        // joins the reader outside the lock
    }
};

State& state()
{
    return qoma::simvendor::libraryState<State>();
}

using Status = PcanLightStatus;

// Caller holds the lock. When the queue is full the new frame is the one dropped, so the oldest
// 1000 stay in order.
void deliverLocked(State& s, const PcanLightMsg& message)
{
    if (s.queue.size() >= kQueueLimit) {
        s.overrun = true;
        return;
    }
    s.queue.push_back(message);
}

// Runs on the link's reader thread. Messages that do not decode as a CAN frame are ignored before
// the lock is taken.
void onBusMessage(const wire::Bytes& bytes)
{
    const auto frame = wire::decodeCanFrame(bytes);
    if (!frame) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A controller at another bit rate hears no valid frame.
    if (!s.initialised || frame->busTiming != s.busTiming) return;
    PcanLightMsg message{};
    message.id = frame->id;
    message.msgType = PCANLIGHT_MSGTYPE_STANDARD;
    message.len = frame->length;
    // All eight bytes are copied whatever the length; `len` tells how many count.
    std::memcpy(message.data, frame->data, 8);
    deliverLocked(s, message);
}

// Accepts only register values listed in the wire protocol's timing table, since bus frames are
// matched by this exact value.
bool knownTiming(std::uint16_t busTiming)
{
    return std::any_of(std::begin(wire::kBusTimings), std::end(wire::kBusTimings),
                       [&](const auto& entry) { return entry.timing == busTiming; });
}

// Both parameters are checked before the old connection is closed, so a refused call leaves a
// running controller as it was. frameKind is checked but not stored.
Status init(std::uint16_t busTiming, std::int32_t frameKind)
{
    if (!knownTiming(busTiming)) return PCANLIGHT_ILLPARAMVAL;
    if (frameKind != 0 && frameKind != 1) return PCANLIGHT_ILLPARAMTYPE;
    auto& s = state();
    // Initialising again starts afresh: the old link's reader is joined and the queue emptied
    // before the new link exists, so no frame from the old connection reaches the new queue.
    s.close();
    // Made outside the lock: its reader thread takes the lock to deliver.
    auto link = std::make_unique<BusLink>(onBusMessage);
    std::lock_guard lock(s.mutex);
    s.link = std::move(link);
    s.busTiming = busTiming;
    s.initialised = true;
    return PCANLIGHT_OK;
}

} // namespace

#ifdef QOMA_PCANLIGHT_DONGLE
EXPORT PcanLightStatus CAN_Init(uint16_t busTiming, int32_t frameKind, int32_t hardwareType, uint32_t port,
                                uint16_t interrupt)
{
    auto& s = state();
    s.hooks.log(format("CAN_Init(0x%04X,%d,%d,0x%X,%u)", busTiming, frameKind, hardwareType, port, interrupt));
    FAIL_IF_ASKED("CAN_Init");
    if (hardwareType != PCANLIGHT_HW_DONGLE_SJA && hardwareType != PCANLIGHT_HW_DONGLE_SJA_EPP)
        return PCANLIGHT_ILLPARAMVAL;
    {
        // The lock has its own scope because init takes the same mutex again.
        std::lock_guard lock(s.mutex);
        // Nothing answers at another port or interrupt: no controller found.
        if (port != s.donglePort || interrupt != s.dongleInterrupt) return PCANLIGHT_REGTEST;
    }
    return init(busTiming, frameKind);
}
static_assert(std::is_same_v<decltype(&CAN_Init), PcanLightInitDongleFn>);
#else
EXPORT PcanLightStatus CAN_Init(uint16_t busTiming, int32_t frameKind)
{
    state().hooks.log(format("CAN_Init(0x%04X,%d)", busTiming, frameKind));
    FAIL_IF_ASKED("CAN_Init");
    return init(busTiming, frameKind);
}
static_assert(std::is_same_v<decltype(&CAN_Init), PcanLightInitFn>);
#endif

// Succeeds even when the controller was never initialised.
EXPORT PcanLightStatus CAN_Close(void)
{
    state().hooks.log("CAN_Close()");
    FAIL_IF_ASKED("CAN_Close");
    state().close();
    return PCANLIGHT_OK;
}

// Arguments are checked before the controller state, so a bad frame gives PCANLIGHT_ILLPARAMVAL
// even before CAN_Init. A null message is refused without a log entry.
EXPORT PcanLightStatus CAN_Write(PcanLightMsg* message)
{
    auto& s = state();
    if (message)
        s.hooks.log(format("CAN_Write(0x%03X,%u,%u,%02X %02X %02X %02X %02X %02X %02X %02X)", message->id,
                           message->msgType, message->len, message->data[0], message->data[1], message->data[2],
                           message->data[3], message->data[4], message->data[5], message->data[6], message->data[7]));
    FAIL_IF_ASKED("CAN_Write");
    // Only standard 11-bit identifiers, up to 0x7FF, and data lengths up to 8 are accepted.
    if (!message || message->len > 8 || message->id > 0x7FF ||
        (message->msgType != PCANLIGHT_MSGTYPE_STANDARD && message->msgType != PCANLIGHT_MSGTYPE_RTR))
        return PCANLIGHT_ILLPARAMVAL;
    std::lock_guard lock(s.mutex);
    if (!s.initialised) return PCANLIGHT_ILLHW;
    wire::CanFrame frame;
    // The frame carries the controller's bit timing so that a receiver can ignore traffic at
    // another rate, as onBusMessage does.
    frame.busTiming = s.busTiming;
    frame.id = message->id;
    frame.length = message->len;
    std::memcpy(frame.data, message->data, 8);
    // Sent under the lock so the link cannot be closed meanwhile.
    if (s.link)
        s.link->send(message->msgType == PCANLIGHT_MSGTYPE_RTR ? wire::encodeRemote(frame) : wire::encode(frame));
    return PCANLIGHT_OK;
}

EXPORT PcanLightStatus CAN_Read(PcanLightMsg* message)
{
    auto& s = state();
    s.hooks.logPoll("CAN_Read()");
    FAIL_IF_ASKED("CAN_Read");
    if (!message) return PCANLIGHT_ILLPARAMVAL;
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialised) return PCANLIGHT_ILLHW;
        // The overrun is reported once, ahead of the frames, and leaves the message untouched.
        // After 1001 arrivals with no read, the first call returns PCANLIGHT_QOVERRUN and the next
        // 1000 return the frames kept.
        if (s.overrun) {
            s.overrun = false;
            return PCANLIGHT_QOVERRUN;
        }
        if (!s.queue.empty()) {
            *message = s.queue.front();
            s.queue.pop_front();
            return PCANLIGHT_OK;
        }
    }
    // A program polls an empty queue in a tight loop: the thread that fills
    // it from the bus gets its turn at the lock, as an adapter's driver fills
    // its buffer beside the program.
    std::this_thread::yield();
    return PCANLIGHT_QRCVEMPTY;
}

// Test hooks (see StandInHooks.h).

EXPORT int32_t qomasim_pcanlight_fail(const char* function, uint32_t status, int32_t times)
{
    return state().hooks.failHook(function, status, times);
}

EXPORT size_t qomasim_pcanlight_call_log(char* buffer, size_t size)
{
    return state().hooks.takeLog(buffer, size);
}

// close takes the mutex itself, so it must run before the lock below.
EXPORT void qomasim_pcanlight_reset(void)
{
    auto& s = state();
    s.close();
    s.hooks.reset();
    std::lock_guard lock(s.mutex);
    s.donglePort = kDefaultPort;
    s.dongleInterrupt = kDefaultInterrupt;
}

// The values are compared only in the dongle's CAN_Init, so a controller already initialised keeps
// running after a change.
EXPORT void qomasim_pcanlight_set_dongle(uint32_t port, uint16_t interrupt)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.donglePort = port;
    s.dongleInterrupt = interrupt;
}

// Puts the frame straight into the queue, past the link and the bit-rate check, with its fields as
// given. It needs an initialised controller, and returns 0 even if a full queue drops the frame.
EXPORT int32_t qomasim_pcanlight_inject(const PcanLightMsg* message)
{
    if (!message) return -1;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.initialised) return -1;
    deliverLocked(s, *message);
    return 0;
}

// The types are checked at build time because a lookup through dlsym cannot check them.
static_assert(std::is_same_v<decltype(&CAN_Close), PcanLightCloseFn>);
static_assert(std::is_same_v<decltype(&CAN_Read), PcanLightReadFn>);
static_assert(std::is_same_v<decltype(&CAN_Write), PcanLightWriteFn>);
static_assert(std::is_same_v<decltype(&qomasim_pcanlight_fail), QomaSimPcanLightFailFn>);
static_assert(std::is_same_v<decltype(&qomasim_pcanlight_call_log), QomaSimPcanLightCallLogFn>);
static_assert(std::is_same_v<decltype(&qomasim_pcanlight_reset), QomaSimPcanLightResetFn>);
static_assert(std::is_same_v<decltype(&qomasim_pcanlight_set_dongle), QomaSimPcanLightSetDongleFn>);
static_assert(std::is_same_v<decltype(&qomasim_pcanlight_inject), QomaSimPcanLightInjectFn>);

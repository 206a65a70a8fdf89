// Stand-in for the VCI library: simulated devices with one CAN controller
// each, shared message channels with receive queues, frames carried to the
// simulated drive over its bus socket.
#include "BusLink.h"
#include "HookLists.h"
#include "LibraryState.h"
#include "StandInExport.h"
#include "TestHooks.h"
#include "qoma/simvendor/StandInHooks.h"
#include "qoma/vendor/VcinplApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using qoma::simvendor::BusLink;
using qoma::simvendor::format;
using qoma::simvendor::itemFields;
using qoma::simvendor::listItems;
namespace wire = qoma::sim::wire;

// Zero point for the receive time stamps, taken when the library's static objects are initialised.
const auto kLoaded = std::chrono::steady_clock::now();

struct Device {
    std::uint64_t id = 0;
    std::string uniqueHardwareId;
    std::string manufacturer;
};

const std::vector<Device> kDefaultDevices = {{1, "HW000001", "QOMA Sim"}};

// Made by canControlOpen and tied to a device handle. It must be initialised before it can start,
// and bus frames pass only while it is started.
struct Controller {
    VciHandle device = 0;
    bool initialised = false;
    bool started = false;
    std::uint8_t btr0 = 0, btr1 = 0;
    std::uint32_t status = 0;
};

// `rxSize` 0 means that canChannelInitialize has not run, and canChannelActivate refuses such a
// channel. Each active channel has its own link, so channels on one device receive independently.
struct Channel {
    VciHandle device = 0;
    std::size_t rxSize = 0;
    bool active = false;
    std::deque<VciCanMessage> queue;
    std::unique_ptr<BusLink> link;
};

// The mutex guards everything but `hooks`. Enumerators, devices, controllers and channels refer to
// each other by handle, not by pointer, so each call looks its handle up again and finds out if it
// was closed.
struct State {
    std::mutex mutex;
    // Shared by all channels, so a waiter must check its own queue after waking.
    std::condition_variable received;
    std::vector<Device> devices = kDefaultDevices;
    std::map<VciHandle, std::size_t> enumerators; // handle -> next position
    std::map<VciHandle, std::uint64_t> openDevices;
    std::map<VciHandle, Controller> controllers;
    std::map<VciHandle, Channel> channels;
    // One counter serves all kinds of handle, so a channel handle passed where a controller is
    // expected is not found. Counting starts at 1, and qomasim_vcinpl_reset does not set it back,
    // so handles from before a reset do not match new ones.
    VciHandle nextHandle = 1;
    qoma::simvendor::TestHooks hooks;

    ~State() { closeAll(); }

    // Takes the lock itself, so the caller must not hold it.
    void closeAll()
    {
        std::vector<std::unique_ptr<BusLink>> links;
        {
            std::lock_guard lock(mutex);
            // The links are moved out first because erasing a channel would destroy its link, and
            // wait for its reader, with the lock held. That reader may itself be waiting for the
            // lock in onBusMessage.
            for (auto& [handle, channel] : channels) links.push_back(std::move(channel.link));
            channels.clear();
            controllers.clear();
            openDevices.clear();
            enumerators.clear();
        }
        links.clear();
    }

    // The controller of a channel's device, when one is open.
    Controller* controllerOfLocked(VciHandle device)
    {
        // At most one can match, because canControlOpen refuses a second controller on the same
        // device handle.
        for (auto& [handle, controller] : controllers)
            if (controller.device == device) return &controller;
        return nullptr;
    }
};

State& state()
{
    return qoma::simvendor::libraryState<State>();
}

// Microseconds since loading, cut to 32 bits. The value starts again at 0 after 4,294,967,296
// microseconds, about 71.6 minutes, so differences should be taken in unsigned arithmetic.
std::uint32_t timeStamp()
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kLoaded).count());
}

// Caller holds the lock. A frame for an inactive channel or a full queue is dropped silently; with
// an rxSize of 2, the third unread frame is lost and the first two stay.
void deliverLocked(State& s, Channel& channel, const VciCanMessage& message)
{
    if (!channel.active || channel.queue.size() >= channel.rxSize) return;
    channel.queue.push_back(message);
    s.received.notify_all();
}

// Runs on the reader thread of the channel's link. It gets a handle instead of a reference because
// the channel may be closed while a frame is on its way; the lookup then fails and the frame is
// dropped.
void onBusMessage(VciHandle channelHandle, const wire::Bytes& bytes)
{
    const auto frame = wire::decodeCanFrame(bytes);
    if (!frame) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto channel = s.channels.find(channelHandle);
    if (channel == s.channels.end()) return;
    // Without an open controller on the same device handle the channel receives nothing from the
    // bus, even when active.
    const auto* controller = s.controllerOfLocked(channel->second.device);
    // A controller that is stopped or at another bit rate hears no valid frame.
    if (!controller || !controller->started || (controller->btr0 << 8 | controller->btr1) != frame->busTiming) return;
    VciCanMessage message{};
    message.timeStamp = timeStamp();
    message.id = frame->id;
    message.info = VCI_CAN_INFO_WITH_DLC(frame->length);
    std::memcpy(message.data, frame->data, 8);
    deliverLocked(s, channel->second, message);
}

// Takes the first frame, waiting at most the time-out for one.
VciResult takeFrame(VciHandle channelHandle, std::uint32_t timeoutMs, VciCanMessage* message, bool wait)
{
    auto& s = state();
    std::unique_lock lock(s.mutex);
    // Fixed once before the loop, so being woken by frames for other channels does not lengthen
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looked up again on each pass, since the wait releases the lock and the channel may be
        // closed meanwhile. A reader blocked at that moment gets VCI_E_INVALID_HANDLE.
        const auto channel = s.channels.find(channelHandle);
        if (channel == s.channels.end()) return VCI_E_INVALID_HANDLE;
        if (!channel->second.queue.empty()) {
            // With a null message the frame is still removed, only not copied.
            if (message) *message = channel->second.queue.front();
            channel->second.queue.pop_front();
            return VCI_OK;
        }
        if (!wait || s.received.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A frame may arrive just as the time runs out. The queue is checked once more, and if
            // it holds something the loop goes round to take it instead of reporting a time-out.
            const auto again = s.channels.find(channelHandle);
            if (again != s.channels.end() && !again->second.queue.empty()) continue;
            return wait ? VCI_E_TIMEOUT : VCI_E_RXQUEUE_EMPTY;
        }
    }
}

using Status = VciResult;

} // namespace

EXPORT VciResult vciGetVersion(uint32_t* major, uint32_t* minor)
{
    state().hooks.log("vciGetVersion()");
    FAIL_IF_ASKED("vciGetVersion");
    if (!major || !minor) return VCI_E_INVALIDARG;
    *major = 1;
    *minor = 0;
    return VCI_OK;
}

// Changes no state, and the other calls do not depend on it having run.
EXPORT VciResult vciInitialize(void)
{
    state().hooks.log("vciInitialize()");
    FAIL_IF_ASKED("vciInitialize");
    return VCI_OK;
}

// Each enumerator keeps its own position, starting at the first device, so several can run side by
// side.
EXPORT VciResult vciEnumDeviceOpen(VciHandle* enumerator)
{
    auto& s = state();
    s.hooks.log("vciEnumDeviceOpen()");
    FAIL_IF_ASKED("vciEnumDeviceOpen");
    if (!enumerator) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    *enumerator = s.nextHandle++;
    s.enumerators[*enumerator] = 0;
    return VCI_OK;
}

EXPORT VciResult vciEnumDeviceNext(VciHandle enumerator, VciDeviceInfo* info)
{
    auto& s = state();
    s.hooks.log(format("vciEnumDeviceNext(%u)", enumerator));
    FAIL_IF_ASKED("vciEnumDeviceNext");
    if (!info) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    const auto it = s.enumerators.find(enumerator);
    if (it == s.enumerators.end()) return VCI_E_INVALID_HANDLE;
    // Positions index the current device list, so a list replaced by qomasim_vcinpl_set_devices
    // takes effect in enumerations already open.
    if (it->second >= s.devices.size()) return VCI_E_NO_MORE_ITEMS;
    const auto& device = s.devices[it->second++];
    // Clearing the record first gives the strings below their ending zero: each strncpy leaves the
    // last byte unwritten. It also pads a short hardware id with zeros.
    std::memset(info, 0, sizeof *info);
    info->vciId.value = device.id;
    std::memcpy(info->uniqueHardwareId, device.uniqueHardwareId.data(),
                std::min(device.uniqueHardwareId.size(), sizeof info->uniqueHardwareId)); // need not end in 0
    std::strncpy(info->description, "Simulated CAN interface", sizeof info->description - 1);
    std::strncpy(info->manufacturer, device.manufacturer.c_str(), sizeof info->manufacturer - 1);
    info->driverVersion = 0x00010000;
    info->hardwareVersion = 0x00010000;
    return VCI_OK;
}

EXPORT VciResult vciFormatError(VciResult error, char* text, uint32_t size)
{
    // Logged as unsigned so that negative result codes appear as eight hexadecimal digits.
    state().hooks.log(format("vciFormatError(0x%08X,%u)", static_cast<std::uint32_t>(error), size));
    FAIL_IF_ASKED("vciFormatError");
    if (!text || size == 0) return VCI_E_INVALIDARG;
    // snprintf cuts the text to the buffer and ends it with a zero. The full text is 20
    // characters, so 21 bytes hold all of it, while a size of 8 yields "VCI err".
    std::snprintf(text, size, "VCI error 0x%08X", static_cast<std::uint32_t>(error));
    return VCI_OK;
}

// Erasing tells whether the handle existed, so closing the same one twice gives
// VCI_E_INVALID_HANDLE the second time.
EXPORT VciResult vciEnumDeviceClose(VciHandle enumerator)
{
    auto& s = state();
    s.hooks.log(format("vciEnumDeviceClose(%u)", enumerator));
    FAIL_IF_ASKED("vciEnumDeviceClose");
    std::lock_guard lock(s.mutex);
    return s.enumerators.erase(enumerator) ? VCI_OK : VCI_E_INVALID_HANDLE;
}

EXPORT VciResult vciDeviceOpen(const VciId* id, VciHandle* device)
{
    auto& s = state();
    s.hooks.log(format("vciDeviceOpen(%llu)", id ? static_cast<unsigned long long>(id->value) : 0ULL));
    FAIL_IF_ASKED("vciDeviceOpen");
    if (!id || !device) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    // The id must be in the current device list. The same device may be opened more than once;
    // each open gets a handle of its own.
    if (std::none_of(s.devices.begin(), s.devices.end(), [&](const Device& d) { return d.id == id->value; }))
        return VCI_E_INVALIDARG;
    *device = s.nextHandle++;
    s.openDevices[*device] = id->value;
    return VCI_OK;
}

// Removes only the device handle. Controllers and channels opened on it stay until they are closed
// themselves, but no new ones can be opened on it.
EXPORT VciResult vciDeviceClose(VciHandle device)
{
    auto& s = state();
    s.hooks.log(format("vciDeviceClose(%u)", device));
    FAIL_IF_ASKED("vciDeviceClose");
    std::lock_guard lock(s.mutex);
    return s.openDevices.erase(device) ? VCI_OK : VCI_E_INVALID_HANDLE;
}

EXPORT VciResult canControlOpen(VciHandle device, uint32_t controllerNo, VciHandle* controller)
{
    auto& s = state();
    s.hooks.log(format("canControlOpen(%u,%u)", device, controllerNo));
    FAIL_IF_ASKED("canControlOpen");
    // Each simulated device has a single controller, number 0.
    if (!controller || controllerNo != 0) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    if (!s.openDevices.count(device)) return VCI_E_INVALID_HANDLE;
    if (s.controllerOfLocked(device)) return VCI_E_ACCESSDENIED; // the controller is opened exclusively
    *controller = s.nextHandle++;
    s.controllers[*controller].device = device;
    return VCI_OK;
}

// Channels on the device stay open, but they receive no more bus frames, and posting on them gives
// VCI_E_ACCESSDENIED until a controller is opened, initialised and started again.
EXPORT VciResult canControlClose(VciHandle controller)
{
    auto& s = state();
    s.hooks.log(format("canControlClose(%u)", controller));
    FAIL_IF_ASKED("canControlClose");
    std::lock_guard lock(s.mutex);
    return s.controllers.erase(controller) ? VCI_OK : VCI_E_INVALID_HANDLE;
}

// Stores the bit timing that received frames are compared with and sent frames carry. The
// operating mode is only logged.
EXPORT VciResult canControlInitialize(VciHandle controller, uint8_t opMode, uint8_t btr0, uint8_t btr1)
{
    auto& s = state();
    s.hooks.log(format("canControlInitialize(%u,%u,0x%02X,0x%02X)", controller, opMode, btr0, btr1));
    FAIL_IF_ASKED("canControlInitialize");
    std::lock_guard lock(s.mutex);
    const auto it = s.controllers.find(controller);
    if (it == s.controllers.end()) return VCI_E_INVALID_HANDLE;
    it->second.initialised = true;
    // Initialising a running controller stops it, so canControlStart must follow before frames
    // pass again.
    it->second.started = false;
    it->second.btr0 = btr0;
    it->second.btr1 = btr1;
    return VCI_OK;
}

EXPORT VciResult canControlStart(VciHandle controller, int32_t start)
{
    auto& s = state();
    s.hooks.log(format("canControlStart(%u,%d)", controller, start));
    FAIL_IF_ASKED("canControlStart");
    std::lock_guard lock(s.mutex);
    const auto it = s.controllers.find(controller);
    if (it == s.controllers.end()) return VCI_E_INVALID_HANDLE;
    // Starting needs a timing set by canControlInitialize first; stopping is allowed at any time.
    if (start && !it->second.initialised) return VCI_E_ACCESSDENIED;
    it->second.started = start != 0;
    return VCI_OK;
}

EXPORT VciResult canControlGetStatus(VciHandle controller, VciCanLineStatus* status)
{
    auto& s = state();
    s.hooks.log(format("canControlGetStatus(%u)", controller));
    FAIL_IF_ASKED("canControlGetStatus");
    if (!status) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    const auto it = s.controllers.find(controller);
    if (it == s.controllers.end()) return VCI_E_INVALID_HANDLE;
    *status = {VCI_CAN_OPMODE_STANDARD, it->second.btr0, it->second.btr1, static_cast<std::uint8_t>(it->second.started),
               it->second.status};
    return VCI_OK;
}

// Checks only the handle. Code and mask are logged but not applied, so channels still receive
// frames of every identifier.
EXPORT VciResult canControlSetAccFilter(VciHandle controller, int32_t extended, uint32_t code, uint32_t mask)
{
    auto& s = state();
    s.hooks.log(format("canControlSetAccFilter(%u,%d,0x%X,0x%X)", controller, extended, code, mask));
    FAIL_IF_ASKED("canControlSetAccFilter");
    std::lock_guard lock(s.mutex);
    return s.controllers.count(controller) ? VCI_OK : VCI_E_INVALID_HANDLE;
}

// The channel starts inactive and without a queue size: canChannelInitialize and then
// canChannelActivate must follow before it can receive. `exclusive` is only logged.
EXPORT VciResult canChannelOpen(VciHandle device, uint32_t controllerNo, int32_t exclusive, VciHandle* channel)
{
    auto& s = state();
    s.hooks.log(format("canChannelOpen(%u,%u,%d)", device, controllerNo, exclusive));
    FAIL_IF_ASKED("canChannelOpen");
    if (!channel || controllerNo != 0) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    if (!s.openDevices.count(device)) return VCI_E_INVALID_HANDLE;
    *channel = s.nextHandle++;
    s.channels[*channel].device = device;
    return VCI_OK;
}

EXPORT VciResult canChannelClose(VciHandle channel)
{
    auto& s = state();
    s.hooks.log(format("canChannelClose(%u)", channel));
    FAIL_IF_ASKED("canChannelClose");
    // Declared before the lock's scope so that the link, and with it the wait for its reader, ends
    // after the lock is released.
    std::unique_ptr<BusLink> link;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.channels.find(channel);
        if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
        link = std::move(it->second.link);
        s.channels.erase(it);
        // Wakes calls blocked on this channel, which then find the handle gone and return at once
        // instead of waiting out their time.
        s.received.notify_all();
    }
    return VCI_OK;
}

EXPORT VciResult canChannelInitialize(VciHandle channel, uint16_t rxSize, uint16_t rxThreshold, uint16_t txSize,
                                      uint16_t txThreshold)
{
    auto& s = state();
    s.hooks.log(format("canChannelInitialize(%u,%u,%u,%u,%u)", channel, rxSize, rxThreshold, txSize, txThreshold));
    FAIL_IF_ASKED("canChannelInitialize");
    // Both sizes must be nonzero, though only the receive size is kept. Both thresholds are logged
    // and otherwise unused.
    if (rxSize == 0 || txSize == 0) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    const auto it = s.channels.find(channel);
    if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
    it->second.rxSize = rxSize;
    return VCI_OK;
}

EXPORT VciResult canChannelActivate(VciHandle channel, int32_t enable)
{
    auto& s = state();
    s.hooks.log(format("canChannelActivate(%u,%d)", channel, enable));
    FAIL_IF_ASKED("canChannelActivate");
    // Declared outside the locked scopes: whichever path returns, the lock is released before a
    // link held here is destroyed and its reader joined.
    std::unique_ptr<BusLink> link;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.channels.find(channel);
        if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
        if (enable && it->second.rxSize == 0) return VCI_E_ACCESSDENIED; // not initialised
        if (!enable) {
            // Frames already queued are kept and can still be read after deactivation; only new
            // ones are refused.
            it->second.active = false;
            link = std::move(it->second.link);
            return VCI_OK; // the link closes outside the lock
        }
        // Activating an active channel again does nothing, so its link and queue are kept.
        if (it->second.active) return VCI_OK;
    }
    // Made without the lock, because the new reader thread may deliver at once and needs it.
    // Frames that arrive before `active` is set below are dropped.
    link = std::make_unique<BusLink>([channel](const wire::Bytes& bytes) { onBusMessage(channel, bytes); });
    std::lock_guard lock(s.mutex);
    // The channel may have been closed while the lock was released, so the earlier iterator cannot
    // be used again.
    const auto it = s.channels.find(channel);
    if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
    it->second.active = true;
    // If another thread activated the channel in the meantime, its link stays and the spare one is
    // closed on return, so the channel does not receive each frame twice.
    if (!it->second.link) it->second.link = std::move(link);
    return VCI_OK;
}

// Reports whether the channel is active and how many frames are waiting, without removing any.
EXPORT VciResult canChannelGetStatus(VciHandle channel, VciCanChannelStatus* status)
{
    auto& s = state();
    s.hooks.log(format("canChannelGetStatus(%u)", channel));
    FAIL_IF_ASKED("canChannelGetStatus");
    if (!status) return VCI_E_INVALIDARG;
    std::lock_guard lock(s.mutex);
    const auto it = s.channels.find(channel);
    if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
    *status = {it->second.active ? 1u : 0u, static_cast<std::uint32_t>(it->second.queue.size())};
    return VCI_OK;
}

// Returns at once, and in spite of its name removes the frame it returns, so a second call gives
// the next one. An empty queue gives VCI_E_RXQUEUE_EMPTY.
EXPORT VciResult canChannelPeekMessage(VciHandle channel, VciCanMessage* message)
{
    state().hooks.log(format("canChannelPeekMessage(%u)", channel));
    FAIL_IF_ASKED("canChannelPeekMessage");
    if (!message) return VCI_E_INVALIDARG;
    return takeFrame(channel, 0, message, false);
}

namespace {

// Shared by canChannelPostMessage and canChannelSendMessage. The frame is checked before the
// handle, so a bad frame on a closed channel gives VCI_E_INVALIDARG.
VciResult post(VciHandle channelHandle, const VciCanMessage* message)
{
    if (!message) return VCI_E_INVALIDARG;
    const auto length = VCI_CAN_INFO_DLC(message->info);
    // Only standard data frames are accepted: at most 8 bytes, an identifier up to 0x7FF, and
    // neither the extended nor the remote flag.
    if (length > 8 || message->id > 0x7FF || (message->info & (VCI_CAN_INFO_EXTENDED | VCI_CAN_INFO_REMOTE)))
        return VCI_E_INVALIDARG;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto channel = s.channels.find(channelHandle);
    if (channel == s.channels.end()) return VCI_E_INVALID_HANDLE;
    const auto* controller = s.controllerOfLocked(channel->second.device);
    // Sending needs both an active channel and a started controller on the same device handle.
    if (!channel->second.active || !controller || !controller->started) return VCI_E_ACCESSDENIED;
    wire::CanFrame frame;
    // The two timing registers form one value with btr0 in the high byte: btr0 0x01 and btr1 0x1C
    // give 0x011C. onBusMessage builds the value the same way for its comparison.
    frame.busTiming = static_cast<std::uint16_t>(controller->btr0 << 8 | controller->btr1);
    frame.id = message->id;
    frame.length = static_cast<std::uint8_t>(length);
    std::memcpy(frame.data, message->data, 8);
    // Sent with the lock held, so that canChannelClose or a deactivation cannot take the link away
    // during the call.
    if (channel->second.link) channel->second.link->send(wire::encode(frame));
    return VCI_OK;
}

// Log text for the two sending calls. All eight data bytes are printed whatever the length field
// says.
std::string describe(const char* name, VciHandle channel, const VciCanMessage* m)
{
    if (!m) return format("%s(%u,null)", name, channel);
    return format("%s(%u,0x%03X,0x%08X,%02X %02X %02X %02X %02X %02X %02X %02X)", name, channel, m->id, m->info,
                  m->data[0], m->data[1], m->data[2], m->data[3], m->data[4], m->data[5], m->data[6], m->data[7]);
}

} // namespace

EXPORT VciResult canChannelPostMessage(VciHandle channel, const VciCanMessage* message)
{
    state().hooks.log(describe("canChannelPostMessage", channel, message));
    FAIL_IF_ASKED("canChannelPostMessage");
    return post(channel, message);
}

// The time-out appears only in the log: the frame goes to the link directly, with no transmit
// queue to wait for.
EXPORT VciResult canChannelSendMessage(VciHandle channel, uint32_t timeoutMs, const VciCanMessage* message)
{
    state().hooks.log(describe("canChannelSendMessage", channel, message) + format(" timeout %u", timeoutMs));
    FAIL_IF_ASKED("canChannelSendMessage");
    return post(channel, message);
}

EXPORT VciResult canChannelReadMessage(VciHandle channel, uint32_t timeoutMs, VciCanMessage* message)
{
    state().hooks.log(format("canChannelReadMessage(%u,%u,%s)", channel, timeoutMs, message ? "buffer" : "null"));
    FAIL_IF_ASKED("canChannelReadMessage");
    return takeFrame(channel, timeoutMs, message, true);
}

// Waits until the channel has a frame but leaves it in the queue for a later read. If a frame is
// already there it returns at once.
EXPORT VciResult canChannelWaitRxEvent(VciHandle channel, uint32_t timeoutMs)
{
    auto& s = state();
    s.hooks.log(format("canChannelWaitRxEvent(%u,%u)", channel, timeoutMs));
    FAIL_IF_ASKED("canChannelWaitRxEvent");
    std::unique_lock lock(s.mutex);
    const bool ready = s.received.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const auto it = s.channels.find(channel);
        // A closed channel also ends the wait; the lookup after it tells that case apart from a
        // received frame.
        return it == s.channels.end() || !it->second.queue.empty();
    });
    const auto it = s.channels.find(channel);
    if (it == s.channels.end()) return VCI_E_INVALID_HANDLE;
    return ready ? VCI_OK : VCI_E_TIMEOUT;
}

// Test hooks (see StandInHooks.h).

EXPORT int32_t qomasim_vcinpl_fail(const char* function, int32_t status, int32_t times)
{
    return state().hooks.failHook(function, status, times);
}

EXPORT size_t qomasim_vcinpl_call_log(char* buffer, size_t size)
{
    return state().hooks.takeLog(buffer, size);
}

// closeAll takes the mutex itself, so it must run before the lock below.
EXPORT void qomasim_vcinpl_reset(void)
{
    auto& s = state();
    s.closeAll();
    s.hooks.reset();
    std::lock_guard lock(s.mutex);
    s.devices = kDefaultDevices;
}

// The new list is built aside and swapped in only when every item is valid, so a -1 leaves the
// present devices unchanged. Handles already open are not affected.
EXPORT int32_t qomasim_vcinpl_set_devices(const char* list)
{
    if (!list) return -1;
    std::vector<Device> devices;
    for (const auto& item : listItems(list)) {
        const auto fields = itemFields(item, 3); // id=unique hardware id=manufacturer
        if (!fields) return -1;
        Device device;
        device.id = std::strtoull((*fields)[0].c_str(), nullptr, 10);
        device.uniqueHardwareId = (*fields)[1];
        device.manufacturer = (*fields)[2];
        // Longer texts are refused here, not cut: at most 16 bytes of hardware id and 127 of
        // manufacturer.
        if (device.uniqueHardwareId.size() > 16 || device.manufacturer.size() > 127) return -1;
        devices.push_back(device);
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.devices = std::move(devices);
    return 0;
}

// Offers the frame to every channel without looking at controllers or bit timing. Inactive and
// full channels drop it, and the result is 0 even if none took it.
EXPORT int32_t qomasim_vcinpl_inject(const VciCanMessage* message)
{
    if (!message) return -1;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [handle, channel] : s.channels) deliverLocked(s, channel, *message);
    return 0;
}

// Callers resolve these by name with dlsym, which knows no types, so a signature that differs from
// its declared function type must fail here, at build time.
static_assert(std::is_same_v<decltype(&vciGetVersion), VciGetVersionFn>);
static_assert(std::is_same_v<decltype(&vciInitialize), VciInitializeFn>);
static_assert(std::is_same_v<decltype(&vciEnumDeviceOpen), VciEnumDeviceOpenFn>);
static_assert(std::is_same_v<decltype(&vciEnumDeviceNext), VciEnumDeviceNextFn>);
static_assert(std::is_same_v<decltype(&vciFormatError), VciFormatErrorFn>);
static_assert(std::is_same_v<decltype(&vciEnumDeviceClose), VciEnumDeviceCloseFn>);
static_assert(std::is_same_v<decltype(&vciDeviceOpen), VciDeviceOpenFn>);
static_assert(std::is_same_v<decltype(&vciDeviceClose), VciDeviceCloseFn>);
static_assert(std::is_same_v<decltype(&canControlOpen), CanControlOpenFn>);
static_assert(std::is_same_v<decltype(&canControlClose), CanControlCloseFn>);
static_assert(std::is_same_v<decltype(&canControlInitialize), CanControlInitializeFn>);
static_assert(std::is_same_v<decltype(&canControlStart), CanControlStartFn>);
static_assert(std::is_same_v<decltype(&canControlGetStatus), CanControlGetStatusFn>);
static_assert(std::is_same_v<decltype(&canControlSetAccFilter), CanControlSetAccFilterFn>);
static_assert(std::is_same_v<decltype(&canChannelOpen), CanChannelOpenFn>);
static_assert(std::is_same_v<decltype(&canChannelClose), CanChannelCloseFn>);
static_assert(std::is_same_v<decltype(&canChannelInitialize), CanChannelInitializeFn>);
static_assert(std::is_same_v<decltype(&canChannelActivate), CanChannelActivateFn>);
static_assert(std::is_same_v<decltype(&canChannelGetStatus), CanChannelGetStatusFn>);
static_assert(std::is_same_v<decltype(&canChannelPeekMessage), CanChannelPeekMessageFn>);
static_assert(std::is_same_v<decltype(&canChannelPostMessage), CanChannelPostMessageFn>);
static_assert(std::is_same_v<decltype(&canChannelSendMessage), CanChannelSendMessageFn>);
static_assert(std::is_same_v<decltype(&canChannelReadMessage), CanChannelReadMessageFn>);
static_assert(std::is_same_v<decltype(&canChannelWaitRxEvent), CanChannelWaitRxEventFn>);
static_assert(std::is_same_v<decltype(&qomasim_vcinpl_fail), QomaSimVcinplFailFn>);
static_assert(std::is_same_v<decltype(&qomasim_vcinpl_call_log), QomaSimVcinplCallLogFn>);
static_assert(std::is_same_v<decltype(&qomasim_vcinpl_reset), QomaSimVcinplResetFn>);
static_assert(std::is_same_v<decltype(&qomasim_vcinpl_set_devices), QomaSimVcinplSetDevicesFn>);
static_assert(std::is_same_v<decltype(&qomasim_vcinpl_inject), QomaSimVcinplInjectFn>);

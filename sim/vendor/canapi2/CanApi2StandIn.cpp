// Stand-in for the CAN API 2 library: nets on simulated hardware, clients
// with receive queues and a receive event, frames carried to the simulated
// drive over its bus socket.
#include "BusLink.h"
#include "HookLists.h"
#include "LibraryState.h"
#include "StandInExport.h"
#include "TestHooks.h"
#include "qoma/simvendor/StandInHooks.h"
#include "qoma/vendor/CanApi2Api.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace {

using qoma::simvendor::BusLink;
using qoma::simvendor::format;
using qoma::simvendor::itemFields;
using qoma::simvendor::listItems;
namespace wire = qoma::sim::wire;

// When a queue is full the newest frame is dropped and the older ones stay; the sender is not
// told.
constexpr std::size_t kQueueLimit = 1000;
// Client handles run from 1 to this number, which leaves 0 free to mean no handle.
constexpr int kMaxClients = 64;
// Zero point of the time stamps, taken when the library is loaded. The steady clock keeps them
// from jumping when the system time is set.
const auto kLoaded = std::chrono::steady_clock::now();

// A registered net. Its bus timing is stamped on each frame sent through it and must equal that of
// a frame coming in, or the frame is not heard.
struct Net {
    std::string name;
    CanApi2Handle hardware = 0;
    std::uint16_t busTiming = 0;
};

struct Received {
    CanApi2Msg message{};
    CanApi2Time time{};
    // Noted on arrival, so CAN_Read can still name the net after the client has lost it through
    // CAN_RemoveNet.
    CanApi2Handle net = 0;
};

struct Client {
    std::string name;
    // 0 means not connected, which cannot clash with a net because net handles start at 1.
    CanApi2Handle net = 0;                                       // connected net
    // Both ends belong to the range. Ranges may overlap; a frame that falls in several is still
    // queued once.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges; // registered identifiers
    std::deque<Received> queue;
    int event = -1; // our duplicate of the client's receive event
    // Null until CAN_ConnectToNet has made it, and again after a disconnect or the removal of the
    // net.
    std::unique_ptr<BusLink> link;
};

// Everything the entry points share. The mutex guards the maps and the clients in them. A BusLink
// must not be destroyed while the mutex is held: its destructor joins the reader thread, which may
// itself be waiting for the mutex in onBusMessage(), and both would wait forever.
struct State {
    std::mutex mutex;
    std::map<CanApi2Handle, std::string> hardware{{1, "SimCAN-USB"}};
    std::map<CanApi2Handle, Net> nets;
    std::map<CanApi2Handle, Client> clients;
    qoma::simvendor::TestHooks hooks;

    ~State() { closeAll(); }

    void closeAll()
    {
        // Declared outside the locked block so that the links outlive the lock. A frame arriving
        // between the two steps finds no client and is dropped.
        std::vector<std::unique_ptr<BusLink>> links;
        {
            std::lock_guard lock(mutex);
            for (auto& [handle, client] : clients) {
                links.push_back(std::move(client.link));
                if (client.event >= 0) ::close(client.event);
            }
            clients.clear();
            nets.clear();
        }
        links.clear(); // joins the readers outside the lock
    }
};

State& state()
{
    return qoma::simvendor::libraryState<State>();
}

// Microseconds since the library was loaded, used both to stamp received frames and to answer
// CAN_GetSystemTime, so the two can be compared.
CanApi2Time now()
{
    return {static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kLoaded).count())};
}

// Queues a frame for a client that registered its identifier. Caller holds the lock.
void deliverLocked(Client& client, const CanApi2Msg& message)
{
    const bool wanted = std::any_of(client.ranges.begin(), client.ranges.end(), [&](const auto& range) {
        return message.id >= range.first && message.id <= range.second;
    });
    // A frame turned away here does not signal the event either, so a wake-up stands for a frame
    // that was queued.
    if (!wanted || client.queue.size() >= kQueueLimit) return;
    client.queue.push_back({message, now(), client.net});
    if (client.event >= 0) {
        // An eventfd takes eight bytes and adds their value to its counter. The result is ignored:
        // the frame is already queued and can be read even if the signal fails.
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(client.event, &one, sizeof one);
    }
}

// Runs on the link's reader thread. It carries the handle and not a reference, and looks the
// client up anew for each message, because the client may have been removed or disconnected since
// the link was made.
void onBusMessage(CanApi2Handle clientHandle, const wire::Bytes& bytes)
{
    const auto frame = wire::decodeCanFrame(bytes);
    // Messages of other kinds on the same bus socket are not CAN frames and are passed over.
    if (!frame) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto client = s.clients.find(clientHandle);
    if (client == s.clients.end() || client->second.net == 0) return;
    // A controller at another bit rate hears no valid frame.
    const auto net = s.nets.find(client->second.net);
    if (net == s.nets.end() || net->second.busTiming != frame->busTiming) return;
    CanApi2Msg message{};
    message.id = frame->id;
    message.msgType = CANAPI2_MSGTYPE_STANDARD;
    message.len = frame->length;
    std::memcpy(message.data, frame->data, 8);
    deliverLocked(client->second, message);
}

// Keeps a null name from reaching %s in the log, where it would be undefined behaviour.
std::string text(const char* s)
{
    return s ? s : "(null)";
}

using Status = CanApi2Status;

} // namespace

EXPORT CanApi2Status CAN_GetHwParam(CanApi2Handle hardware, uint16_t param, void* buffer, uint16_t bufferLength)
{
    auto& s = state();
    // The entry points log before FAIL_IF_ASKED, so calls that a test makes fail appear in the log
    // too.
    s.hooks.log(format("CAN_GetHwParam(%u,%u,%u)", hardware, param, bufferLength));
    FAIL_IF_ASKED("CAN_GetHwParam");
    std::lock_guard lock(s.mutex);
    const auto it = s.hardware.find(hardware);
    if (it == s.hardware.end()) return CANAPI2_ERR_ILLEGAL_HANDLE;
    // The terminating zero counts: SimCAN-USB has 10 characters and needs a buffer of 11. A
    // shorter one is refused and left untouched, not filled with a cut name.
    if (param != CANAPI2_PARAM_NAME || !buffer || bufferLength < it->second.size() + 1)
        return CANAPI2_ERR_ILLEGAL_PARAM;
    std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_GetNetParam(CanApi2Handle net, uint16_t param, void* buffer, uint16_t bufferLength)
{
    auto& s = state();
    s.hooks.log(format("CAN_GetNetParam(%u,%u,%u)", net, param, bufferLength));
    FAIL_IF_ASKED("CAN_GetNetParam");
    std::lock_guard lock(s.mutex);
    const auto it = s.nets.find(net);
    // An unknown handle is reported before a bad parameter or buffer, in the same order as in
    // CAN_GetHwParam.
    if (it == s.nets.end()) return CANAPI2_ERR_ILLEGAL_HANDLE;
    if (param != CANAPI2_PARAM_NAME || !buffer || bufferLength < it->second.name.size() + 1)
        return CANAPI2_ERR_ILLEGAL_PARAM;
    std::memcpy(buffer, it->second.name.c_str(), it->second.name.size() + 1);
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_RegisterNet(CanApi2Handle net, const char* name, CanApi2Handle hardware, uint16_t busTiming)
{
    auto& s = state();
    s.hooks.log(format("CAN_RegisterNet(%u,%s,%u,0x%04X)", net, text(name).c_str(), hardware, busTiming));
    FAIL_IF_ASKED("CAN_RegisterNet");
    std::lock_guard lock(s.mutex);
    // An unusable name is reported as an illegal handle too, the same status as a net number out
    // of range or unknown hardware.
    if (net < 1 || net > CANAPI2_MAX_NETS || !s.hardware.count(hardware) || !name || !*name)
        return CANAPI2_ERR_ILLEGAL_HANDLE;
    // Names have to be unique because CAN_ConnectToNet finds a net by name alone. The number and
    // the name are both checked, so an existing net is not overwritten.
    const bool nameTaken =
        std::any_of(s.nets.begin(), s.nets.end(), [&](const auto& n) { return n.second.name == name; });
    if (s.nets.count(net) || nameTaken) return CANAPI2_ERR_IN_USE;
    s.nets[net] = {name, hardware, busTiming};
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_RemoveNet(CanApi2Handle net)
{
    auto& s = state();
    s.hooks.log(format("CAN_RemoveNet(%u)", net));
    FAIL_IF_ASKED("CAN_RemoveNet");
    // Filled under the lock and destroyed after it, as the reader threads need the lock to finish.
    std::vector<std::unique_ptr<BusLink>> links;
    {
        std::lock_guard lock(s.mutex);
        if (!s.nets.erase(net)) return CANAPI2_ERR_ILLEGAL_HANDLE;
        for (auto& [handle, client] : s.clients) {
            if (client.net == net) {
                // The client stays registered and may connect again. Frames it has already queued
                // stay readable, unlike after CAN_DisconnectFromNet.
                client.net = 0;
                links.push_back(std::move(client.link));
            }
        }
    }
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_RegisterClient(const char* name, uint32_t windowHandle, CanApi2Handle* client)
{
    auto& s = state();
    s.hooks.log(format("CAN_RegisterClient(%s,%u)", text(name).c_str(), windowHandle));
    FAIL_IF_ASKED("CAN_RegisterClient");
    if (!client || !name) return CANAPI2_ERR_ILLEGAL_PARAM;
    std::lock_guard lock(s.mutex);
    // Takes the lowest free handle, so the handles of removed clients come back into use: with 1
    // and 3 taken, the next client gets 2.
    for (int handle = 1; handle <= kMaxClients; ++handle) {
        if (!s.clients.count(static_cast<CanApi2Handle>(handle))) {
            // The [] creates the entry, with no net, no ranges and no event yet.
            s.clients[static_cast<CanApi2Handle>(handle)].name = name;
            *client = static_cast<CanApi2Handle>(handle);
            return CANAPI2_OK;
        }
    }
    return CANAPI2_ERR_NO_RESOURCE;
}

EXPORT CanApi2Status CAN_RemoveClient(CanApi2Handle client)
{
    auto& s = state();
    s.hooks.log(format("CAN_RemoveClient(%u)", client));
    FAIL_IF_ASKED("CAN_RemoveClient");
    // Outlives the locked block below, so the reader is joined only once the lock is free.
    std::unique_ptr<BusLink> link;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.clients.find(client);
        if (it == s.clients.end()) return CANAPI2_ERR_ILLEGAL_HANDLE;
        link = std::move(it->second.link);
        if (it->second.event >= 0) ::close(it->second.event);
        s.clients.erase(it);
    }
    return CANAPI2_OK;
}

// Connects in two steps with the lock released between them. The first reserves the net for the
// client, the second hands over the link once it has been made.
EXPORT CanApi2Status CAN_ConnectToNet(CanApi2Handle client, const char* netName, CanApi2Handle* connectedNet)
{
    auto& s = state();
    s.hooks.log(format("CAN_ConnectToNet(%u,%s)", client, text(netName).c_str()));
    FAIL_IF_ASKED("CAN_ConnectToNet");
    if (!connectedNet || !netName) return CANAPI2_ERR_ILLEGAL_PARAM;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.clients.find(client);
        if (it == s.clients.end()) return CANAPI2_ERR_ILLEGAL_HANDLE;
        // A client has at most one net at a time and must disconnect before it takes another.
        if (it->second.net != 0) return CANAPI2_ERR_IN_USE;
        const auto net =
            std::find_if(s.nets.begin(), s.nets.end(), [&](const auto& n) { return n.second.name == netName; });
        if (net == s.nets.end()) return CANAPI2_ERR_NO_NET;
        // Set before the link exists, so a second connect arriving meanwhile is refused and does
        // not make a link of its own.
        it->second.net = net->first;
        *connectedNet = net->first;
    }
    // Made outside the lock: its reader thread takes the lock to deliver.
    auto link = std::make_unique<BusLink>([client](const wire::Bytes& bytes) { onBusMessage(client, bytes); });
    std::lock_guard lock(s.mutex);
    const auto it = s.clients.find(client);
    // The client may have been removed or disconnected while the lock was free, so its state is
    // checked again. A link that is no longer wanted is destroyed on return, after the lock,
    // because locals go in reverse order of declaration.
    if (it != s.clients.end() && it->second.net == *connectedNet && !it->second.link) it->second.link = std::move(link);
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_DisconnectFromNet(CanApi2Handle client, CanApi2Handle connectedNet)
{
    auto& s = state();
    s.hooks.log(format("CAN_DisconnectFromNet(%u,%u)", client, connectedNet));
    FAIL_IF_ASKED("CAN_DisconnectFromNet");
    std::unique_ptr<BusLink> link;
    {
        std::lock_guard lock(s.mutex);
        const auto it = s.clients.find(client);
        // The test for 0 is needed because an unconnected client would otherwise match a
        // connectedNet of 0.
        if (it == s.clients.end() || it->second.net == 0 || it->second.net != connectedNet)
            return CANAPI2_ERR_ILLEGAL_HANDLE;
        it->second.net = 0;
        // Unread frames go with the connection, so a later connect starts with an empty queue.
        it->second.queue.clear();
        link = std::move(it->second.link);
    }
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_Write(CanApi2Handle client, CanApi2Handle net, const CanApi2Msg* message,
                               const CanApi2Time* sendAt)
{
    auto& s = state();
    // The log line reads the message's fields, so a null message is not logged but refused below.
    if (message)
        s.hooks.log(format("CAN_Write(%u,%u,0x%03X,%u,%u,%02X %02X %02X %02X %02X %02X %02X %02X)", client, net,
                           message->id, message->msgType, message->len, message->data[0], message->data[1],
                           message->data[2], message->data[3], message->data[4], message->data[5], message->data[6],
                           message->data[7]));
    FAIL_IF_ASKED("CAN_Write");
    // Only standard frames pass: an 11-bit identifier, at most 0x7FF, and no more than 8 data
    // bytes. The length check also keeps frame.length within the data array.
    if (!message || message->len > 8 || message->msgType != CANAPI2_MSGTYPE_STANDARD || message->id > 0x7FF)
        return CANAPI2_ERR_ILLEGAL_PARAM;
    wire::CanFrame frame;
    BusLink* link = nullptr;
    std::unique_lock lock(s.mutex);
    const auto it = s.clients.find(client);
    const auto registered = s.nets.find(net);
    if (it == s.clients.end() || registered == s.nets.end() || it->second.net != net) return CANAPI2_ERR_ILLEGAL_HANDLE;
    // The sender's bit rate travels with the frame. The drive stays silent when it differs from
    // its own, so a net at the wrong rate shows as OK here and no answer in CAN_Read.
    frame.busTiming = registered->second.busTiming;
    frame.id = message->id;
    frame.length = message->len;
    std::memcpy(frame.data, message->data, 8);
    link = it->second.link.get();
    // Sent under the lock so the link cannot be closed meanwhile; the drive's
    // answer is delivered by the reader thread once the lock is free.
    if (link) link->send(wire::encode(frame));
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_Read(CanApi2Handle client, CanApi2Msg* message, CanApi2Handle* net, CanApi2Time* received)
{
    auto& s = state();
    s.hooks.log(format("CAN_Read(%u)", client));
    FAIL_IF_ASKED("CAN_Read");
    std::lock_guard lock(s.mutex);
    const auto it = s.clients.find(client);
    if (it == s.clients.end()) return CANAPI2_ERR_ILLEGAL_HANDLE;
    // An ordinary result for a polling caller: it means there is nothing to read yet.
    if (it->second.queue.empty()) return CANAPI2_ERR_QUEUE_EMPTY;
    // Copied before pop_front destroys the entry. Each output is optional, but the frame leaves
    // the queue even when none is asked for.
    const auto front = it->second.queue.front();
    it->second.queue.pop_front();
    if (message) *message = front.message;
    if (net) *net = front.net;
    if (received) *received = front.time;
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_GetSystemTime(CanApi2Time* time)
{
    state().hooks.log("CAN_GetSystemTime()");
    FAIL_IF_ASKED("CAN_GetSystemTime");
    if (!time) return CANAPI2_ERR_ILLEGAL_PARAM;
    *time = now();
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_SetClientParam(CanApi2Handle client, uint16_t param, uint32_t value)
{
    auto& s = state();
    s.hooks.log(format("CAN_SetClientParam(%u,%u)", client, param));
    FAIL_IF_ASKED("CAN_SetClientParam");
    if (param != CANAPI2_PARAM_RECEIVE_EVENT) return CANAPI2_ERR_ILLEGAL_PARAM;
    // The value is a file descriptor. Holding a duplicate lets the caller close its own without
    // cutting off the signal, and it makes this library the one that has to close it on each path
    // below.
    const int event = ::dup(static_cast<int>(value));
    if (event < 0) return CANAPI2_ERR_ILLEGAL_PARAM;
    std::lock_guard lock(s.mutex);
    const auto it = s.clients.find(client);
    if (it == s.clients.end()) {
        ::close(event);
        return CANAPI2_ERR_ILLEGAL_HANDLE;
    }
    // A client has one event; setting another closes the duplicate held so far.
    if (it->second.event >= 0) ::close(it->second.event);
    it->second.event = event;
    return CANAPI2_OK;
}

EXPORT CanApi2Status CAN_RegisterMsg(CanApi2Handle client, CanApi2Handle net, const CanApi2Msg* first,
                                     const CanApi2Msg* last)
{
    auto& s = state();
    if (first && last)
        s.hooks.log(format("CAN_RegisterMsg(%u,%u,0x%03X,%u,0x%03X,%u)", client, net, first->id, first->msgType,
                           last->id, last->msgType));
    FAIL_IF_ASKED("CAN_RegisterMsg");
    // Equal identifiers are allowed and register a single one: 0x581 to 0x581 lets just 0x581
    // through.
    if (!first || !last || first->id > last->id) return CANAPI2_ERR_ILLEGAL_PARAM;
    std::lock_guard lock(s.mutex);
    const auto it = s.clients.find(client);
    if (it == s.clients.end() || it->second.net != net) return CANAPI2_ERR_ILLEGAL_HANDLE;
    // Each call adds to the ranges registered before and replaces none. A client without ranges
    // receives nothing.
    it->second.ranges.emplace_back(first->id, last->id);
    return CANAPI2_OK;
}

// Test hooks (see StandInHooks.h).

EXPORT int32_t qomasim_canapi2_fail(const char* function, uint32_t status, int32_t times)
{
    // The function names to use are those the entry points pass to FAIL_IF_ASKED, such as
    // CAN_Write.
    return state().hooks.failHook(function, status, times);
}

EXPORT size_t qomasim_canapi2_call_log(char* buffer, size_t size)
{
    return state().hooks.takeLog(buffer, size);
}

EXPORT void qomasim_canapi2_reset(void)
{
    auto& s = state();
    // Has to run before the lock below: closeAll() locks the same mutex, which is not recursive,
    // and joins the readers.
    s.closeAll();
    s.hooks.reset();
    std::lock_guard lock(s.mutex);
    s.hardware = {{1, "SimCAN-USB"}};
}

EXPORT int32_t qomasim_canapi2_set_hardware(const char* list)
{
    if (!list) return -1;
    // Built aside and swapped in at the end, so a list with one bad item leaves the present
    // hardware unchanged.
    std::map<CanApi2Handle, std::string> hardware;
    for (const auto& item : listItems(list)) {
        const auto fields = itemFields(item, 2); // handle=name
        if (!fields) return -1;
        // atoi gives 0 for text that is no number, which the range check then refuses. When a
        // handle is listed twice, the later name wins.
        const int handle = std::atoi((*fields)[0].c_str());
        if (handle < 1 || handle > 255) return -1;
        hardware[static_cast<CanApi2Handle>(handle)] = (*fields)[1];
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Nets already registered stay, even if their hardware is no longer listed.
    s.hardware = std::move(hardware);
    return 0;
}

// Puts a frame straight into the queues of connected clients, past the bus link and its bit rate
// check. The registered ranges and the queue limit still apply, so 0 does not mean that anyone
// received it.
EXPORT int32_t qomasim_canapi2_inject(const CanApi2Msg* message)
{
    if (!message) return -1;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [handle, client] : s.clients)
        if (client.net != 0) deliverLocked(client, *message);
    return 0;
}

// The definitions above must be exactly the declared entry-point types.
static_assert(std::is_same_v<decltype(&CAN_GetHwParam), CanApi2GetHwParamFn>);
static_assert(std::is_same_v<decltype(&CAN_GetNetParam), CanApi2GetNetParamFn>);
static_assert(std::is_same_v<decltype(&CAN_RegisterNet), CanApi2RegisterNetFn>);
static_assert(std::is_same_v<decltype(&CAN_RemoveNet), CanApi2RemoveNetFn>);
static_assert(std::is_same_v<decltype(&CAN_ConnectToNet), CanApi2ConnectToNetFn>);
static_assert(std::is_same_v<decltype(&CAN_DisconnectFromNet), CanApi2DisconnectFromNetFn>);
static_assert(std::is_same_v<decltype(&CAN_RegisterClient), CanApi2RegisterClientFn>);
static_assert(std::is_same_v<decltype(&CAN_RemoveClient), CanApi2RemoveClientFn>);
static_assert(std::is_same_v<decltype(&CAN_Write), CanApi2WriteFn>);
static_assert(std::is_same_v<decltype(&CAN_Read), CanApi2ReadFn>);
static_assert(std::is_same_v<decltype(&CAN_GetSystemTime), CanApi2GetSystemTimeFn>);
static_assert(std::is_same_v<decltype(&CAN_SetClientParam), CanApi2SetClientParamFn>);
static_assert(std::is_same_v<decltype(&CAN_RegisterMsg), CanApi2RegisterMsgFn>);
// The test hooks are held to their declared types as well. A function looked up by name at run
// time gets no type check there, so a changed signature has to fail here, when the library is
// compiled.
static_assert(std::is_same_v<decltype(&qomasim_canapi2_fail), QomaSimCanApi2FailFn>);
static_assert(std::is_same_v<decltype(&qomasim_canapi2_call_log), QomaSimCanApi2CallLogFn>);
static_assert(std::is_same_v<decltype(&qomasim_canapi2_reset), QomaSimCanApi2ResetFn>);
static_assert(std::is_same_v<decltype(&qomasim_canapi2_set_hardware), QomaSimCanApi2SetHardwareFn>);
static_assert(std::is_same_v<decltype(&qomasim_canapi2_inject), QomaSimCanApi2InjectFn>);

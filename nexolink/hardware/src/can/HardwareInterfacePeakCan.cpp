#include "hardware/can/HardwareInterfacePeakCan.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ComponentFolders.h"
#include "hardware/can/CanKeys.h"
#include "DllWrapper.h"
#include "can/PhilipsBaudrateCodes.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Nexolink {

using corvane::WString;
using Clock = std::chrono::steady_clock;

struct HardwareInterfacePeakCan::ReceiveEvent {
    ReceiveEvent() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ReceiveEvent()
    {
        if (fd >= 0) ::close(fd);
    }
    ReceiveEvent(const ReceiveEvent&) = delete;
    ReceiveEvent& operator=(const ReceiveEvent&) = delete;

    // Waits for the signal; false when the time passed first.
    bool wait(std::chrono::milliseconds timeout) const
    {
        pollfd pfd{fd, POLLIN, 0};
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(left, 0)));
            if (ready > 0) {
                reset();
                return true;
            }
            if (ready == 0 || errno != EINTR) return false;
        }
    }
    // Auto-reset: reading the counter clears it.
    void reset() const
    {
        uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
    }

    int fd;
};

HardwareInterfacePeakCan::HardwareInterfacePeakCan()
{
    library = std::make_shared<DllWrapper>(WString(kLibraryName), getModuleDirectory());
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("VersionInfo: ") + kLibraryName + "(" + library->getVersionText() + ")");
    canGetHwParam = library->getFunction<CanApi2GetHwParamFn>(WString("CAN_GetHwParam"));
    canGetNetParam = library->getFunction<CanApi2GetNetParamFn>(WString("CAN_GetNetParam"));
    canRegisterNet = library->getFunction<CanApi2RegisterNetFn>(WString("CAN_RegisterNet"));
    canRemoveNet = library->getFunction<CanApi2RemoveNetFn>(WString("CAN_RemoveNet"));
    canConnectToNet = library->getFunction<CanApi2ConnectToNetFn>(WString("CAN_ConnectToNet"));
    canDisconnectFromNet = library->getFunction<CanApi2DisconnectFromNetFn>(WString("CAN_DisconnectFromNet"));
    canRegisterClient = library->getFunction<CanApi2RegisterClientFn>(WString("CAN_RegisterClient"));
    canRemoveClient = library->getFunction<CanApi2RemoveClientFn>(WString("CAN_RemoveClient"));
    canWrite = library->getFunction<CanApi2WriteFn>(WString("CAN_Write"));
    canRead = library->getFunction<CanApi2ReadFn>(WString("CAN_Read"));
    canGetSystemTime = library->getFunction<CanApi2GetSystemTimeFn>(WString("CAN_GetSystemTime"));
    canSetClientParam = library->getFunction<CanApi2SetClientParamFn>(WString("CAN_SetClientParam"));
    canRegisterMsg = library->getFunction<CanApi2RegisterMsgFn>(WString("CAN_RegisterMsg"));
}

HardwareInterfacePeakCan::HardwareInterfacePeakCan(const HardwareInterfacePeakCan& other) = default;

HardwareInterfacePeakCan::~HardwareInterfacePeakCan()
{
    closeInterface();
}

int32_t HardwareInterfacePeakCan::getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    for (CanApi2Handle hardware = 1; hardware <= CANAPI2_MAX_HARDWARE; ++hardware) {
        uint8_t buffer[256] = {};
        if (canGetHwParam(hardware, CANAPI2_PARAM_NAME, buffer, sizeof buffer) != CANAPI2_OK) continue;
        name = bufferText(buffer, buffer + sizeof buffer) + " " + corvane::toString(hardware);
        nameToOpen = name;
        uniqueId = hardware;
        interfaces.push_back(std::make_shared<HardwareInterfacePeakCan>(*this));
    }
    return 0;
}

int32_t HardwareInterfacePeakCan::fail(const char* text)
{
    CORVANE_TRACE_LINE(corvane::TraceError, WString(text));
    return 0;
}

int32_t HardwareInterfacePeakCan::openInterface()
{
    CORVANE_TRACE(WString("openConnection(") + corvane::toString(baudrate) + ")");
    const uint16_t busTiming = PhilipsBaudrateCodes::getInstance().getBaudrateCode(baudrate);
    if (busTiming == 0) return fail("Invalid baudrate");
    if (netHandle != 0 || clientHandle != 0) closeInterface();

    CanApi2Handle freeNet = 0;
    for (CanApi2Handle net = 1; net <= CANAPI2_MAX_NETS && freeNet == 0; ++net) {
        uint8_t netName[20] = {};
        if (canGetNetParam(net, CANAPI2_PARAM_NAME, netName, sizeof netName) != CANAPI2_OK)
            freeNet = net;
        else
            CORVANE_TRACE_LINE(corvane::TraceDebug, bufferText(netName, netName + sizeof netName));
    }
    if (freeNet == 0) return fail("No free handle");
    if (canRegisterNet(freeNet, kNetName, static_cast<CanApi2Handle>(uniqueId), busTiming) != CANAPI2_OK)
        return fail("RegisterNet failed");
    netHandle = freeNet;
    if (canRegisterClient(kClientName, 0, &clientHandle) != CANAPI2_OK) {
        clientHandle = 0;
        return fail("RegisterClient failed");
    }
    if (canConnectToNet(clientHandle, kNetName, &connectedNet) != CANAPI2_OK) {
        connectedNet = 0;
        return fail("ConnectToNet failed");
    }
    const CanApi2Msg first{0, CANAPI2_MSGTYPE_STANDARD, 0, {}};
    const CanApi2Msg last{0x7FF, CANAPI2_MSGTYPE_STANDARD, 0, {}};
    if (canRegisterMsg(clientHandle, netHandle, &first, &last) != CANAPI2_OK) return 0;
    auto event = std::make_shared<ReceiveEvent>();
    if (event->fd < 0) return fail("No receive event");
    receiveEvent = event;
    if (canSetClientParam(clientHandle, CANAPI2_PARAM_RECEIVE_EVENT, static_cast<uint32_t>(event->fd)) != CANAPI2_OK)
        return 0;
    // A new connection: nothing of an earlier one is waited for.
    std::lock_guard lock(getMutex());
    lateUntil = {};
    return 1;
}

int32_t HardwareInterfacePeakCan::closeInterface()
{
    int32_t result = 1;
    if (connectedNet != 0) {
        if (canDisconnectFromNet(clientHandle, connectedNet) == CANAPI2_OK)
            connectedNet = 0;
        else
            result = 0;
    }
    if (clientHandle != 0) {
        if (canRemoveClient(clientHandle) == CANAPI2_OK)
            clientHandle = 0;
        else
            result = 0;
    }
    // The receive event is a descriptor the library holds while the client
    // exists: release it only after the client, so the library never signals
    // a closed (or reused) descriptor.
    receiveEvent.reset();
    if (netHandle != 0) {
        if (canRemoveNet(netHandle) != CANAPI2_OK) return 0;
        netHandle = 0;
    }
    return result;
}

bool HardwareInterfacePeakCan::drainQueue()
{
    // One frame more than the limit is read only to learn whether the queue
    // is empty; finding one means the frames keep coming faster than they go.
    for (int taken = 0;; ++taken) {
        CanApi2Msg stale{};
        CanApi2Handle net = 0;
        CanApi2Time time{};
        if (canRead(clientHandle, &stale, &net, &time) != CANAPI2_OK) return true;
        if (taken == staleFrameLimit) return false;
        CORVANE_TRACE(WString("Stale frame 0x") + corvane::toHexString(stale.id).units().substr(2));
    }
}

void HardwareInterfacePeakCan::answerRefused()
{
    // Plainly wrong result otherwise: an answer the protocol refused (another
    // object's) leaves the request's own answer on its way, and the next
    // request for the same object would take it for its own. Its rest is
    // waited out as that of an answer that did not come: up to one time-out
    // after the request's own ran out (plainly wrong result otherwise: an
    // answer between the two would still pass for the next request's).
    // Counted from the request, as after no answer: counted from a refused
    // answer that came late, the next request would wait up to one time-out
    // longer.
    std::lock_guard lock(getMutex());
    lateUntil = std::max(Clock::now(), sentAt + answerTimeout) + answerTimeout;
}

bool HardwareInterfacePeakCan::waitOutLateAnswer()
{
    while (Clock::now() < lateUntil) {
        if (!drainQueue()) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(lateUntil - Clock::now());
        if (left.count() > 0) receiveEvent->wait(left);
    }
    lateUntil = {};
    return true;
}

TransportResult HardwareInterfacePeakCan::transfer(const GenericParameters& request, GenericParameters& answer)
{
    std::lock_guard lock(getMutex());
    const auto& data = request.getData();
    if (clientHandle == 0 || !receiveEvent || data.size() > sizeof(CanApi2Msg::data)) return TransportResult::failed();
    int32_t id = 0;
    request.getInt(CanKeys::kId, id);
    int32_t answerId = -1;
    request.getInt(CanKeys::kAnswerId, answerId);

    // Frames that came after an earlier exchange gave up are no answer to this one.
    if (!waitOutLateAnswer() || !drainQueue()) return TransportResult::failed();
    receiveEvent->reset();

    CanApi2Msg message{};
    message.id = static_cast<uint32_t>(id);
    message.msgType = CANAPI2_MSGTYPE_STANDARD;
    message.len = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), message.data);
    CanApi2Time now{};
    canGetSystemTime(&now);
    if (canWrite(clientHandle, netHandle, &message, &now) != CANAPI2_OK) {
        CORVANE_TRACE("Error");
        return TransportResult::failed();
    }
    sentAt = Clock::now();

    // The event is signalled once for frames that arrive together: the queue
    // is read until empty before waiting again.
    const auto deadline = sentAt + answerTimeout;
    for (int taken = 0; taken < kMaxFramesPerExchange;) {
        CanApi2Msg received{};
        CanApi2Handle net = 0;
        CanApi2Time time{};
        if (canRead(clientHandle, &received, &net, &time) == CANAPI2_OK) {
            ++taken;
            if (answerId >= 0 && received.id != static_cast<uint32_t>(answerId)) {
                CORVANE_TRACE(WString("Foreign frame 0x") + corvane::toHexString(received.id).units().substr(2));
                continue;
            }
            const std::size_t length = std::min<std::size_t>(received.len, sizeof received.data);
            answer.setData(std::vector<uint8_t>(received.data, received.data + length));
            return TransportResult::answered();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !receiveEvent->wait(left)) break;
    }
    // Plainly wrong result otherwise: the answer may still come after the
    // time-out, and the next request would take it for its own. Until one
    // more time-out has passed, what comes is dropped, as on the serial lines.
    lateUntil = Clock::now() + answerTimeout;
    CORVANE_TRACE("Error");
    return TransportResult::failed();
}

} // namespace Nexolink

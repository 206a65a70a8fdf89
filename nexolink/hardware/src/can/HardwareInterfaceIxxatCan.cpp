#include "hardware/can/HardwareInterfaceIxxatCan.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ComponentFolders.h"
#include "hardware/can/CanKeys.h"
#include "DllWrapper.h"
#include "can/IxxatDeviceEnumerator.h"
#include "can/PhilipsBaudrateCodes.h"

#include <algorithm>

namespace Nexolink {

using corvane::WString;
using Clock = std::chrono::steady_clock;

HardwareInterfaceIxxatCan::HardwareInterfaceIxxatCan()
{
    library = std::make_shared<DllWrapper>(WString(kLibraryName), getModuleDirectory());
    enumerator = std::make_shared<IxxatDeviceEnumerator>(library);
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("VersionInfo: ") + kLibraryName + "(" + library->getVersionText() + ")");
    const auto bind = [this](auto& function, const char* entryPoint) {
        function = library->getFunction<std::remove_reference_t<decltype(function)>>(WString(entryPoint));
    };
    bind(vciGetVersion, "vciGetVersion");
    bind(vciInitialize, "vciInitialize");
    bind(vciEnumDeviceOpen, "vciEnumDeviceOpen");
    bind(vciEnumDeviceNext, "vciEnumDeviceNext");
    bind(vciFormatError, "vciFormatError");
    bind(vciEnumDeviceClose, "vciEnumDeviceClose");
    bind(vciDeviceOpen, "vciDeviceOpen");
    bind(vciDeviceClose, "vciDeviceClose");
    bind(canControlOpen, "canControlOpen");
    bind(canControlClose, "canControlClose");
    bind(canControlInitialize, "canControlInitialize");
    bind(canControlStart, "canControlStart");
    bind(canControlGetStatus, "canControlGetStatus");
    bind(canControlSetAccFilter, "canControlSetAccFilter");
    bind(canChannelOpen, "canChannelOpen");
    bind(canChannelClose, "canChannelClose");
    bind(canChannelInitialize, "canChannelInitialize");
    bind(canChannelActivate, "canChannelActivate");
    bind(canChannelGetStatus, "canChannelGetStatus");
    bind(canChannelPeekMessage, "canChannelPeekMessage");
    bind(canChannelPostMessage, "canChannelPostMessage");
    bind(canChannelSendMessage, "canChannelSendMessage");
    bind(canChannelReadMessage, "canChannelReadMessage");
    bind(canChannelWaitRxEvent, "canChannelWaitRxEvent");
}

HardwareInterfaceIxxatCan::HardwareInterfaceIxxatCan(const HardwareInterfaceIxxatCan& other) = default;

HardwareInterfaceIxxatCan::~HardwareInterfaceIxxatCan()
{
    closeInterface();
}

int32_t HardwareInterfaceIxxatCan::getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    std::vector<VciDeviceInfo> devices;
    const int32_t result = enumerator->getInterfaceInfos(devices);
    if (result != 0) return result;
    for (const auto& device : devices) {
        const auto* manufacturer = reinterpret_cast<const uint8_t*>(device.manufacturer);
        const auto* hardwareId = reinterpret_cast<const uint8_t*>(device.uniqueHardwareId);
        name = bufferText(manufacturer, manufacturer + sizeof device.manufacturer) + ":" +
               bufferText(hardwareId, hardwareId + sizeof device.uniqueHardwareId);
        nameToOpen = name;
        uniqueId = IxxatDeviceEnumerator::uniqueIdOf(device);
        vciId = device.vciId;
        interfaces.push_back(std::make_shared<HardwareInterfaceIxxatCan>(*this));
    }
    return result;
}

int32_t HardwareInterfaceIxxatCan::openInterface()
{
    CORVANE_TRACE(WString("openInterface(") + corvane::toString(baudrate) + ")");
    const uint16_t busTiming = PhilipsBaudrateCodes::getInstance().getBaudrateCode(baudrate);
    if (busTiming == 0) {
        CORVANE_TRACE_LINE(corvane::TraceError, "Invalid baudrate");
        return 0;
    }
    if (deviceHandle != 0 || controllerHandle != 0 || channelHandle != 0) closeInterface();
    if (vciDeviceOpen(&vciId, &deviceHandle) != VCI_OK) {
        deviceHandle = 0;
        return 0;
    }
    if (canControlOpen(deviceHandle, 0, &controllerHandle) != VCI_OK) {
        controllerHandle = 0;
        return 0;
    }
    if (canControlInitialize(controllerHandle, VCI_CAN_OPMODE_STANDARD, static_cast<uint8_t>(busTiming >> 8),
                             static_cast<uint8_t>(busTiming & 0xFF)) != VCI_OK)
        return 0;
    if (canControlStart(controllerHandle, 1) != VCI_OK) return 0;
    if (canChannelOpen(deviceHandle, 0, 0, &channelHandle) != VCI_OK) {
        channelHandle = 0;
        return 0;
    }
    if (canChannelInitialize(channelHandle, kQueueSize, 1, kQueueSize, 1) != VCI_OK) return 0;
    if (canChannelActivate(channelHandle, 1) != VCI_OK) return 0;
    // A frame already waiting on the new channel is no answer to anything.
    canChannelReadMessage(channelHandle, kTimeoutMs, nullptr);
    // A new connection: nothing of an earlier one is waited for.
    std::lock_guard lock(getMutex());
    lateUntil = {};
    return 1;
}

int32_t HardwareInterfaceIxxatCan::closeInterface()
{
    if (channelHandle != 0) {
        canChannelActivate(channelHandle, 0);
        if (canChannelClose(channelHandle) == VCI_OK) channelHandle = 0;
    }
    if (controllerHandle != 0 && canControlClose(controllerHandle) == VCI_OK) controllerHandle = 0;
    if (deviceHandle != 0 && vciDeviceClose(deviceHandle) == VCI_OK) deviceHandle = 0;
    return 0;
}

bool HardwareInterfaceIxxatCan::drainChannel()
{
    // One frame more than the limit is read only to learn whether the channel
    // is empty; finding one means the frames keep coming faster than they go.
    for (int taken = 0;; ++taken) {
        VciCanMessage stale{};
        if (canChannelPeekMessage(channelHandle, &stale) != VCI_OK) return true;
        if (taken == staleFrameLimit) return false;
        CORVANE_TRACE(WString("Stale frame 0x") + corvane::toHexString(stale.id).units().substr(2));
    }
}

void HardwareInterfaceIxxatCan::answerRefused()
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

bool HardwareInterfaceIxxatCan::waitOutLateAnswer()
{
    while (Clock::now() < lateUntil) {
        if (!drainChannel()) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(lateUntil - Clock::now()).count();
        if (left > 0) canChannelWaitRxEvent(channelHandle, static_cast<uint32_t>(left));
    }
    lateUntil = {};
    return true;
}

TransportResult HardwareInterfaceIxxatCan::transfer(const GenericParameters& request, GenericParameters& answer)
{
    std::lock_guard lock(getMutex());
    const auto& data = request.getData();
    if (channelHandle == 0 || data.size() > sizeof(VciCanMessage::data)) return TransportResult::failed();
    int32_t id = 0;
    request.getInt(CanKeys::kId, id);
    int32_t answerId = -1;
    request.getInt(CanKeys::kAnswerId, answerId);

    // Frames that came after an earlier exchange gave up are no answer to this one.
    if (!waitOutLateAnswer() || !drainChannel()) return TransportResult::failed();

    VciCanMessage message{};
    message.timeStamp = 0;
    message.id = static_cast<uint32_t>(id);
    message.info = VCI_CAN_INFO_WITH_DLC(data.size());
    std::copy(data.begin(), data.end(), message.data);
    if (canChannelSendMessage(channelHandle, kTimeoutMs, &message) != VCI_OK) return TransportResult::failed();
    sentAt = Clock::now();

    const auto deadline = sentAt + answerTimeout;
    for (int taken = 0; taken < kMaxFramesPerExchange; ++taken) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || canChannelWaitRxEvent(channelHandle, static_cast<uint32_t>(left)) != VCI_OK) break;
        VciCanMessage received{};
        if (canChannelPeekMessage(channelHandle, &received) != VCI_OK) break;
        if (answerId >= 0 && received.id != static_cast<uint32_t>(answerId)) {
            CORVANE_TRACE(WString("Foreign frame 0x") + corvane::toHexString(received.id).units().substr(2));
            continue;
        }
        // The record always holds 8 data bytes, whatever its length field says.
        answer.setData(std::vector<uint8_t>(received.data, received.data + sizeof received.data));
        return TransportResult::answered();
    }
    // Plainly wrong result otherwise: the answer may still come after the
    // time-out, and the next request would take it for its own. Until one
    // more time-out has passed, what comes is dropped, as on the serial lines.
    lateUntil = Clock::now() + answerTimeout;
    CORVANE_TRACE("Error");
    return TransportResult::failed();
}

} // namespace Nexolink

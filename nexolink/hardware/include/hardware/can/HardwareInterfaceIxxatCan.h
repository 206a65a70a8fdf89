#pragma once
// CAN through IXXAT adapters and their VCI library ("vcinpl.dll", loaded at
// run time from the component's folder first): opens controller 0 of the
// chosen VCI device at the chosen bit rate with a shared message channel, and
// carries one frame out and the answer frame back per exchange.
//
// Request bag (CanKeys): kId the identifier, data at most 8 bytes (more are
// refused); kAnswerId, when present, the identifier the answer comes from:
// frames of other identifiers are passed over while waiting (another node's
// frame taken for the answer is a plainly wrong result). Frames left in
// the channel from an earlier exchange are drained before the request goes
// out (stale input); a channel that holds more than one drain takes fails
// the exchange without sending (a bus that never falls silent would
// otherwise hold the drain for good: a hang only a kill ends). Answer bag: the 8 data bytes of the frame. A bit rate missing from the
// CAN bit-timing table is refused before any library call.
// After an answer time-out the next exchange first drains what comes for one
// more answer time-out, after an answer the protocol refused (answerRefused)
// until one answer time-out after the request's own, counted from the
// request: the request's own answer may still come, and the next request
// would take it.

#include "hardware/HardwareInterface.h"
#include "qoma/vendor/VcinplApi.h"

#include <chrono>
#include <memory>

namespace Nexolink {

class DllWrapper;
class IxxatDeviceEnumerator;

class HardwareInterfaceIxxatCan : public HardwareInterface {
public:
    static constexpr const char* kLibraryName = VCINPL_LIBRARY_NAME;
    static constexpr uint32_t kTimeoutMs = 100;
    static constexpr std::chrono::milliseconds kAnswerTimeout{kTimeoutMs};
    static constexpr uint16_t kQueueSize = 100;
    // Frames taken from the channel at most while draining or waiting.
    static constexpr int kMaxFramesPerExchange = 1000;

    // Throws when the library or one of its entry points is missing.
    HardwareInterfaceIxxatCan();
    HardwareInterfaceIxxatCan(const HardwareInterfaceIxxatCan& other);
    ~HardwareInterfaceIxxatCan() override;

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 when the channel is active, else 0 (what was opened stays for the close).
    int32_t openInterface() override;
    // Releases channel, controller and device (a handle the library refuses
    // to close is kept for the next close); 0 in every case.
    int32_t closeInterface() override;

    std::shared_ptr<IxxatDeviceEnumerator> getEnumerator() const { return enumerator; }
    VciId getVciId() const { return vciId; }
    // A test seam: a loaded machine may need longer than a real bus.
    void setAnswerTimeout(std::chrono::milliseconds timeout) { answerTimeout = timeout; }
    // A test seam: fewer stale frames than kMaxFramesPerExchange in one drain
    // (the channel's receive queue holds only kQueueSize).
    void setStaleFrameLimit(int frames) { staleFrameLimit = frames; }

    // The next exchange first waits out the rest of the refused answer.
    void answerRefused() override;

protected:
    // Fails without a code: the library's codes are not handed up.
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    bool drainChannel();
    // Drains what comes until a late answer can no longer come; false when
    // the drain fails.
    bool waitOutLateAnswer();

    std::shared_ptr<DllWrapper> library;
    std::shared_ptr<IxxatDeviceEnumerator> enumerator;
    VciGetVersionFn vciGetVersion = nullptr;
    VciInitializeFn vciInitialize = nullptr;
    VciEnumDeviceOpenFn vciEnumDeviceOpen = nullptr;
    VciEnumDeviceNextFn vciEnumDeviceNext = nullptr;
    VciFormatErrorFn vciFormatError = nullptr;
    VciEnumDeviceCloseFn vciEnumDeviceClose = nullptr;
    VciDeviceOpenFn vciDeviceOpen = nullptr;
    VciDeviceCloseFn vciDeviceClose = nullptr;
    CanControlOpenFn canControlOpen = nullptr;
    CanControlCloseFn canControlClose = nullptr;
    CanControlInitializeFn canControlInitialize = nullptr;
    CanControlStartFn canControlStart = nullptr;
    CanControlGetStatusFn canControlGetStatus = nullptr;
    CanControlSetAccFilterFn canControlSetAccFilter = nullptr;
    CanChannelOpenFn canChannelOpen = nullptr;
    CanChannelCloseFn canChannelClose = nullptr;
    CanChannelInitializeFn canChannelInitialize = nullptr;
    CanChannelActivateFn canChannelActivate = nullptr;
    CanChannelGetStatusFn canChannelGetStatus = nullptr;
    CanChannelPeekMessageFn canChannelPeekMessage = nullptr;
    CanChannelPostMessageFn canChannelPostMessage = nullptr;
    CanChannelSendMessageFn canChannelSendMessage = nullptr;
    CanChannelReadMessageFn canChannelReadMessage = nullptr;
    CanChannelWaitRxEventFn canChannelWaitRxEvent = nullptr;

    VciId vciId{};
    VciHandle deviceHandle = 0;
    VciHandle controllerHandle = 0;
    VciHandle channelHandle = 0;
    std::chrono::milliseconds answerTimeout = kAnswerTimeout;
    int staleFrameLimit = kMaxFramesPerExchange;
    // Until then the answer of a request that got none, or whose answer was
    // refused, may come late.
    std::chrono::steady_clock::time_point lateUntil{};
    // When the last request went out.
    std::chrono::steady_clock::time_point sentAt{};
};

} // namespace Nexolink

#pragma once
// CAN through PEAK adapters and their CAN API 2 library ("CanApi2.dll",
// loaded at run time from the component's folder first): lists the PEAK
// hardware present, registers a net at the chosen bit rate with one client
// on it, and carries one frame out and the answer frame back per exchange.
//
// Request bag (CanKeys): kId the identifier, data at most 8 bytes (more are
// refused); kAnswerId, when present, the identifier the answer comes from:
// frames of other identifiers are passed over while waiting (another node's
// frame taken for the answer is a plainly wrong result). Frames left in
// the queue from an earlier exchange are drained before the request goes
// out (stale input); a queue that holds more than one drain takes fails the
// exchange without sending (a bus that never falls silent would otherwise
// hold the drain for good: a hang only a kill ends). Answer bag: the frame's data, at most 8 bytes whatever its length
// field says. A bit rate missing from the CAN bit-timing table is refused
// before any library call.
// After an answer time-out the next exchange first drains what comes for one
// more answer time-out, after an answer the protocol refused (answerRefused)
// until one answer time-out after the request's own, counted from the
// request: the request's own answer may still come, and the next request
// would take it.

#include "hardware/HardwareInterface.h"
#include "qoma/vendor/CanApi2Api.h"

#include <chrono>
#include <memory>

namespace Nexolink {

class DllWrapper;

class HardwareInterfacePeakCan : public HardwareInterface {
public:
    static constexpr const char* kLibraryName = CANAPI2_LIBRARY_NAME;
    static constexpr const char* kNetName = "Nexolink_Network";
    static constexpr const char* kClientName = "Nexolink_Client";
    static constexpr const char* kReceiveEventName = "CAN_RECEIVE_MSG";
    static constexpr std::chrono::milliseconds kAnswerTimeout{100};
    // Frames taken from the queue at most while draining or waiting.
    static constexpr int kMaxFramesPerExchange = 1000;

    // Throws when the library or one of its entry points is missing.
    HardwareInterfacePeakCan();
    HardwareInterfacePeakCan(const HardwareInterfacePeakCan& other);
    ~HardwareInterfacePeakCan() override;

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 when net, client and receive event are registered, else 0 (what was
    // registered stays for the close).
    int32_t openInterface() override;
    // 1 when everything registered was released (also when nothing was),
    // else 0.
    int32_t closeInterface() override;

    // A test seam: a loaded machine may need longer than a real bus.
    void setAnswerTimeout(std::chrono::milliseconds timeout) { answerTimeout = timeout; }
    // A test seam: fewer stale frames than kMaxFramesPerExchange in one drain.
    void setStaleFrameLimit(int frames) { staleFrameLimit = frames; }
    CanApi2Handle getNetHandle() const { return netHandle; }

    // The next exchange first waits out the rest of the refused answer.
    void answerRefused() override;

protected:
    // Fails without a code: the library's codes are not handed up.
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    // The receive event: an eventfd the library signals, closed with the last copy.
    struct ReceiveEvent;

    bool drainQueue();
    // Drains what comes until a late answer can no longer come; false when
    // the drain fails.
    bool waitOutLateAnswer();
    int32_t fail(const char* text);

    std::shared_ptr<DllWrapper> library;
    CanApi2GetHwParamFn canGetHwParam = nullptr;
    CanApi2GetNetParamFn canGetNetParam = nullptr;
    CanApi2RegisterNetFn canRegisterNet = nullptr;
    CanApi2RemoveNetFn canRemoveNet = nullptr;
    CanApi2ConnectToNetFn canConnectToNet = nullptr;
    CanApi2DisconnectFromNetFn canDisconnectFromNet = nullptr;
    CanApi2RegisterClientFn canRegisterClient = nullptr;
    CanApi2RemoveClientFn canRemoveClient = nullptr;
    CanApi2WriteFn canWrite = nullptr;
    CanApi2ReadFn canRead = nullptr;
    CanApi2GetSystemTimeFn canGetSystemTime = nullptr;
    CanApi2SetClientParamFn canSetClientParam = nullptr;
    CanApi2RegisterMsgFn canRegisterMsg = nullptr;

    CanApi2Handle netHandle = 0;
    CanApi2Handle clientHandle = 0;
    std::shared_ptr<ReceiveEvent> receiveEvent;
    CanApi2Handle connectedNet = 0;
    std::chrono::milliseconds answerTimeout = kAnswerTimeout;
    int staleFrameLimit = kMaxFramesPerExchange;
    // Until then the answer of a request that got none, or whose answer was
    // refused, may come late.
    std::chrono::steady_clock::time_point lateUntil{};
    // When the last request went out.
    std::chrono::steady_clock::time_point sentAt{};
};

} // namespace Nexolink

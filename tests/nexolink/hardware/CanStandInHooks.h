/*
 * Two types with the same member names let one test template drive either library, chosen at
 * compile time. Constants give the library and the symbols to look up in it, while inject fills
 * that library's own message struct and passes it to a hook found by name.
 */
#pragma once
// The stand-in CAN libraries' test hooks, one set per transport, in the shape
// CanTransportFixture takes them, with the library call that puts a frame on
// the bus and a way to hand the transport a frame as if from the bus.

#include "hardware/can/HardwareInterfaceIxxatCan.h"
#include "hardware/can/HardwareInterfacePeakCan.h"
#include "qoma/simvendor/StandInHooks.h"
#include "sim/vendor/StandInLibrary.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace transporttest {

struct CanApi2Hooks {
    using Transport = Nexolink::HardwareInterfacePeakCan;
    static constexpr const char* kLibrary = "libCanApi2.so";
    static constexpr const char* kReset = "qomasim_canapi2_reset";
    static constexpr const char* kCallLog = "qomasim_canapi2_call_log";
    static constexpr const char* kFail = "qomasim_canapi2_fail";
    // Searched for as plain text in the call log; the open parenthesis keeps longer function names
    // with the same start from matching.
    static constexpr const char* kSendCall = "CAN_Write(";
    using ResetFn = QomaSimCanApi2ResetFn;
    using CallLogFn = QomaSimCanApi2CallLogFn;
    using FailFn = QomaSimCanApi2FailFn;
    using Status = uint32_t;

    // The length is passed apart from the data, so a frame can announce a count other than the
    // bytes copied. The data must fit the message's array; bytes it doesn't cover stay zero.
    static void inject(const qoma::test::StandInLibrary& library, uint32_t id, uint8_t length,
                       const std::vector<uint8_t>& data)
    {
        CanApi2Msg message{id, CANAPI2_MSGTYPE_STANDARD, length, {}};
        std::copy(data.begin(), data.end(), message.data);
        library.get<QomaSimCanApi2InjectFn>("qomasim_canapi2_inject")(&message);
    }
};

// Unlike CanApi2Hooks, the status is signed and the frame length is packed into a word of flags.
struct VcinplHooks {
    using Transport = Nexolink::HardwareInterfaceIxxatCan;
    static constexpr const char* kLibrary = "libvcinpl.so";
    static constexpr const char* kReset = "qomasim_vcinpl_reset";
    static constexpr const char* kCallLog = "qomasim_vcinpl_call_log";
    static constexpr const char* kFail = "qomasim_vcinpl_fail";
    static constexpr const char* kSendCall = "canChannelSendMessage(";
    using ResetFn = QomaSimVcinplResetFn;
    using CallLogFn = QomaSimVcinplCallLogFn;
    using FailFn = QomaSimVcinplFailFn;
    using Status = int32_t;

    static void inject(const qoma::test::StandInLibrary& library, uint32_t id, uint8_t length,
                       const std::vector<uint8_t>& data)
    {
        // The length is widened before the shift, so it moves as an unsigned 32-bit value; the
        // word's other bits stay 0.
        VciCanMessage message{0, id, static_cast<uint32_t>(length) << VCI_CAN_INFO_DLC_SHIFT, {}};
        std::copy(data.begin(), data.end(), message.data);
        library.get<QomaSimVcinplInjectFn>("qomasim_vcinpl_inject")(&message);
    }
};

} // namespace transporttest

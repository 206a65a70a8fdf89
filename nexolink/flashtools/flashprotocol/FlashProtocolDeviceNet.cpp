#include "flashtools/flashprotocol/FlashProtocolDeviceNet.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include "FlashStepTrace.h"

#include <algorithm>
#include <utility>

namespace Nexolink {

using namespace FlashTelegram;

namespace {

std::vector<uint8_t> word(uint16_t value)
{
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

} // namespace

FlashProtocolDeviceNet::FlashProtocolDeviceNet(FieldbusProtocolDeviceNet& deviceNet, int32_t deviceAddress)
    : FlashProtocol(deviceNet, deviceAddress), deviceNet_(deviceNet)
{
    // 16-bit images, most significant byte first: the exchange in
    // prepareSendData puts them least significant first on the wire.
    for (uint32_t action = ACTION_API_ADDRESS; action <= ACTION_FINISH; ++action)
        actionImages_[action] = word(static_cast<uint16_t>(action));
    flashRequestImage_ = word(ACTION_FLASH_REQUEST);
    sectionMaskImage_ = word(kSectionMask);
    // The halves exchanged, so that the characters go out in reverse order.
    std::swap_ranges(testWordImage_.begin(), testWordImage_.begin() + 2, testWordImage_.begin() + 2);
}

bool FlashProtocolDeviceNet::valueToBytes(uint32_t value, uint8_t* buffer, int32_t size) const
{
    if (size <= 0) return false;
    for (int32_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * i));
    if (size == 4) {
        std::swap(buffer[0], buffer[1]);
        std::swap(buffer[2], buffer[3]);
    } else {
        CORVANE_TRACE("valueToBytes: " + corvane::toString(size) + " bytes, least significant first, not exchanged");
    }
    return true;
}

void FlashProtocolDeviceNet::prepareSendData(std::vector<uint8_t>& bytes) const
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

bool FlashProtocolDeviceNet::doPrepair()
{
    const FlashStepTrace step(__FILE__, [] { return corvane::WString("doPrepair"); });
    return step.result(setExpectedPackageRate() && FlashProtocol::doPrepair());
}

bool FlashProtocolDeviceNet::setExpectedPackageRate()
{
    const FlashStepTrace step(__FILE__, [] { return corvane::WString("setExpectedPackageRate"); });
    const uint8_t rate[2] = {0, 0};
    if (deviceNet_.setAttributeSingle(deviceAddress_, kConnectionPacketRate.index, kConnectionPacketRate.instance,
                                      kConnectionPacketRate.subindex, rate, 2) != 1) {
        // The flash ends in the DeviceNet error itself (a flash error of
        // number 0 unless the code is one of the flash codes).
        errorCode_ = deviceNet_.getLastErrorCode();
        return step.result(false);
    }
    return step.result(!stopRequested());
}

} // namespace Nexolink

#include "flashtools/device/FieldbusDeviceFlashing.h"

#include "flashtools/flasher/FlasherServices.h"
#include "flashtools/flashprotocol/FlashProtocolFactory.h"

#include <utility>

namespace Nexolink {
namespace {

// The flash protocol refers to its fieldbus protocol; the pair keeps the
// fieldbus protocol until the flash protocol (destroyed first) is gone, even
// when the interface that owned it closed meanwhile.
using ProtocolPair = std::pair<std::shared_ptr<FieldbusProtocol>, std::shared_ptr<FlashProtocol>>;

} // namespace

std::shared_ptr<FlashProtocol> FieldbusDeviceFlashing::getFlashProtocol()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (flashProtocol_) return flashProtocol_;
    std::shared_ptr<FieldbusProtocol> fieldbus = device_.getFieldbusProtocol();
    if (!fieldbus) return nullptr;
    std::shared_ptr<FlashProtocol> made =
        FlashProtocolFactory::create(currentFlasherProtocolName(), *fieldbus, device_.getUniqueId());
    if (!made) return nullptr;
    auto pair = std::make_shared<ProtocolPair>(std::move(fieldbus), std::move(made));
    flashProtocol_ = std::shared_ptr<FlashProtocol>(pair, pair->second.get());
    return flashProtocol_;
}

std::shared_ptr<FlashProcess> FieldbusDeviceFlashing::startFlash(std::shared_ptr<FlashData> flashData,
                                                                 std::shared_ptr<FlashApiData> flashApiData,
                                                                 const BeforeStart& beforeStart)
{
    return starter_.start(getFlashProtocol(), std::move(flashData), std::move(flashApiData), beforeStart);
}

bool FieldbusDeviceFlashing::cancelFlash()
{
    starter_.cancel();
    return true;
}

FieldbusDeviceFlashing* FieldbusDeviceFlashing::of(FieldbusDevice& device)
{
    return dynamic_cast<FieldbusDeviceFlashing*>(device.getFlashPart());
}

} // namespace Nexolink

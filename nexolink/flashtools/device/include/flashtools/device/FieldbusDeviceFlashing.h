#pragma once
// One fieldbus device as the flasher sees it: its flash protocol, made at
// the first flash from the device's fieldbus protocol and the protocol name
// the component has chosen, and its one flash process. The device holds it
// (as its flash part) and it dies with the device; the compatibility value
// is read through the device, so its lock and error handling apply.

#include "flashtools/flasher/DeviceFlashStarter.h"
#include "flashtools/flasher/FlashableDevice.h"
#include "flashtools/flashprotocol/FlashProtocol.h"
#include "model/FieldbusDevice.h"

#include <memory>
#include <mutex>

namespace Nexolink {

class FieldbusDeviceFlashing final : public DeviceFlashPart, public FlashableDevice {
public:
    explicit FieldbusDeviceFlashing(FieldbusDevice& device) : device_(device) {}
    FieldbusDeviceFlashing(const FieldbusDeviceFlashing&) = delete;
    FieldbusDeviceFlashing& operator=(const FieldbusDeviceFlashing&) = delete;

    // Throws FlashException 18 (and makes no process) when the device's
    // protocol cannot flash or its interface is gone.
    std::shared_ptr<FlashProcess> startFlash(std::shared_ptr<FlashData> flashData,
                                             std::shared_ptr<FlashApiData> flashApiData,
                                             const BeforeStart& beforeStart) override;
    bool cancelFlash() override;
    int32_t getFlashCompatibilityValue() override { return device_.getFlashCompatibilityValue(); }

    // The kept flash protocol, made now when there is none yet; null when
    // the device's protocol cannot flash. Whoever holds it also holds the
    // fieldbus protocol it talks through.
    std::shared_ptr<FlashProtocol> getFlashProtocol();
    // The device's flash process; null before its first start.
    std::shared_ptr<FlashProcess> getFlashProcess() const { return starter_.process(); }

    // The part of a device, when it is one of these; else null.
    static FieldbusDeviceFlashing* of(FieldbusDevice& device);

private:
    FieldbusDevice& device_;
    std::mutex mutex_;
    std::shared_ptr<FlashProtocol> flashProtocol_; // guarded by mutex_
    DeviceFlashStarter starter_;
};

} // namespace Nexolink

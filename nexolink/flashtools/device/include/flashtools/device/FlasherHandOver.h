#pragma once
// The flash hand-over of a component with a flasher: each device gets a
// FieldbusDeviceFlashing as its flash part, and the device's own flash calls
// go to it, a flash error coming back as its HRESULT and text.

#include "model/FlashHandOver.h"

namespace Nexolink {

class FlasherHandOver final : public FlashHandOver {
public:
    HRESULT startFlash(FieldbusDevice& device, const FlashImages& images, corvane::WString& text) override;
    HRESULT cancelFlash(FieldbusDevice& device) override;
    std::unique_ptr<DeviceFlashPart> makeDevicePart(FieldbusDevice& device) override;
};

} // namespace Nexolink

#pragma once
// Where a device hands over to firmware flashing. The component reports
// flashing as not available until a flasher is installed here; the flasher
// then implements this seam and the device passes its calls on unchanged.
// The flashing types are only named here: the object model does not build
// on the flasher, the flasher's adapter builds on both.

#include "com/HResult.h"
#include "common/WString.h"

#include <memory>

namespace Nexolink {

class FieldbusDevice;
class FlashData;
class FlashApiData;

// The images of one flash, passed through the device untouched.
struct FlashImages {
    std::shared_ptr<FlashData> firmware;
    std::shared_ptr<FlashApiData> flashApi;
};

// What a hand-over keeps for one device (its flash process and protocol).
// The device holds it from its first need on and releases it when it dies.
class DeviceFlashPart {
public:
    virtual ~DeviceFlashPart() = default;
};

class FlashHandOver {
public:
    virtual ~FlashHandOver() = default;
    // S_OK when the flash started; otherwise the failure, with its text in text.
    virtual HRESULT startFlash(FieldbusDevice& device, const FlashImages& images, corvane::WString& text) = 0;
    virtual HRESULT cancelFlash(FieldbusDevice& device) = 0;
    // The part the device will hold; none for a hand-over that keeps nothing.
    virtual std::unique_ptr<DeviceFlashPart> makeDevicePart(FieldbusDevice&) { return nullptr; }
};

// The hand-over of a component without a flasher.
class FlashNotAvailable final : public FlashHandOver {
public:
    static constexpr const char* kText = "Firmware flashing is not available in this component.";
    HRESULT startFlash(FieldbusDevice&, const FlashImages&, corvane::WString& text) override
    {
        text = corvane::WString(kText);
        return E_NOTIMPL;
    }
    HRESULT cancelFlash(FieldbusDevice&) override { return E_NOTIMPL; }
};

} // namespace Nexolink

#pragma once
// Where a device hands over to firmware flashing. The component reports
// flashing as not available until a flasher is installed here; the flasher
// then implements this seam and the device passes its calls on unchanged.

#include "com/HResult.h"
#include "common/WString.h"

#include <memory>

namespace Nexolink {

class FieldbusDevice;

// The images of one flash, opaque to the device.
struct FlashImages {
    std::shared_ptr<const void> firmware;
    std::shared_ptr<const void> flashApi;
};

class FlashHandOver {
public:
    virtual ~FlashHandOver() = default;
    // S_OK when the flash started; otherwise the failure, with its text in text.
    virtual HRESULT startFlash(FieldbusDevice& device, const FlashImages& images, corvane::WString& text) = 0;
    virtual HRESULT cancelFlash(FieldbusDevice& device) = 0;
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

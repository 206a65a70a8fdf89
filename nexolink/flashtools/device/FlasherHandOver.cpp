/*
 * Passes a device's flash calls to its FieldbusDeviceFlashing part and turns a FlashException from
 * a start into its HRESULT and text; other exceptions go on to the caller.
 */
#include "flashtools/device/FlasherHandOver.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/device/FieldbusDeviceFlashing.h"

namespace Nexolink {

// Writes text only on failure; with S_OK it keeps what it held.
HRESULT FlasherHandOver::startFlash(FieldbusDevice& device, const FlashImages& images, corvane::WString& text)
{
    try {
        FieldbusDeviceFlashing* flashing = FieldbusDeviceFlashing::of(device);
        // A device made before this hand-over was installed keeps the part it has.
        if (flashing == nullptr) throw FlashException(FlashError::NO_USABLE_DEVICE);
        flashing->startFlash(images.firmware, images.flashApi, {});
        return S_OK;
    } catch (const FlashException& error) {
        text = error.getText();
        return error.getHResult();
    }
}

// A device without such a part also gives S_OK, since there is nothing to cancel here.
HRESULT FlasherHandOver::cancelFlash(FieldbusDevice& device)
{
    if (FieldbusDeviceFlashing* flashing = FieldbusDeviceFlashing::of(device)) flashing->cancelFlash();
    return S_OK;
}

std::unique_ptr<DeviceFlashPart> FlasherHandOver::makeDevicePart(FieldbusDevice& device)
{
    // The part keeps a reference to the device, so it must not outlive it.
    return std::make_unique<FieldbusDeviceFlashing>(device);
}

} // namespace Nexolink

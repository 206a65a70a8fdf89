/*
 * Finds the flashable device behind a COM device and leaves the interface it came from in keep, so
 * that the caller decides how long to hold it.
 */
#include "flashtools/flasher/FlashDeviceAccess.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

#include "typelib/IFieldbusDevice.h"

namespace Nexolink {

FlashableDevice& flashableDeviceOf(IFieldbusDevice* device, qoma::com::ComPtr<IFlashDeviceAccess>& keep)
{
    FlashableDevice* found = nullptr;
    if (device != nullptr && SUCCEEDED(device->QueryInterface(IID_IFlashDeviceAccess, keep.putVoid())) && keep)
        keep->getFlashableDevice(&found);
    if (found == nullptr) throw FlashException(FlashError::NO_USABLE_DEVICE);
    return *found;
}

} // namespace Nexolink

#pragma once
// How a flasher finds the device behind an IFieldbusDevice: the component's
// own device object answers this internal interface (it is in no type
// library), any other implementation does not.

#include "flashtools/flasher/FlashableDevice.h"

#include "com/HResult.h"
#include "com/InterfaceId.h"
#include "com/ComPtr.h"
#include "com/Unknown.h"

namespace Nexolink {

struct IFlashDeviceAccess : IUnknown {
    // The device, valid while the object lives; null when it has none.
    virtual HRESULT getFlashableDevice(FlashableDevice** device) = 0;
};
QOMA_COM_INTERFACE_ID(IFlashDeviceAccess, "{0A7582F5-20AF-4FC1-A514-88D168C6D39B}")

} // namespace Nexolink

namespace Nexolink {

struct IFieldbusDevice;

// The device behind the object; FlashException 0 for a null pointer, an
// object that is not the component's device, or one without a device. keep
// holds the object for as long as the device is used.
FlashableDevice& flashableDeviceOf(IFieldbusDevice* device, qoma::com::ComPtr<IFlashDeviceAccess>& keep);

} // namespace Nexolink

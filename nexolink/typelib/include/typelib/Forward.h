#pragma once
// The component's interfaces refer to each other; each header includes this.
#include "com/Bstr.h"
#include "com/Dispatch.h"
#include "com/HResult.h"
#include "com/InterfaceId.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Nexolink {
struct ICommunicationManager;
struct IFieldbusInterface;
struct IFieldbusDevice;
struct IFieldbusDeviceList;
struct IInterfaceInfo;
struct IDebugManager;
struct IFlasher;
struct IFlashProgressState;
struct IFlashDataHeaderInfo;
struct IFlasherApiFileFinder;
} // namespace Nexolink

/*
 * Binds the entry points of the DeviceNet master library and tracks whether its master runs. Start
 * and stop go through methods that keep the flag up to date; the other calls are made directly
 * through the public pointers. The destructor relies on that flag to decide on a last stop.
 */
#include "devicenet/DeviceNetMasterLibrary.h"

#include "common/Dbg.h"
#include "environment/ComponentFolders.h"
#include "DllWrapper.h"

namespace Nexolink {

using corvane::WString;

DeviceNetMasterLibrary::DeviceNetMasterLibrary()
    : wrapper(std::make_shared<DllWrapper>(WString(kLibraryName), getModuleDirectory()))
{
    // In the order the library's entry points are documented to us.
    init = wrapper->getFunction<DncInitFn>(WString("DNC_Init"));
    registerEventCallback = wrapper->getFunction<DncRegisterEventCallbackFn>(WString("DNC_RegisterEventCallback"));
    startFn = wrapper->getFunction<DncStartFn>(WString("DNC_Start"));
    stopFn = wrapper->getFunction<DncStopFn>(WString("DNC_Stop"));
    openExplCnxn = wrapper->getFunction<DncOpenExplCnxnFn>(WString("DNC_OpenExplCnxn"));
    closeExplCnxn = wrapper->getFunction<DncCloseExplCnxnFn>(WString("DNC_CloseExplCnxn"));
    sendExplRequest = wrapper->getFunction<DncSendExplRequestFn>(WString("DNC_SendExplRequest"));
    getResponse = wrapper->getFunction<DncGetResponseFn>(WString("DNC_GetResponse"));
    getCipErrorDescription = wrapper->getFunction<DncGetCipErrorDescriptionFn>(WString("DNC_GetCipErrorDescription"));
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("VersionInfo: ") + kLibraryName + "(" + wrapper->getVersionText() + ")");
}

DeviceNetMasterLibrary::~DeviceNetMasterLibrary()
{
    if (started.load()) {
        CORVANE_TRACE_LINE(corvane::TraceWarn, WString("DeviceNet master still running: stopped before unloading"));
        // The wrapper member is released only after this body, so stopFn still points into loaded
        // code.
        stopFn();
    }
}

int32_t DeviceNetMasterLibrary::start()
{
    const int32_t result = startFn();
    // A refused start leaves the flag as it was, so an earlier successful start is not forgotten.
    if (result == DNC_OK) started.store(true);
    return result;
}

int32_t DeviceNetMasterLibrary::stop()
{
    const int32_t result = stopFn();
    // Cleared whatever the library answered, so the destructor does not stop a second time.
    started.store(false);
    return result;
}

} // namespace Nexolink

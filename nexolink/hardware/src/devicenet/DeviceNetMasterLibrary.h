#pragma once
// The DeviceNet master library ("DNC.dll"), loaded once and shared by every
// copy of the DeviceNet transport, with its nine entry points. It knows
// whether the master runs: when the last user lets go of a running master,
// the master is stopped before the library is unloaded, so none of the
// library's threads is left running in unloaded code.

#include "qoma/vendor/DncApi.h"

#include <atomic>
#include <memory>

namespace Nexolink {

class DllWrapper;

class DeviceNetMasterLibrary {
public:
    static constexpr const char* kLibraryName = DNC_LIBRARY_NAME;

    // Loads the library from the component's folder; throws when it or one
    // of the entry points is missing.
    DeviceNetMasterLibrary();
    ~DeviceNetMasterLibrary();
    DeviceNetMasterLibrary(const DeviceNetMasterLibrary&) = delete;
    DeviceNetMasterLibrary& operator=(const DeviceNetMasterLibrary&) = delete;

    std::shared_ptr<DllWrapper> getWrapper() const { return wrapper; }

    // DNC_Start, remembering a master that started.
    int32_t start();
    // DNC_Stop, whether or not a start is remembered.
    int32_t stop();
    bool isStarted() const { return started.load(); }

    DncInitFn init = nullptr;
    DncRegisterEventCallbackFn registerEventCallback = nullptr;
    DncOpenExplCnxnFn openExplCnxn = nullptr;
    DncCloseExplCnxnFn closeExplCnxn = nullptr;
    DncSendExplRequestFn sendExplRequest = nullptr;
    DncGetResponseFn getResponse = nullptr;
    DncGetCipErrorDescriptionFn getCipErrorDescription = nullptr;

private:
    std::shared_ptr<DllWrapper> wrapper;
    DncStartFn startFn = nullptr;
    DncStopFn stopFn = nullptr;
    std::atomic<bool> started{false};
};

} // namespace Nexolink

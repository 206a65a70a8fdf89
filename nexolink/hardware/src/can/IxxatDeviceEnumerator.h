#pragma once
// The IXXAT VCI devices present ("vcinpl.dll"), and a device's VCI id from
// its unique id (the digits of its hardware id, "HW000042" gives 42). The
// adapters carry CAN and DeviceNet alike: the IXXAT CAN transport and the
// DeviceNet master transport both list and open them through it.
//
// A walk through the devices ends at the library's "no more items", at any
// other failure of the library, or after kMaxDevices records, so a library
// that never ends its enumeration cannot hold the caller.

#include "qoma/vendor/VcinplApi.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nexolink {

class DllWrapper;

class IxxatDeviceEnumerator {
public:
    static constexpr const char* kLibraryName = VCINPL_LIBRARY_NAME;
    static constexpr int32_t kLibraryFault = static_cast<int32_t>(0x80040B01);
    static constexpr int32_t kNoMoreItems = VCI_E_NO_MORE_ITEMS;
    static constexpr int kMaxDevices = 64;

    // Loads the library itself; throws when it or an entry point is missing.
    IxxatDeviceEnumerator();
    explicit IxxatDeviceEnumerator(std::shared_ptr<DllWrapper> library);
    virtual ~IxxatDeviceEnumerator();

    // 0 with the records of the devices present; a VCI code when the VCI
    // cannot be initialised or enumerated, or kLibraryFault; the list is
    // left as it was on failure.
    int32_t getInterfaceInfos(std::vector<VciDeviceInfo>& devices);
    // 1 and the VCI id of the device with that unique id; kNoMoreItems when
    // none has it, or a VCI code.
    int32_t getVciId(int32_t uniqueId, VciId& vciId);

    // The unique id of a record: its hardware id text from the third
    // character on, read as an unsigned decimal number.
    static int32_t uniqueIdOf(const VciDeviceInfo& device);

private:
    template <typename Visit>
    int32_t walk(Visit visit);

    std::shared_ptr<DllWrapper> library;
    VciInitializeFn vciInitialize = nullptr;
    VciEnumDeviceOpenFn vciEnumDeviceOpen = nullptr;
    VciEnumDeviceNextFn vciEnumDeviceNext = nullptr;
    VciEnumDeviceCloseFn vciEnumDeviceClose = nullptr;
};

} // namespace Nexolink

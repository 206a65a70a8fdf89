#pragma once
// The simulated drive on the vendor bus (DeviceNet MAC 63 at 125 kbit/s)
// with QOMA_SIM_SOCKET pointing at it, the test hooks of the DeviceNet
// master and VCI stand-ins (the very libraries the transport loads from the
// program folder), and the transport listed and opened on the one simulated
// IXXAT adapter.

#include "hardware/devicenet/HardwareInterfaceDeviceNetDll.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace devicenettest {

// A stand-in library as the transport loaded it, for its qomasim_* hooks.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* fileName);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    template <typename F>
    F get(const char* name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    void* symbol(const char* name) const;
    void* handle_ = nullptr;
};

class DeviceNetSimulation : public testing::Test {
protected:
    static constexpr int32_t kDriveMac = 63;
    static constexpr int32_t kBaudKbit = 125;
    static constexpr int32_t kAdapterUniqueId = 1; // the VCI stand-in's "HW000001"

    DeviceNetSimulation();
    ~DeviceNetSimulation() override;
    void SetUp() override;
    void TearDown() override;

    // The listed transport of the simulated adapter with the settings
    // (start time-out 5 s, own MAC 0, two attempts, the drive's MAC).
    std::shared_ptr<Nexolink::HardwareInterfaceDeviceNetDll> listedTransport();
    // Listed and opened; fails the test when it does not open.
    std::shared_ptr<Nexolink::HardwareInterfaceDeviceNetDll> openTransport();

    // The DeviceNet master library's calls since the last look, one a line.
    std::string dncCalls();
    void failDnc(const char* function, int32_t status, int32_t times = 1);
    // The library raises an event now (returns once it was delivered) or,
    // with beforeNextResponse, just before its next response event.
    void raiseEvent(int32_t code, int32_t param1, int32_t param2, bool beforeNextResponse = false);
    bool masterRunning();

    qoma::sim::DriveCore drive;
    std::unique_ptr<qoma::sim::VendorBusFrontEnd> bus;
    LoadedLibrary dnc{"libDNC.so"};
    LoadedLibrary vcinpl{"libvcinpl.so"};
    std::shared_ptr<Nexolink::HardwareInterfaceDeviceNetDll> opened;
};

} // namespace devicenettest

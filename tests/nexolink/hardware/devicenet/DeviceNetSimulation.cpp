#include "DeviceNetSimulation.h"

#include "hardware/devicenet/DeviceNetKeys.h"
#include "hardware/GenericParameters.h"

#include <cstdlib>
#include <dlfcn.h>

namespace devicenettest {

using namespace Nexolink;

// A failed load leaves a null handle instead of throwing; symbol then gives null, which the
// assertions in SetUp report. Opening a library that the process has already loaded yields the
// same instance, so hooks set here act on the transport's own calls.
LoadedLibrary::LoadedLibrary(const char* fileName)
    : handle_(::dlopen((std::string(QOMA_PROGRAM_DIR) + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL))
{}

LoadedLibrary::~LoadedLibrary()
{
    if (handle_) ::dlclose(handle_);
}

void* LoadedLibrary::symbol(const char* name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

DeviceNetSimulation::DeviceNetSimulation()
    : bus(std::make_unique<qoma::sim::VendorBusFrontEnd>(
          drive, qoma::sim::VendorBusSettings{.socketPath = {}, .deviceNetMac = kDriveMac, .deviceNetKbit = kBaudKbit}))
{
    ::setenv(qoma::sim::VendorBusFrontEnd::kSocketVariable, bus->socketPath().c_str(), 1);
}

DeviceNetSimulation::~DeviceNetSimulation()
{
    ::unsetenv(qoma::sim::VendorBusFrontEnd::kSocketVariable);
}

void DeviceNetSimulation::SetUp()
{
    auto resetDnc = dnc.get<QomaSimDncResetFn>("qomasim_dnc_reset");
    auto resetVci = vcinpl.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset");
    ASSERT_NE(resetDnc, nullptr);
    ASSERT_NE(resetVci, nullptr);
    resetDnc();
    resetVci();
}

void DeviceNetSimulation::TearDown()
{
    // The transport goes before the hooks are reset, so its closing calls still meet the state the
    // test left.
    if (opened) opened->closeInterface();
    opened.reset();
    dnc.get<QomaSimDncResetFn>("qomasim_dnc_reset")();
    vcinpl.get<QomaSimVcinplResetFn>("qomasim_vcinpl_reset")();
}

std::shared_ptr<HardwareInterfaceDeviceNetDll> DeviceNetSimulation::listedTransport()
{
    HardwareInterfaceDeviceNetDll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    if (prototype.getAvailableInterfaces(list) != 0) return nullptr;
    for (const auto& item : list) {
        if (item->getUniqueId() != kAdapterUniqueId) continue;
        GenericParameters settings;
        settings.setInt(DeviceNetKeys::kStartTimeout, 5);
        settings.setInt(DeviceNetKeys::kOwnMacId, 0);
        settings.setInt(DeviceNetKeys::kConnectAttempts, 2);
        settings.setInt(DeviceNetKeys::kMacId, kDriveMac);
        item->setParameters(settings);
        item->setBaudrate(kBaudKbit);
        return std::dynamic_pointer_cast<HardwareInterfaceDeviceNetDll>(item);
    }
    return nullptr;
}

std::shared_ptr<HardwareInterfaceDeviceNetDll> DeviceNetSimulation::openTransport()
{
    auto transport = listedTransport();
    // ASSERT_NE cannot stand in a function that returns a value, hence the separate null check.
    EXPECT_NE(transport, nullptr);
    if (!transport) return nullptr;
    EXPECT_EQ(transport->openInterface(), 1);
    opened = transport;
    return transport;
}

std::string DeviceNetSimulation::dncCalls()
{
    auto log = dnc.get<QomaSimDncCallLogFn>("qomasim_dnc_call_log");
    // The first call only measures. The extra byte is for the terminator, which resize drops
    // again: "DNC_Start()" and its newline are 12 characters in a 13-byte buffer.
    std::string text(log(nullptr, 0) + 1, '\0');
    text.resize(log(text.data(), text.size()));
    return text;
}

void DeviceNetSimulation::failDnc(const char* function, int32_t status, int32_t times)
{
    dnc.get<QomaSimDncFailFn>("qomasim_dnc_fail")(function, status, times);
}

void DeviceNetSimulation::raiseEvent(int32_t code, int32_t param1, int32_t param2, bool beforeNextResponse)
{
    ASSERT_EQ(dnc.get<QomaSimDncEventFn>("qomasim_dnc_event")(code, param1, param2, beforeNextResponse ? 1 : 0), 0);
}

bool DeviceNetSimulation::masterRunning()
{
    return dnc.get<QomaSimDncIsStartedFn>("qomasim_dnc_is_started")() == 1;
}

} // namespace devicenettest

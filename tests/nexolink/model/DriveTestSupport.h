#pragma once
// The end-to-end fixture: the simulated drive answers as device 5; an
// interface made by protocol name through the manager (as a client does),
// connected, exercised, and its link killed to see the node guard report it
// once.

#include "ModelTestSupport.h"
#include "environment/ComponentFolders.h"
#include "model/ModelCodes.h"
#include "qoma/sim/DriveCore.h"

#include "com/Apartment.h"

#include <algorithm>
#include <chrono>

namespace modeltest {

using namespace std::chrono_literals;
using qoma::sim::AccessKind;

constexpr int32_t kDrive = 5;
constexpr int kCom = 6;

class DriveTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The component's folder is the program folder, where librtulink.so lies.
        setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
        ModelTest::SetUp();
        drive().define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        drive().define(22, 6, {0, 2, qoma::sim::Access::ReadWrite});
    }
    // Makes the interface of the protocol through the manager, as a client does.
    std::unique_ptr<FieldbusInterface> makeInterface(const char* protocol)
    {
        EXPECT_EQ(manager().setProtocolName(WString(protocol)), S_OK);
        std::unique_ptr<FieldbusInterface> bus;
        EXPECT_EQ(manager().createInterface(bus, false), S_OK);
        if (bus) bus->setComWindow(window.handle());
        return bus;
    }
    std::unique_ptr<FieldbusDevice> connect(FieldbusInterface& bus)
    {
        std::unique_ptr<FieldbusDevice> device;
        EXPECT_EQ(bus.initialize(kDrive), S_OK);
        EXPECT_EQ(bus.createDevice(device, kDrive), S_OK);
        if (!device) return nullptr;
        bus.writeSettings();
        bus.addFieldbusDevice(device.get());
        return device;
    }
    // Reads, writes and identification through the device.
    void exercise(FieldbusDevice& device)
    {
        EXPECT_EQ(device.getVendorName().toUtf8(), "TARVELIN        ");
        EXPECT_EQ(device.getSerialNumber().toUtf8(), "20240017");
        EXPECT_EQ(device.getFamilyCode().toUtf8(), "QSD-SIM");
        EXPECT_EQ(device.setParameter(4, 40, 1, 0x12345678), 1);
        EXPECT_EQ(drive().value(40, 1), 0x12345678u);
        int32_t value = 0;
        EXPECT_EQ(device.getParameter(4, 40, 1, &value), 1);
        EXPECT_EQ(value, 0x12345678);
        EXPECT_EQ(device.getLastErrorCode(), 0);
    }
    // Guards the device, kills the link and expects exactly one report.
    void loseTheLink(FieldbusInterface& bus, FieldbusDevice& device)
    {
        ASSERT_EQ(bus.enableNodeGuard(&device, 1), S_OK); // a guard read every cycle
        EXPECT_EQ(drive().value(22, 6), 1u) << "the interval did not reach the drive";
        ASSERT_TRUE(drive().waitForLog(
            [](const auto& log) {
                return std::count_if(log.begin(), log.end(), [](const auto& r) {
                           return r.kind == AccessKind::Read && r.index == 1 && r.subindex == 1;
                       }) >= 2;
            },
            5000ms))
            << "no guard reads";
        qoma::sim::FaultSwitches faults;
        faults.deadAfterAnswers = 0;
        drive().setFaults(faults);
        ASSERT_TRUE(qoma::com::pumpUntil([&] { return !lost.empty(); }, 10000ms));
        EXPECT_EQ(lost, std::vector<int>{kDrive});
        EXPECT_EQ(bus.getNumberOfFieldbusDevices(), 0);
        EXPECT_FALSE(bus.isInterfaceOpen());
        EXPECT_EQ(device.isAlive(), 0);
        // No second report while the worker goes on cycling.
        const auto cycles = bus.getNodeGuardDevices().size();
        EXPECT_EQ(cycles, 0u);
        drive().clearAccessLog();
        qoma::com::pumpUntil([] { return false; }, 300ms);
        EXPECT_EQ(lost, std::vector<int>{kDrive});
        EXPECT_TRUE(drive().accessLog().empty()) << "the lost device was read again";
    }

    // The drive the front end serves; a fixture with a drive of its own points here first.
    qoma::sim::DriveCore& drive() { return *drive_; }
    qoma::sim::DriveCore ownDrive_;
    qoma::sim::DriveCore* drive_ = &ownDrive_;
    std::vector<int> lost;
    qoma::com::MessageWindow window{[this](UINT message, WPARAM w, LPARAM) {
        if (message == ModelMessage::kNodeGuardTimeout) lost.push_back(static_cast<int>(w));
    }};
};

} // namespace modeltest

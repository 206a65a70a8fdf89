#pragma once
// A client with a drive: the simulated drive answers as device 1 over
// Modbus RTU on a pseudo-terminal linked as COM6, and the settings file in
// the client's data path selects that port without a connection dialog.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "com/Apartment.h"
#include "fixtures/rtu/PortFolder.h"
#include "nexolink/server/ComponentClient.h"
#include "nexolink/server/EventSink.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

namespace qoma::testing {

inline constexpr LONG kDrive = 1;
inline constexpr std::chrono::milliseconds kEventWait{10000};

class DriveClient : public ComponentClient {
protected:
    DriveClient() = default;
    // A drive that names itself with these texts.
    explicit DriveClient(qoma::sim::Identity identity) : drive(std::move(identity)) {}

    void SetUp() override
    {
        ComponentClient::SetUp();
        drive.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        drive.define(22, 6, {0, 2, qoma::sim::Access::ReadWrite});
        ports.link(6, rtu.devicePath());
        writeSettings();
        manager = managerWithDataPath();
        ASSERT_TRUE(manager);
        qoma::com::Bstr protocol("ModbusRS485");
        ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
        ASSERT_EQ(manager->create_emptyFieldbusInterface(bus.put()), S_OK);
        ASSERT_TRUE(bus);
        ASSERT_EQ(bus->put_dontShowDialog(1), S_OK);
    }
    void TearDown() override
    {
        // Every object of the component goes before the drive does.
        bus.reset();
        manager.reset();
        ComponentClient::TearDown();
    }

    // "<data path>xml/LastSettings.xml" as a client's earlier session left it,
    // with the sections of other protocols given.
    void writeSettings(const std::string& otherSections = "")
    {
        std::filesystem::create_directories(folder + "/xml");
        std::ofstream file(folder + "/xml/LastSettings.xml");
        const std::string line =
            "<InterfaceID>6</InterfaceID><Baudrate>38400</Baudrate>"
            "<ModbusRS485_Parity>N</ModbusRS485_Parity>"
            "<ModbusRS485_Databits>8</ModbusRS485_Databits>"
            "<ModbusRS485_Stopbits>2</ModbusRS485_Stopbits>";
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ComParameter>"
             << "<ModbusRS485>" << line << "<DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></ModbusRS485>"
             << "<ModbusRS485_NetworkScan>" << line << "<ScanRange>1-5</ScanRange></ModbusRS485_NetworkScan>"
             << otherSections << "</ComParameter>\n";
    }

    ComPtr<Nexolink::IFieldbusDevice> connectDrive()
    {
        ComPtr<Nexolink::IFieldbusDevice> device;
        EXPECT_EQ(bus->connectDeviceWithId(kDrive, device.put()), S_OK);
        return device;
    }

    // Pumps the client's apartment until the sink saw count events.
    static bool pumpForEvents(Advised& sink, std::size_t count)
    {
        return qoma::com::pumpUntil([&] { return sink.seen().size() >= count; }, kEventWait);
    }

    qoma::sim::DriveCore drive;
    qoma::sim::RtuSettings rtuSettings = [] {
        qoma::sim::RtuSettings settings;
        settings.address = kDrive;
        return settings;
    }();
    qoma::sim::RtuFrontEnd rtu{drive, rtuSettings};
    PortFolder ports;
    ComPtr<Nexolink::ICommunicationManager> manager;
    ComPtr<Nexolink::IFieldbusInterface> bus;
};

} // namespace qoma::testing

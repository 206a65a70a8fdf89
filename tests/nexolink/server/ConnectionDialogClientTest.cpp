// The component's connection dialog in a client that runs a Qt application,
// as the GUI program does, against the simulated drive: the first start
// without stored settings, Modbus TCP from the dialog (qoma-drivesim serving
// it), a connect that finds no drive, and a stored port that went with its
// drive. The test answers the dialog as a user would.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractSpinBox>

#include <arpa/inet.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "fixtures/ProcessLoopback.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "nexolink/server/ComponentClient.h"
#include "nexolink/server/ModalDialogAnswer.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "sim/drive/program/DrivesimProcess.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;
using Nexolink::IFieldbusDevice;
using Nexolink::IFieldbusInterface;
using Nexolink::IInterfaceInfo;

// Control ids of the dialog templates.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kBaudrate = 207;
constexpr int kHardwareInterface = 233;
constexpr int kModbusMode = 248;
constexpr int kDeviceAddress = 255;
constexpr int kEthernetPort = 283;
constexpr int kIpAddress = 288;
constexpr int kStoredInterfaceNote = 291;

template <class T = QWidget>
T* control(QDialog& dialog, int id)
{
    for (QWidget* child : dialog.findChildren<QWidget*>())
        if (child->property("controlId").toInt() == id) return qobject_cast<T*>(child);
    return nullptr;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DialogClient : public ComponentClient {
protected:
    void SetUp() override
    {
        ComponentClient::SetUp();
        settingsFile = folder + "/xml/LastSettings.xml";
    }
    void TearDown() override
    {
        bus.reset();
        manager.reset();
        ComponentClient::TearDown();
    }

    // The manager for the protocol; with a data path of the test's own, or
    // none at all (a client that never sets one: a copy of the component
    // loaded afresh, whose manager no earlier test gave a path).
    void makeManager(const char* protocol, bool withDataPath)
    {
        if (withDataPath) {
            manager = managerWithDataPath();
        } else {
            registerOwnCopy(true);
            ASSERT_EQ(create(kProgId, manager), S_OK);
        }
        ASSERT_TRUE(manager);
        Bstr name(protocol);
        ASSERT_EQ(manager->put_protocolName(name.get()), S_OK);
    }
    ComPtr<IFieldbusInterface> makeInterface(bool dontShow)
    {
        ComPtr<IFieldbusInterface> made;
        EXPECT_EQ(manager->create_emptyFieldbusInterface(made.put()), S_OK);
        if (made && dontShow) {
            EXPECT_EQ(made->put_dontShowDialog(1), S_OK);
        }
        return made;
    }
    void writeSettings(const std::string& branch)
    {
        std::filesystem::create_directories(folder + "/xml");
        std::ofstream(settingsFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ComParameter>" << branch
                                    << "</ComParameter>\n";
    }

    // Connects; answer() gets the dialog when one shows. Without an answer a
    // dialog that shows fails the test (and is cancelled).
    HRESULT connect(IFieldbusInterface& on, const std::function<void(QDialog&)>& answer,
                    ComPtr<IFieldbusDevice>& device)
    {
        ModalDialogAnswer user(
            [&](QDialog& dialog) {
                if (answer) {
                    answer(dialog);
                } else {
                    ADD_FAILURE() << "a dialog showed";
                    dialog.reject();
                }
            },
            1500); // no dialog within 30 s: the connect went without one
        const HRESULT result = on.connectDevice(device.put());
        EXPECT_EQ(user.shown(), static_cast<bool>(answer)) << "a dialog was to be answered";
        return result;
    }
    static void clickControl(QDialog& dialog, int id)
    {
        auto* button = control<QPushButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    int argc = 1;
    char name[8] = "client";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    PortFolder ports;
    std::string settingsFile;
    ComPtr<ICommunicationManager> manager;
    ComPtr<IFieldbusInterface> bus;
};

// --- Modbus TCP from the dialog, qoma-drivesim serving it -----------------

class TcpDialogClient : public DialogClient, public ::testing::WithParamInterface<bool> {
protected:
    // qoma-drivesim on port 502 of a loopback address of this test's own;
    // empty (and the reason) when the port cannot be bound here.
    std::string startDrive(const std::string& address, std::string& whyNot)
    {
        drivesim = std::make_unique<DrivesimProcess>(std::vector<std::string>{"--tcp", address}, ports.path());
        if (drivesim->lineStartingWith("Modbus TCP: " + address + ":502")) return address;
        whyNot = "qoma-drivesim cannot serve Modbus TCP on " + address + ":502: " + drivesim->errors();
        return {};
    }
    std::unique_ptr<DrivesimProcess> drivesim;
};

TEST_F(TcpDialogClient, TheDialogsAddressReachesTheDriveAndServesTheNextConnect)
{
    std::string whyNot;
    const std::string address = startDrive(ProcessLoopback(1).text(), whyNot);
    if (address.empty()) GTEST_SKIP() << whyNot;
    // The data path holds the settings subfolder, as a program's folder does.
    std::filesystem::create_directories(folder + "/xml");
    makeManager("ModbusTCP", true);
    bus = makeInterface(false);
    ASSERT_TRUE(bus);

    std::string portShown;
    bool portEditable = false;
    ComPtr<IFieldbusDevice> device;
    const HRESULT result = connect(
        *bus.get(),
        [&](QDialog& dialog) {
            auto* port = control<QAbstractSpinBox>(dialog, kEthernetPort);
            ASSERT_NE(port, nullptr);
            portShown = port->text().toStdString();
            portEditable = !port->isReadOnly();
            auto* ip = control<QLineEdit>(dialog, kIpAddress);
            ASSERT_NE(ip, nullptr);
            ip->setText(QString::fromStdString(address));
            clickControl(dialog, kOk);
        },
        device);
    ASSERT_EQ(result, S_OK) << takeErrorInfo().description;
    ASSERT_TRUE(device);
    EXPECT_EQ(portShown, "502");
    EXPECT_TRUE(portEditable);
    Bstr family;
    ASSERT_EQ(device->get_familyCode(family.out()), S_OK);
    EXPECT_EQ(family.utf8(), "QSD-SIM");
    device.reset();
    bus.reset();

    // The address as the component writes it serves the next connect.
    EXPECT_NE(fileText(settingsFile).find("<IpAddress>"), std::string::npos) << fileText(settingsFile);
    bus = makeInterface(true);
    ASSERT_TRUE(bus);
    ComPtr<IFieldbusDevice> again;
    ASSERT_EQ(connect(*bus.get(), nullptr, again), S_OK) << takeErrorInfo().description;
    EXPECT_TRUE(again);
}

// A client that never set a data path has no settings: the interface keeps
// what it was built with, no network adapter chosen, and the dialog, which
// offers none to choose, cannot change that; the connect is refused for it.
TEST_F(TcpDialogClient, WithoutADataPathNoAdapterIsChosenAndTheConnectIsRefused)
{
    std::string whyNot;
    const std::string address = startDrive(ProcessLoopback(2).text(), whyNot);
    if (address.empty()) GTEST_SKIP() << whyNot;
    makeManager("ModbusTCP", false);
    bus = makeInterface(false);
    ASSERT_TRUE(bus);
    ComPtr<IFieldbusDevice> device;
    const HRESULT result = connect(
        *bus.get(),
        [&](QDialog& dialog) {
            auto* ip = control<QLineEdit>(dialog, kIpAddress);
            ASSERT_NE(ip, nullptr);
            ip->setText(QString::fromStdString(address));
            clickControl(dialog, kOk);
        },
        device);
    EXPECT_EQ(result, static_cast<HRESULT>(0x80040405));
    EXPECT_FALSE(device);
    ComPtr<IInterfaceInfo> adapter;
    EXPECT_EQ(bus->get_interfaceInfo(adapter.put()), S_OK);
    EXPECT_FALSE(adapter) << "no adapter is chosen";
}

// The settings file holds the address as its number (a + 256 b + 65536 c +
// 16777216 d for a.b.c.d): it connects to that address without the dialog.
TEST_F(TcpDialogClient, TheStoredAddressNumberConnectsWithoutTheDialog)
{
    std::string whyNot;
    const std::string address = startDrive(ProcessLoopback(3).text(), whyNot);
    if (address.empty()) GTEST_SKIP() << whyNot;
    in_addr bytes{};
    ASSERT_EQ(::inet_pton(AF_INET, address.c_str(), &bytes), 1);
    const auto* octets = reinterpret_cast<const unsigned char*>(&bytes);
    const std::uint32_t number =
        octets[0] + 256u * octets[1] + 65536u * octets[2] + 16777216u * static_cast<std::uint32_t>(octets[3]);
    writeSettings("<ModbusTCP><IpAddress>" + std::to_string(number) + "</IpAddress><DontShow>1</DontShow></ModbusTCP>");
    makeManager("ModbusTCP", true);
    bus = makeInterface(false);
    ASSERT_TRUE(bus);
    ComPtr<IFieldbusDevice> device;
    ASSERT_EQ(connect(*bus.get(), nullptr, device), S_OK) << takeErrorInfo().description;
    EXPECT_TRUE(device);
}

// --- Modbus RS485: the first start, a silent port, a port that is gone ----

class SerialDialogClient : public DialogClient {
protected:
    qoma::sim::DriveCore drive;
    qoma::sim::RtuFrontEnd rtu{drive, qoma::sim::RtuSettings{}};
};

// No settings stored yet (a data path without a settings file): the dialog
// offers the defaults, the first port present, a listed baud rate and the
// point-to-point address 248.
TEST_F(SerialDialogClient, TheFirstStartOffersTheDefaults)
{
    ports.link(6, rtu.devicePath());
    makeManager("ModbusRS485", true);
    bus = makeInterface(false);
    ASSERT_TRUE(bus);
    int portIndex = -1, baudIndex = -1, modeData = -1;
    QString baudText, addressShown;
    ComPtr<IFieldbusDevice> device;
    const HRESULT result = connect(
        *bus.get(),
        [&](QDialog& dialog) {
            auto* port = control<QComboBox>(dialog, kHardwareInterface);
            auto* baud = control<QComboBox>(dialog, kBaudrate);
            auto* mode = control<QComboBox>(dialog, kModbusMode);
            auto* address = control<QAbstractSpinBox>(dialog, kDeviceAddress);
            ASSERT_TRUE(port && baud && mode && address);
            portIndex = port->currentIndex();
            baudIndex = baud->currentIndex();
            baudText = baud->currentText();
            modeData = mode->currentData().toInt();
            addressShown = address->text();
            port->setCurrentIndex(port->findText(QStringLiteral("COM6"))); // where the drive is
            clickControl(dialog, kOk);
        },
        device);
    EXPECT_EQ(portIndex, 0);
    EXPECT_GE(baudIndex, 0);
    EXPECT_FALSE(baudText.isEmpty());
    EXPECT_EQ(modeData, 0) << "point-to-point";
    EXPECT_EQ(addressShown.toStdString(), "248");
    ASSERT_EQ(result, S_OK) << takeErrorInfo().description;
    EXPECT_TRUE(device);
}

// A port where no drive answers: the failure's error info is the error
// handler's text of its code, nothing added.
TEST_F(SerialDialogClient, AConnectThatFindsNoDriveGivesTheHandlersText)
{
    PseudoTerminal silent;
    ports.link(7, silent.devicePath());
    writeSettings("<ModbusRS485><InterfaceID>7</InterfaceID><Baudrate>38400</Baudrate>"
                  "<DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></ModbusRS485>");
    makeManager("ModbusRS485", true);
    bus = makeInterface(true);
    ASSERT_TRUE(bus);
    ComPtr<IFieldbusDevice> device;
    const HRESULT result = connect(*bus.get(), nullptr, device);
    EXPECT_EQ(result, static_cast<HRESULT>(0x80040402));
    const ErrorInfoSeen error = takeErrorInfo();
    EXPECT_EQ(error.description, "The device did not answer its identification.");
}

// The drive went, and its COM link with it: the next connect shows the
// dialog (also when told not to) with the port it would use instead, and a
// cancel keeps the stored port; once the drive is back, it connects there.
TEST_F(SerialDialogClient, AStoredPortThatIsGoneIsShownAndKept)
{
    writeSettings("<ModbusRS485><InterfaceID>6</InterfaceID><Baudrate>38400</Baudrate>"
                  "<DeviceAddress>1</DeviceAddress><DontShow>1</DontShow></ModbusRS485>");
    ports.link(5, rtu.devicePath()); // another port is there, the stored one not
    makeManager("ModbusRS485", true);
    bus = makeInterface(true);
    ASSERT_TRUE(bus);
    std::string note;
    bool noteShown = false;
    ComPtr<IFieldbusDevice> device;
    const HRESULT cancelled = connect(
        *bus.get(),
        [&](QDialog& dialog) {
            auto* label = control<QLabel>(dialog, kStoredInterfaceNote);
            ASSERT_NE(label, nullptr);
            noteShown = label->isVisible();
            note = label->text().toStdString();
            clickControl(dialog, kCancel);
        },
        device);
    EXPECT_EQ(cancelled, static_cast<HRESULT>(0x80040403));
    EXPECT_TRUE(noteShown);
    EXPECT_NE(note.find("The stored interface COM6 is not present now"), std::string::npos) << note;
    EXPECT_NE(fileText(settingsFile).find("<InterfaceID>6</InterfaceID>"), std::string::npos)
        << fileText(settingsFile);
    bus.reset();

    ports.link(6, rtu.devicePath()); // the drive is back
    bus = makeInterface(true);
    ASSERT_TRUE(bus);
    ComPtr<IFieldbusDevice> back;
    ASSERT_EQ(connect(*bus.get(), nullptr, back), S_OK) << takeErrorInfo().description;
    EXPECT_TRUE(back);
}

} // namespace
} // namespace qoma::testing

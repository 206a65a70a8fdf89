// The fieldbus interface's and device's COM classes in process, over the
// object model's doubles: what a client cannot bring about (a COM object
// that cannot be made, a scan step reported from a worker thread).
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "com/Apartment.h"
#include "flashtools/flasher/FlashDeviceAccess.h"
#include "model/FlashHandOver.h"
#include "com/Bstr.h"
#include "common/ErrorHandler.h"
#include "model/ModelCodes.h"
#include "model/com/CCommunicationManager.h"
#include "model/com/CFieldbusInterface.h"
#include "nexolink/model/ModelTestSupport.h"
#include "nexolink/server/EventSink.h"
#include "typelib/ComponentErrors.h"
#include "typelib/IInterfaceInfo.h"
#include "typelib/Events.h"

namespace modeltest {
namespace {

using qoma::com::ComObject;
using qoma::com::ComPtr;
using qoma::testing::Advised;
using qoma::testing::EventSeen;

template <class T>
HRESULT failToMake(ComPtr<ComObject<T>>&)
{
    return E_OUTOFMEMORY;
}

bool errorInfoPresent()
{
    ComPtr<IErrorInfo> info;
    return GetErrorInfo(0, info.put()) == S_OK;
}

class InterfaceObject : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_EQ(ComObject<CFieldbusInterface>::create(object), S_OK);
        auto bus = std::make_unique<TestInterface>(std::make_shared<FakeProtocol>(), 3);
        model = bus.get();
        object->setFieldbusInterface(std::move(bus));
        SetErrorInfo(0, nullptr);
    }
    LONG deviceCount()
    {
        LONG count = -1;
        EXPECT_EQ(object->get_numberOfFieldbusDevices(&count), S_OK);
        return count;
    }
    ComPtr<ComObject<CFieldbusInterface>> object;
    TestInterface* model = nullptr;
};

TEST_F(InterfaceObject, ADeviceWhoseObjectCannotBeMadeIsReportedAndDiscarded)
{
    object->setDeviceMaker(&failToMake<CFieldbusDevice>);
    IFieldbusDevice* device = reinterpret_cast<IFieldbusDevice*>(0x1);
    EXPECT_EQ(object->connectDeviceWithId(3, &device), componentHResult(CFieldbusInterface::kNoDeviceObject));
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(errorInfoPresent());
    EXPECT_EQ(deviceCount(), 0);
    // Nothing of it is left behind: the address connects once objects can be made.
    object->setDeviceMaker(&makeObject<CFieldbusDevice>);
    ComPtr<IFieldbusDevice> made;
    EXPECT_EQ(object->connectDeviceWithId(3, made.put()), S_OK);
    EXPECT_EQ(deviceCount(), 1);
}

// No hardware selected is no failure: S_OK, and the out argument is left as
// the client gave it.
TEST_F(InterfaceObject, NoSelectedHardwareHasNoInterfaceInfo)
{
    ComPtr<ComObject<CFieldbusInterface>> bare;
    ASSERT_EQ(ComObject<CFieldbusInterface>::create(bare), S_OK);
    bare->setFieldbusInterface(std::make_unique<TestInterface>(std::make_shared<FakeProtocol>(), 0));
    ASSERT_EQ(bare->getFieldbusInterface()->getSelectedHardwareInterface(), nullptr);
    IInterfaceInfo* const untouched = reinterpret_cast<IInterfaceInfo*>(0x1);
    IInterfaceInfo* info = untouched;
    EXPECT_EQ(bare->get_interfaceInfo(&info), S_OK);
    EXPECT_EQ(info, untouched);
    // With hardware selected the info describes it.
    ComPtr<IInterfaceInfo> selected;
    ASSERT_EQ(object->get_interfaceInfo(selected.put()), S_OK);
    ASSERT_TRUE(selected);
}

TEST_F(InterfaceObject, AFailedConnectShowsTheDialogAgainNextTime)
{
    ASSERT_EQ(object->put_dontShowDialog(1), S_OK);
    script.answers = {ConnectionDialog::kCancel};
    ComPtr<IFieldbusDevice> device;
    // Address 0 always asks the dialog unless the client said not to.
    ASSERT_EQ(object->connectDeviceWithId(3, device.put()), S_OK);
    EXPECT_EQ(script.shown, 0);
    device.reset();
    model->fake->silence(4);
    EXPECT_EQ(object->connectDeviceWithId(4, device.put()), componentHResult(ModelError::kNoIdentification));
    EXPECT_TRUE(errorInfoPresent());
    EXPECT_EQ(object->connectDevice(device.put()), componentHResult(ModelError::kDialogCancelled));
    EXPECT_EQ(script.shown, 1);
    EXPECT_FALSE(device);
}

std::string errorDescription()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK) return {};
    qoma::com::Bstr description;
    info->GetDescription(description.out());
    return description.utf8();
}

// A failed connect's error info is the error handler's text of its code,
// nothing added: for a drive that does not answer and for a cancelled dialog.
TEST_F(InterfaceObject, AFailedConnectsErrorInfoIsTheHandlersText)
{
    model->fake->silence(4);
    ComPtr<IFieldbusDevice> device;
    const HRESULT notFound = componentHResult(ModelError::kNoIdentification);
    EXPECT_EQ(object->connectDeviceWithId(4, device.put()), notFound);
    auto& errors = corvane::ErrorHandler::getInstance();
    EXPECT_EQ(errorDescription(), errors.getErrorText(notFound).toUtf8());
    script.answers = {ConnectionDialog::kCancel};
    const HRESULT cancelled = componentHResult(ModelError::kDialogCancelled);
    EXPECT_EQ(object->connectDevice(device.put()), cancelled);
    EXPECT_EQ(errorDescription(), errors.getErrorText(cancelled).toUtf8());
}

// The drive is connected all the same: the settings are what it lacks, and
// the client learns so from the error info and the trace.
TEST_F(InterfaceObject, AConnectWhoseSettingsCannotBeSavedStandsAndSaysWhy)
{
    const std::filesystem::path file = std::filesystem::path(data.directory()) / "xml" / "LastSettings.xml";
    const std::string before = "<ComParameter><ModbusTCP><IpAddress>10.0.0.1</IpAddress></ModbusTCP></ComParameter>";
    qoma::testing::writeText(file, before);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    manager().setDataPath(WString(data.directory()));
    ComPtr<IFieldbusDevice> device;
    ASSERT_EQ(object->connectDeviceWithId(3, device.put()), S_OK);
    EXPECT_TRUE(device);
    const std::string description = errorDescription();
    const std::string notSaved = corvane::ErrorHandler::getInstance().getErrorText(ModelError::kSettingsNotSaved).toUtf8();
    EXPECT_EQ(description.rfind(notSaved + " '" + file.string() + "': ", 0), 0u) << description;
    EXPECT_NE(description.find("read-only"), std::string::npos) << description;
    EXPECT_EQ(qoma::testing::readBytes(file), before);
    // Once the file can be written again, a save leaves no error behind.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(object->setCommunicationParameters(), S_OK);
    EXPECT_FALSE(errorInfoPresent());
    EXPECT_NE(qoma::testing::readBytes(file), before);
}

// The case the settings were lost in: a file with a fatal fault part-way,
// read up to the fault and written back by the next connect.
TEST_F(InterfaceObject, AConnectAfterAnUnreadableSettingsFileLeavesItAsItWas)
{
    const std::filesystem::path folder = std::filesystem::path(data.directory()) / "xml";
    const std::string broken = "<ComParameter><ModbusTCP><IpAddress>10.0.0.1</IpAddress><EthernetPort>&#0;"
                               "</EthernetPort></ModbusTCP><ModbusRS485><DeviceAddress>7</DeviceAddress>"
                               "</ModbusRS485></ComParameter>";
    qoma::testing::writeText(folder / "LastSettings.xml", broken);
    manager().setDataPath(WString(data.directory()));
    ComPtr<IFieldbusDevice> device;
    ASSERT_EQ(object->connectDeviceWithId(3, device.put()), S_OK);
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "LastSettings.xml") kept.push_back(qoma::testing::readBytes(entry.path()));
    EXPECT_EQ(kept, std::vector<std::string>{broken});
    const std::string written = qoma::testing::readBytes(folder / "LastSettings.xml");
    EXPECT_NE(written.find("<TestBus>"), std::string::npos) << written;
    EXPECT_EQ(written.find("IpAddress"), std::string::npos) << "part of the unreadable file came back: " << written;
}

// The scan thread reports through the observer; the events fire on the
// thread that made the object, once each, whatever thread reported.
TEST_F(InterfaceObject, ScanStepsFromAWorkerFireOnceOnTheObjectsThread)
{
    Advised sink(static_cast<IFieldbusInterface*>(object.get()), IID_IFieldbusInterfaceEvent);
    ASSERT_TRUE(sink.connected());
    std::thread scan([&] {
        model->networkScanStepped(4, 1);
        model->networkScanStepped(5, 0);
        model->networkScanFinished();
    });
    scan.join();
    EXPECT_TRUE(sink.seen().empty()) << "an event fired on the worker";
    ASSERT_TRUE(qoma::com::pumpUntil([&] { return sink.seen().size() >= 3; }, std::chrono::milliseconds(5000)));
    qoma::com::pumpMessages();
    EXPECT_EQ(sink.seen(), (std::vector<EventSeen>{{DISPID_onNetworkScanStepped, {4, 1}},
                                                   {DISPID_onNetworkScanStepped, {5, 0}},
                                                   {DISPID_onNetworkScanFinished, {}}}));
    EXPECT_TRUE(sink.allOnThisThread());
}

// The flasher reaches a device's flash part through the device object; a
// device without one says so instead of handing out nothing as found.
class FlashPart final : public DeviceFlashPart, public FlashableDevice {
public:
    std::shared_ptr<FlashProcess> startFlash(std::shared_ptr<FlashData>, std::shared_ptr<FlashApiData>,
                                             const BeforeStart&) override
    {
        return nullptr;
    }
    bool cancelFlash() override { return true; }
    int32_t getFlashCompatibilityValue() override { return 0; }
};

class PartMaker final : public FlashHandOver {
public:
    HRESULT startFlash(FieldbusDevice&, const FlashImages&, WString&) override { return E_NOTIMPL; }
    HRESULT cancelFlash(FieldbusDevice&) override { return E_NOTIMPL; }
    std::unique_ptr<DeviceFlashPart> makeDevicePart(FieldbusDevice&) override
    {
        auto part = std::make_unique<FlashPart>();
        made = part.get();
        return part;
    }
    FlashPart* made = nullptr;
};

TEST_F(InterfaceObject, OnlyADeviceWithAFlashPartIsFlashable)
{
    ComPtr<IFieldbusDevice> device;
    ASSERT_EQ(object->connectDeviceWithId(3, device.put()), S_OK);
    auto access = device.as<IFlashDeviceAccess>();
    ASSERT_TRUE(access);
    FlashableDevice* found = reinterpret_cast<FlashableDevice*>(0x1);
    EXPECT_EQ(access->getFlashableDevice(&found), E_FAIL) << "without a flasher the device has no flash part";
    EXPECT_EQ(found, nullptr);

    auto handOver = std::make_shared<PartMaker>();
    FieldbusDevice::setFlashHandOver(handOver);
    ComPtr<IFieldbusDevice> flashable;
    ASSERT_EQ(object->connectDeviceWithId(4, flashable.put()), S_OK);
    EXPECT_EQ(flashable.as<IFlashDeviceAccess>()->getFlashableDevice(&found), S_OK);
    EXPECT_EQ(found, handOver->made);
    EXPECT_NE(found, nullptr);
    flashable.reset();
    FieldbusDevice::setFlashHandOver(nullptr);
}

TEST(ManagerObject, AnInterfaceWhoseObjectCannotBeMadeIsReportedAndDiscarded)
{
    ComPtr<ComObject<CCommunicationManager>> manager;
    ASSERT_EQ(ComObject<CCommunicationManager>::create(manager), S_OK);
    manager->setInterfaceMaker(&failToMake<CFieldbusInterface>);
    qoma::com::Bstr protocol("ModbusRS485");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);
    LONG before = -1;
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&before), S_OK);
    SetErrorInfo(0, nullptr);
    IFieldbusInterface* made = reinterpret_cast<IFieldbusInterface*>(0x1);
    EXPECT_EQ(manager->create_emptyFieldbusInterface(&made), E_OUTOFMEMORY);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(errorInfoPresent());
    LONG after = -1;
    ASSERT_EQ(manager->get_numberOfFieldbusInterfaces(&after), S_OK);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace modeltest

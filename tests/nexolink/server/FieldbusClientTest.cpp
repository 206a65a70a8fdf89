// The fieldbus interface and device through a real client: a drive
// connected over Modbus RTU, its objects read and written, its link lost and
// reported, its recorder uploaded with progress; events pumped on the
// client's own apartment; failures checked for HRESULT and error info.
#include <functional>
#include <string>

#include "com/SafeArray.h"
#include "fixtures/RowNames.h"
#include "nexolink/server/DriveClient.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::IFieldbusDevice;
using Nexolink::IFieldbusDeviceList;
using Nexolink::IFieldbusInterface;
using Nexolink::IInterfaceInfo;
using qoma::test::PrintTo;

constexpr LONG kSession = 256;

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
    return text;
}

// Two pointers to one COM object.
bool sameObject(IUnknown* a, IUnknown* b)
{
    return ComPtr<IUnknown>(a).as<IUnknown>().get() == ComPtr<IUnknown>(b).as<IUnknown>().get();
}

TEST_F(DriveClient, ConnectsTheDriveAndReadsAndWritesItsObjects)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    Bstr vendor, family;
    ASSERT_EQ(device->get_vendorName(vendor.out()), S_OK);
    EXPECT_EQ(vendor.utf8(), "TARVELIN        ");
    ASSERT_EQ(device->get_familyCode(family.out()), S_OK);
    EXPECT_EQ(family.utf8(), "QSD-SIM");
    LONG id = 0;
    ASSERT_EQ(device->get_uniqueId(&id), S_OK);
    EXPECT_EQ(id, kDrive);

    ASSERT_EQ(device->set_Parameter(4, 40, 1, 0x12345678), S_OK);
    EXPECT_EQ(drive.value(40, 1), 0x12345678u);
    LONG value = 0;
    ASSERT_EQ(device->get_Parameter(4, 40, 1, &value), S_OK);
    EXPECT_EQ(value, 0x12345678);
    LONG code = -1;
    ASSERT_EQ(device->get_lastErrorCode(&code), S_OK);
    EXPECT_EQ(code, 0);

    // The interface lists the device and hands out the same object.
    LONG count = 0;
    ASSERT_EQ(bus->get_numberOfFieldbusDevices(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IFieldbusDevice> byId, byIndex;
    ASSERT_EQ(bus->get_fieldbusDevice(kDrive, byId.put()), S_OK);
    EXPECT_TRUE(sameObject(byId.get(), device.get()));
    ASSERT_EQ(bus->get_fieldbusDeviceByIndex(1, byIndex.put()), S_OK);
    EXPECT_TRUE(sameObject(byIndex.get(), device.get()));
    for (LONG outside : {LONG{0}, LONG{2}}) {
        ComPtr<IFieldbusDevice> none;
        EXPECT_EQ(bus->get_fieldbusDeviceByIndex(outside, none.put()), E_FAIL) << outside;
        EXPECT_FALSE(none);
    }
    ComPtr<IUnknown> all;
    ASSERT_EQ(bus->get__NewEnum(all.put()), S_OK);
    auto items = all.as<IEnumVARIANT>();
    ASSERT_TRUE(items);
    Variant first, second;
    ULONG fetched = 0;
    ASSERT_EQ(items->Next(1, &first, &fetched), S_OK);
    ASSERT_EQ(first.vt, VT_DISPATCH);
    EXPECT_TRUE(sameObject(first.pdispVal, device.get()));
    EXPECT_EQ(items->Next(1, &second, &fetched), S_FALSE);

    // The hardware the interface opened.
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(bus->get_interfaceInfo(info.put()), S_OK);
    Bstr name;
    ASSERT_EQ(info->get_name(name.out()), S_OK);
    EXPECT_EQ(name.utf8(), "COM6");
    EXPECT_FALSE(takeErrorInfo().present);
}

// A drive that pads its identification texts with zeros: the client gets
// every object at its full width, the zeros included.
class ZeroPaddedDriveClient : public DriveClient {
protected:
    ZeroPaddedDriveClient() : DriveClient(paddedIdentity()) {}
    static qoma::sim::Identity paddedIdentity()
    {
        qoma::sim::Identity identity;
        identity.vendor = std::string("TARVELIN") + std::string(8, '\0');
        identity.productCode = std::string("QSD-SIM") + std::string(9, '\0');
        return identity;
    }
};

TEST_F(ZeroPaddedDriveClient, TheIdentificationTextsKeepTheirPadding)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    Bstr vendor, product, family;
    ASSERT_EQ(device->get_vendorName(vendor.out()), S_OK);
    EXPECT_EQ(vendor.utf8(), std::string("TARVELIN") + std::string(8, '\0'));
    ASSERT_EQ(device->get_productCode(product.out()), S_OK);
    EXPECT_EQ(product.utf8(), std::string("QSD-SIM") + std::string(9, '\0'));
    ASSERT_EQ(device->get_familyCode(family.out()), S_OK);
    EXPECT_EQ(family.utf8(), "QSD-SIM");
}

TEST_F(DriveClient, ReleasingTheDeviceDisconnectsIt)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    device.reset();
    LONG count = -1;
    ASSERT_EQ(bus->get_numberOfFieldbusDevices(&count), S_OK);
    EXPECT_EQ(count, 0);
    // The same id connects again.
    EXPECT_TRUE(connectDrive());
}

TEST_F(DriveClient, TheNodeGuardReportsTheLostDriveOnTheClientsThread)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    Advised sink(bus.get(), Nexolink::IID_IFieldbusInterfaceEvent);
    ASSERT_TRUE(sink.connected());
    // Guarded at once at the connect; again with a short interval.
    ASSERT_EQ(bus->disableNodeGuard(device.get()), S_OK);
    ASSERT_EQ(bus->enableNodeGuard(device.get(), 100), S_OK);
    EXPECT_EQ(drive.value(22, 6), 100u);
    qoma::sim::FaultSwitches faults;
    faults.deadAfterAnswers = 0;
    drive.setFaults(faults);

    ASSERT_TRUE(pumpForEvents(sink, 1));
    EXPECT_EQ(sink.seen(), (std::vector<EventSeen>{{Nexolink::DISPID_onNodeGuardTimeout, {kDrive}}}));
    EXPECT_TRUE(sink.allOnThisThread());
    LONG count = -1;
    ASSERT_EQ(bus->get_numberOfFieldbusDevices(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IUnknown> all;
    ASSERT_EQ(bus->get__NewEnum(all.put()), S_OK);
    Variant item;
    ULONG fetched = 7;
    EXPECT_EQ(all.as<IEnumVARIANT>()->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // The client still holds the lost device: it answers, with a failure.
    LONG value = 0;
    EXPECT_EQ(device->get_Parameter(4, 40, 1, &value), hresult(0x80040501));
}

class UploadClient : public DriveClient {
protected:
    void SetUp() override
    {
        DriveClient::SetUp();
        drive.setRecorderBlockBytes(kBlock);
        recorded.resize(kBlock * kPackets);
        for (std::size_t i = 0; i < recorded.size(); ++i) recorded[i] = static_cast<uint8_t>(i * 13 + 5);
        drive.setRecorderData(recorded);
        device = connectDrive();
        ASSERT_TRUE(device);
    }
    // The largest block a serial answer carries: 49 data bytes behind a head
    // of 9 make a reply of 58 bytes, 116 digits through the serial library.
    static constexpr std::size_t kBlock = 49;
    static constexpr LONG kPackets = 5;
    std::vector<uint8_t> recorded;
    ComPtr<IFieldbusDevice> device;
};

TEST_F(UploadClient, ProgressAndTheEndArriveInOrderWithTheData)
{
    Advised sink(device.get(), Nexolink::IID_IFieldbusDeviceEvent);
    ASSERT_TRUE(sink.connected());
    ASSERT_EQ(device->startUpload(), S_OK);
    // Packets 2 to 5 are announced as each is fetched next, then the end.
    ASSERT_TRUE(pumpForEvents(sink, kPackets));
    std::vector<EventSeen> expected;
    for (LONG packet = 2; packet <= kPackets; ++packet)
        expected.push_back({Nexolink::DISPID_onNextPacket, {kSession, packet}});
    expected.push_back({Nexolink::DISPID_onUploadFinished, {kSession, 0}});
    EXPECT_EQ(sink.seen(), expected);
    EXPECT_TRUE(sink.allOnThisThread());
    Bstr data;
    ASSERT_EQ(device->get_uploadBuffer(data.out()), S_OK);
    EXPECT_EQ(data.utf8(), hexOf(recorded));
    // Nothing more comes.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(sink.seen().size(), expected.size());
}

TEST_F(UploadClient, AStoppedUploadEndsWithTheStopValue)
{
    Advised sink(device.get(), Nexolink::IID_IFieldbusDeviceEvent);
    drive.setRecorderData(std::vector<uint8_t>(16384, 0x5A)); // far more than a stop lets through
    ASSERT_EQ(device->startUpload(), S_OK);
    ASSERT_EQ(device->stopUpload(), S_OK);
    ASSERT_TRUE(qoma::com::pumpUntil(
        [&] { return !sink.seen().empty() && sink.seen().back().dispid == Nexolink::DISPID_onUploadFinished; },
        kEventWait));
    EXPECT_EQ(sink.seen().back().arguments, (std::vector<LONG>{kSession, 0x0A01}));
    Bstr text;
    ASSERT_EQ(device->get_uploadErrorText(0x0A01, text.out()), S_OK);
    EXPECT_FALSE(text.utf8().empty());

    // A new upload after the end runs to its own end.
    sink.forget();
    drive.setRecorderData(recorded);
    ASSERT_EQ(device->startUpload(), S_OK);
    ASSERT_TRUE(pumpForEvents(sink, kPackets));
    EXPECT_EQ(sink.seen().back(), (EventSeen{Nexolink::DISPID_onUploadFinished, {kSession, 0}}));
}

// A client counts the hardware, then walks the entries: each entry is read
// from the hardware present at that moment, so a port that goes in between
// leaves the walk.
TEST_F(DriveClient, InterfaceInfosListTheHardwareAfreshOnEveryCall)
{
    ports.link(9, "/dev/null"); // COM6 is not the last entry
    Bstr protocol("ModbusRS485");
    LONG count = 0;
    ASSERT_EQ(manager->get_numberOfInterfaceInfos(protocol.get(), &count), S_OK);
    LONG com6 = 0;
    for (LONG number = 1; number <= count && com6 == 0; ++number) {
        ComPtr<IInterfaceInfo> info;
        ASSERT_EQ(manager->get_interfaceInfo(number, info.put()), S_OK);
        Bstr name;
        ASSERT_EQ(info->get_name(name.out()), S_OK);
        if (name.utf8() == "COM6") com6 = number;
    }
    ASSERT_NE(com6, 0) << "COM6 was not listed";
    std::filesystem::remove(ports.comPath(6));
    ComPtr<IInterfaceInfo> now6;
    ASSERT_EQ(manager->get_interfaceInfo(com6, now6.put()), S_OK);
    Bstr name;
    ASSERT_EQ(now6->get_name(name.out()), S_OK);
    EXPECT_NE(name.utf8(), "COM6");
    // A new count lists afresh.
    LONG now = 0;
    ASSERT_EQ(manager->get_numberOfInterfaceInfos(protocol.get(), &now), S_OK);
    EXPECT_EQ(now, count - 1);
}

// A scan over ids 1 to 5 of a network-scan interface: one step event per id
// in order, then the end, all on the client's thread; the drive (id 1) is
// found and stays connected, and its own events reach the client's thread
// too although the scan connected it on a worker. A handler that reads the
// device list when a step reports a find sees the device found.
TEST_F(DriveClient, AScanFindsTheDriveAndListsIt)
{
    bus.reset();
    ComPtr<IFieldbusInterface> scanner;
    ASSERT_EQ(manager->create_emptyNetworkScanFieldbusInterface(scanner.put()), S_OK);
    Bstr range;
    ASSERT_EQ(scanner->get_scanRange(range.out()), S_OK);
    EXPECT_EQ(range.utf8(), "1-5");
    std::vector<LONG> listedInTheHandler;
    {
        Advised* advised = nullptr;
        Advised sink(scanner.get(), Nexolink::IID_IFieldbusInterfaceEvent, [&] {
            const EventSeen event = advised->seen().back();
            if (event.dispid != Nexolink::DISPID_onNetworkScanStepped || event.arguments.at(1) == 0) return;
            ComPtr<IFieldbusDevice> device;
            LONG id = 0;
            if (scanner->get_fieldbusDevice(event.arguments.at(0), device.put()) == S_OK &&
                device->get_uniqueId(&id) == S_OK)
                listedInTheHandler.push_back(id);
        });
        advised = &sink;
        ASSERT_EQ(scanner->startNetworkScan(), S_OK);
        ASSERT_TRUE(qoma::com::pumpUntil(
            [&] { return !sink.seen().empty() && sink.seen().back().dispid == Nexolink::DISPID_onNetworkScanFinished; },
            std::chrono::milliseconds(60000)));
        std::vector<EventSeen> expected;
        for (LONG id = 1; id <= 5; ++id)
            expected.push_back({Nexolink::DISPID_onNetworkScanStepped, {id, id == kDrive}});
        expected.push_back({Nexolink::DISPID_onNetworkScanFinished, {}});
        EXPECT_EQ(sink.seen(), expected);
        EXPECT_TRUE(sink.allOnThisThread());
    }
    EXPECT_EQ(listedInTheHandler, std::vector<LONG>{kDrive});
    LONG count = 0;
    ASSERT_EQ(scanner->get_numberOfFieldbusDevices(&count), S_OK);
    ASSERT_EQ(count, 1);
    ComPtr<IFieldbusDevice> found;
    ASSERT_EQ(scanner->get_fieldbusDeviceByIndex(1, found.put()), S_OK);
    LONG id = 0;
    ASSERT_EQ(found->get_uniqueId(&id), S_OK);
    EXPECT_EQ(id, kDrive);

    drive.setRecorderBlockBytes(40);
    drive.setRecorderData(std::vector<uint8_t>(80, 0x11));
    {
        Advised uploads(found.get(), Nexolink::IID_IFieldbusDeviceEvent);
        ASSERT_EQ(found->startUpload(), S_OK);
        ASSERT_TRUE(pumpForEvents(uploads, 2));
        EXPECT_EQ(uploads.seen(), (std::vector<EventSeen>{{Nexolink::DISPID_onNextPacket, {kSession, 2}},
                                                          {Nexolink::DISPID_onUploadFinished, {kSession, 0}}}));
        EXPECT_TRUE(uploads.allOnThisThread());
    }

    // The devices the scan connected go with the interface: nothing of the
    // component lives on once the client let go of everything.
    found.reset();
    scanner.reset();
    manager.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// As a script calls it: members by name, arguments and results in variants.
TEST_F(DriveClient, AScriptConnectsAndReadsByName)
{
    auto script = manager.as<IDispatch>();
    Variant created;
    ASSERT_EQ(
        invokeByName(script.get(), u"create_emptyFieldbusInterface", DISPATCH_METHOD, std::span<Variant>(), &created),
        S_OK);
    ASSERT_EQ(created.vt, VT_DISPATCH);
    bus.reset(); // the script's interface is the one that connects now
    Variant none;
    Variant yes[] = {Variant(LONG{1})};
    ASSERT_EQ(invokeByName(created.pdispVal, u"dontShowDialog", DISPATCH_PROPERTYPUT, yes, &none), S_OK);
    Variant id[] = {Variant(kDrive)};
    Variant device;
    ASSERT_EQ(invokeByName(created.pdispVal, u"connectDeviceWithId", DISPATCH_METHOD, id, &device), S_OK);
    ASSERT_EQ(device.vt, VT_DISPATCH);

    Variant write[] = {Variant(SHORT{4}), Variant(SHORT{40}), Variant(SHORT{1}), Variant(LONG{-2})};
    ASSERT_EQ(invokeByName(device.pdispVal, u"set_Parameter", DISPATCH_METHOD, write, &none), S_OK);
    Variant read[] = {Variant(SHORT{4}), Variant(SHORT{40}), Variant(SHORT{1})};
    Variant value;
    ASSERT_EQ(invokeByName(device.pdispVal, u"get_Parameter", DISPATCH_METHOD, read, &value), S_OK);
    ASSERT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, -2);
    Variant serial;
    ASSERT_EQ(invokeByName(device.pdispVal, u"serialNumber", DISPATCH_PROPERTYGET, std::span<Variant>(), &serial),
              S_OK);
    EXPECT_EQ(toUtf8(serial.bstrVal), "20240017");
    Variant count;
    ASSERT_EQ(
        invokeByName(created.pdispVal, u"numberOfFieldbusDevices", DISPATCH_PROPERTYGET, std::span<Variant>(), &count),
        S_OK);
    EXPECT_EQ(count.lVal, 1);
}

// Failures of the interface and the device: the HRESULT, and the error info
// the member leaves (the error handler's text of the number) or none.
struct Failure {
    const char* name;
    std::function<HRESULT(IFieldbusInterface&, IFieldbusDevice&)> call;
    HRESULT expected;
    bool errorInfo;
    bool drive_refuses_objects = false; // the drive leaves object accesses unanswered
};

const Failure kFailures[] = {
    {"UnansweredRead",
     [](IFieldbusInterface&, IFieldbusDevice& d) {
         LONG value = 99;
         const HRESULT hr = d.get_Parameter(4, 40, 1, &value);
         return value == 99 ? hr : E_UNEXPECTED;
     },
     hresult(0x80040501), true, true},
    {"UnansweredWrite", [](IFieldbusInterface&, IFieldbusDevice& d) { return d.set_Parameter(4, 40, 1, 1); },
     hresult(0x80040502), true, true},
    {"StopBeforeAnyUpload", [](IFieldbusInterface&, IFieldbusDevice& d) { return d.stopUpload(); }, hresult(0x80040504),
     true},
    {"SecondConnectOfAnId",
     [](IFieldbusInterface& b, IFieldbusDevice&) {
         ComPtr<IFieldbusDevice> again;
         const HRESULT hr = b.connectDeviceWithId(kDrive, again.put());
         return again ? E_UNEXPECTED : hr;
     },
     hresult(0x80040408), true},
    {"DeviceOfAnIdNotConnected",
     [](IFieldbusInterface& b, IFieldbusDevice&) {
         ComPtr<IFieldbusDevice> none;
         return b.get_fieldbusDevice(9, none.put());
     },
     hresult(0x80040304), false},
    {"GuardOfNoDevice", [](IFieldbusInterface& b, IFieldbusDevice&) { return b.enableNodeGuard(nullptr, 0); },
     E_POINTER, true},
    {"InterfaceInfoIntoNothing", [](IFieldbusInterface& b, IFieldbusDevice&) { return b.get_interfaceInfo(nullptr); },
     E_POINTER, false},
    {"ScanRangeTheProtocolRefuses",
     [](IFieldbusInterface& b, IFieldbusDevice&) {
         Bstr range("1-x");
         return b.put_scanRange(range.get());
     },
     E_FAIL, false},
};

class FailureClient : public DriveClient, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureClient, GivesItsResultAndErrorInfo)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->put_ignoreErrors(1), S_OK); // a failed access does not lose the drive
    ASSERT_FALSE(takeErrorInfo().present);
    if (GetParam().drive_refuses_objects) {
        qoma::sim::FaultSwitches faults;
        faults.noAnswer = true;
        drive.setFaults(faults);
    }
    EXPECT_EQ(GetParam().call(*bus.get(), *device.get()), GetParam().expected);
    if (GetParam().drive_refuses_objects) {
        // The protocol's own reason stays with the device.
        LONG code = 0;
        ASSERT_EQ(device->get_lastErrorCode(&code), S_OK);
        EXPECT_NE(code, 0);
    }
    const ErrorInfoSeen seen = takeErrorInfo();
    ASSERT_EQ(seen.present, GetParam().errorInfo);
    if (!seen.present) return;
    // The error handler's text for the code, the component's own codes and
    // the system's (E_POINTER: its unknown-error text) alike.
    Bstr text;
    ASSERT_EQ(manager->get_errorTextFor(GetParam().expected, text.out()), S_OK);
    EXPECT_EQ(seen.description, text.utf8());
}

INSTANTIATE_TEST_SUITE_P(Members, FailureClient, ::testing::ValuesIn(kFailures), qoma::test::RowName());

TEST_F(DriveClient, ErrorInfoIsOfferedForEachClassesOwnInterface)
{
    auto device = connectDrive();
    ASSERT_TRUE(device);
    auto busSupport = bus.as<ISupportErrorInfo>();
    auto deviceSupport = device.as<ISupportErrorInfo>();
    ASSERT_TRUE(busSupport && deviceSupport);
    EXPECT_EQ(busSupport->InterfaceSupportsErrorInfo(Nexolink::IID_IFieldbusInterface), S_OK);
    EXPECT_EQ(busSupport->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(deviceSupport->InterfaceSupportsErrorInfo(Nexolink::IID_IFieldbusDevice), S_OK);
    EXPECT_EQ(deviceSupport->InterfaceSupportsErrorInfo(Nexolink::IID_IFieldbusInterface), S_FALSE);
}

std::vector<LONG> idsOf(const VARIANT& array)
{
    std::vector<LONG> ids;
    if (array.vt != (VT_ARRAY | VT_I4)) return ids;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array.parray, 1, &low);
    SafeArrayGetUBound(array.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        LONG id = 0;
        SafeArrayGetElement(array.parray, &i, &id);
        ids.push_back(id);
    }
    return ids;
}

TEST_F(DriveClient, RangesAreReadWithoutChangingTheInterfacesOwn)
{
    Bstr before;
    ASSERT_EQ(bus->get_scanRange(before.out()), S_OK);
    Bstr range("5,1-3");
    Variant ids;
    ASSERT_EQ(bus->get_RangeIds(range.get(), &ids), S_OK);
    EXPECT_EQ(idsOf(ids), (std::vector<LONG>{1, 2, 3, 5}));
    Bstr empty("");
    Variant untouched;
    EXPECT_EQ(bus->get_RangeIds(empty.get(), &untouched), E_FAIL);
    EXPECT_EQ(untouched.vt, VT_EMPTY);

    ComPtr<IFieldbusDeviceList> list;
    {
        Bstr listed("1-3");
        ASSERT_EQ(bus->get_DeviceList(listed.get(), list.put()), S_OK);
    } // the list keeps its own copy of the text
    ComPtr<IFieldbusDeviceList> refused;
    EXPECT_EQ(bus->get_DeviceList(empty.get(), refused.put()), E_FAIL);
    EXPECT_FALSE(refused);
    Bstr after;
    ASSERT_EQ(bus->get_scanRange(after.out()), S_OK);
    EXPECT_EQ(after.utf8(), before.utf8());

    LONG count = 0;
    ASSERT_EQ(list->get_NumberOfDevices(&count), S_OK);
    EXPECT_EQ(count, 3);
    Bstr text;
    ASSERT_EQ(list->get_Range(text.out()), S_OK);
    EXPECT_EQ(text.utf8(), "1-3");
    ComPtr<IFieldbusDevice> outside;
    EXPECT_EQ(list->get_DeviceAtNumber(4, outside.put()), E_FAIL);
    EXPECT_EQ(list->get_DeviceAtNumber(0, outside.put()), E_FAIL);
    // The first of the list is the drive: getting it connects it.
    ComPtr<IFieldbusDevice> first;
    ASSERT_EQ(list->get_DeviceAtNumber(1, first.put()), S_OK);
    LONG id = 0;
    ASSERT_EQ(first->get_uniqueId(&id), S_OK);
    EXPECT_EQ(id, kDrive);
    ComPtr<IFieldbusDevice> again;
    EXPECT_EQ(list->get_DeviceWithID(kDrive, again.put()), hresult(0x80040408));
}

} // namespace
} // namespace qoma::testing

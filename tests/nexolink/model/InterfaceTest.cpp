// The interface's own logic over the fake protocol and fake ports: settings,
// the connect steps and their dialog, device bookkeeping, guarding rules.
#include "ModelTestSupport.h"
#include "fixtures/RowNames.h"
#include "model/ModelCodes.h"
#include "model/NodeGuardThread.h"
#include "typelib/ComponentErrors.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace modeltest {
namespace {

using qoma::test::PrintTo;

// Follows an interface from its stored settings through connecting and guarding to its close, with
// errors compared as the HRESULT made here from a model error number. A connect has three steps in
// fixed order: initialize settles the settings and the hardware, createDevice opens the protocol
// and identifies the device, and addFieldbusDevice lists it. The fake protocol counts opens,
// closes and baud-rate detections, which tells a step that was refused from one that ran. The
// script plays the user at the dialog, through queued answers and an edit of the dialog's data.
// Interfaces pass settings to one another only through the stored file.
HRESULT hr(uint16_t number)
{
    return componentHResult(number);
}

class InterfaceTest : public ModelTest {
protected:
    std::unique_ptr<TestInterface> make(int hardware = 3, bool networkScan = false,
                                        std::shared_ptr<FakeProtocol> fake = nullptr)
    {
        // A fake passed in is used as it is, so the caller must build it to match networkScan;
        // only a fake made here follows the flag.
        return std::make_unique<TestInterface>(fake ? fake : std::make_shared<FakeProtocol>(networkScan ? 1 : 0),
                                               hardware, networkScan);
    }
    // initialize, createDevice and listing, as the COM layer's connect does.
    std::unique_ptr<FieldbusDevice> connect(FieldbusInterface& bus, int32_t address)
    {
        std::unique_ptr<FieldbusDevice> device;
        // createDevice runs only if initialize gave S_OK. Both failures end as nullptr, so tests
        // that need the error code call the steps themselves.
        if (bus.initialize(address) != S_OK || bus.createDevice(device, address) != S_OK) return nullptr;
        // The interface gets a plain pointer and the caller keeps ownership. Destroying the device
        // takes it off the list, and with the last one the interface closes.
        bus.addFieldbusDevice(device.get());
        return device;
    }
};

TEST_F(InterfaceTest, StoredSettingsAreTakenWithinTheirLimits)
{
    storeSettings(TestInterface::kName, false,
                  {{"Baudrate", "9600"},
                   {"InterfaceID", "13"},
                   {"DeviceAddress", "0"},
                   {"NodeGuard/Interval", "3"},
                   {"NodeGuard/Enabled", "0"},
                   {"DontShow", "1"}});
    auto bus = make();
    EXPECT_EQ(bus->getBaudrateIndex(), 0);
    // The stored InterfaceID is a port's number, not its place in the list: 13 is the port at
    // index 2.
    EXPECT_EQ(bus->getSelectedInterfaceIndex(), 2);
    EXPECT_EQ(bus->checkLastSettings(), 1);
    EXPECT_EQ(bus->getSelectedHardwareInterface()->getBaudrate(), 9600);
    EXPECT_EQ(bus->getDeviceAddress(), 1) << "address 0 is below the minimum";
    // Stored in seconds, kept in milliseconds: 3 becomes 3000.
    EXPECT_EQ(bus->getNodeGuardInterval(), 3000);
    EXPECT_EQ(bus->getNodeGuardEnabled(), 0);
    EXPECT_EQ(bus->getCommunicationParameters().toUtf8(), "9600");
}

// A stored device address is taken anywhere in the protocol's range, its
// ends included (the fake protocol's is 1 to 31, default 1).
struct StoredAddressRow {
    const char* name;
    const char* stored;
    int32_t expected;
};

class StoredAddress : public InterfaceTest, public ::testing::WithParamInterface<StoredAddressRow> {};

TEST_P(StoredAddress, IsTakenWithinTheProtocolsRange)
{
    storeSettings(TestInterface::kName, false, {{"DeviceAddress", GetParam().stored}});
    EXPECT_EQ(make()->getDeviceAddress(), GetParam().expected);
}

// Only 32 tells the default from a clamp, which would give 31. For 0 and -5 both would give 1, as
// the default is also the lowest address.
INSTANTIATE_TEST_SUITE_P(Addresses, StoredAddress,
                         ::testing::Values(StoredAddressRow{"BelowTheLowest", "0", 1},
                                           StoredAddressRow{"Inside", "17", 17},
                                           StoredAddressRow{"TheHighest", "31", 31},
                                           StoredAddressRow{"AboveTheHighest", "32", 1},
                                           StoredAddressRow{"Negative", "-5", 1}),
                         qoma::test::RowName());

TEST_F(InterfaceTest, UnknownStoredValuesFallBackToTheDefaults)
{
    // 3000000 seconds would be 3000000000 milliseconds, above the int32_t limit of 2147483647, so
    // the interval falls back to 5000.
    storeSettings(TestInterface::kName, false,
                  {{"Baudrate", "12345"}, {"InterfaceID", "99"}, {"NodeGuard/Interval", "3000000"}});
    auto bus = make();
    EXPECT_EQ(bus->getBaudrateIndex(), 1) << "the protocol's default 19200";
    EXPECT_EQ(bus->getSelectedInterfaceIndex(), 0);
    EXPECT_EQ(bus->checkLastSettings(), 0);
    EXPECT_EQ(bus->getNodeGuardInterval(), 5000) << "seconds beyond what milliseconds hold";
    EXPECT_EQ(bus->getCommunicationParameters().toUtf8(), "19200");
}

TEST_F(InterfaceTest, SettingsAreWrittenBackForTheNextInterface)
{
    // Each value differs from its default, so finding it in the next interface proves that it went
    // through the file.
    script.edit = [](ConnectionDialogData& d) {
        d.selectedInterface = 1;
        d.deviceAddress = 7;
        d.nodeGuardInterval = 4000;
        d.dontShow = 1;
    };
    {
        auto bus = make();
        ASSERT_EQ(bus->initialize(0), S_OK);
        bus->writeSettings();
    }
    // The dialog chose index 1, and what is stored is that port's number, 12.
    EXPECT_EQ(stored(TestInterface::kName, false, "InterfaceID").toUtf8(), "12");
    // The 4000 milliseconds from the dialog go back to seconds.
    EXPECT_EQ(stored(TestInterface::kName, false, "NodeGuard/Interval").toUtf8(), "4");
    auto again = make();
    EXPECT_EQ(again->getSelectedInterfaceIndex(), 1);
    EXPECT_EQ(again->getDeviceAddress(), 7);
    // Drops the count left by the first interface, so that only a dialog of the second one would
    // show.
    script.shown = 0;
    EXPECT_EQ(again->initialize(0), S_OK);
    EXPECT_EQ(script.shown, 0) << "the stored don't-show flag was not honoured";
}

// A settings write that fails names the system's reason for its failure.
void expectSettingsWriteFails(const std::filesystem::path& folder, std::unique_ptr<TestInterface> bus, int error)
{
    // A fatal assertion here ends only this helper; the calling test goes on.
    ASSERT_EQ(bus->initialize(0), S_OK);
    const auto failure = bus->writeSettings();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, corvane::XmlDom::kWriteFailed);
    EXPECT_EQ(failure->fileName.toUtf8(), (folder / "xml" / "LastSettings.xml").string());
    // The text comes from strerror in the same process, and find allows other words around it.
    EXPECT_NE(failure->reason.toUtf8().find(std::strerror(error)), std::string::npos) << failure->reason.toUtf8();
}

// Setting a path makes no folder, nor does the settings write: where the
// settings folder, or its subfolder "xml", is missing, the write fails with
// the system's reason and makes none; once the subfolder is there, the
// settings are written and the next interface reads them.
TEST_F(InterfaceTest, SettingsAreWrittenOnlyWhereTheirSubfolderExists)
{
    for (const bool settingsFolderExists : {false, true}) {
        SCOPED_TRACE(settingsFolderExists ? "the settings folder without its subfolder" : "no settings folder");
        qoma::testing::TempFolder settings;
        // Two levels are missing below the temporary folder, so in the first pass neither the
        // settings folder nor its parent exists.
        const std::filesystem::path folder = settings.path() / "not" / "yet";
        if (settingsFolderExists) std::filesystem::create_directories(folder);
        // Set before make(), because an interface reads its settings when it is created.
        manager().setLastSettingsPath(WString(folder.c_str()));
        script.edit = [](ConnectionDialogData& d) { d.deviceAddress = 9; };
        expectSettingsWriteFails(folder, make(), ENOENT);
        // The folder must be as it was before the write: still missing in the first pass, still
        // there in the second.
        EXPECT_EQ(std::filesystem::exists(folder), settingsFolderExists);
        EXPECT_FALSE(std::filesystem::exists(folder / "xml"));

        std::filesystem::create_directories(folder / "xml");
        {
            auto bus = make();
            ASSERT_EQ(bus->initialize(0), S_OK);
            const auto failure = bus->writeSettings();
            // The streamed text is evaluated only when the expectation fails, so the empty result
            // of a good write is not dereferenced.
            EXPECT_FALSE(failure) << failure->reason.toUtf8();
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "xml" / "LastSettings.xml"));
        manager().setLastSettingsPath(WString(folder.c_str()));
        // 9 can only come from the file, as the default address is 1.
        EXPECT_EQ(make()->getDeviceAddress(), 9);
        manager().setLastSettingsPath(WString());
    }
}

TEST_F(InterfaceTest, ASettingsPathTooLongFailsTheWriteForThatReason)
{
    qoma::testing::TempFolder settings;
    // A single name of 300 characters is over the usual Linux limit of 255, so the system answers
    // ENAMETOOLONG and not ENOENT, although the folder does not exist either.
    const std::filesystem::path folder = settings.path() / std::string(300, 'n');
    manager().setLastSettingsPath(WString(folder.c_str()));
    expectSettingsWriteFails(folder, make(), ENAMETOOLONG);
    manager().setLastSettingsPath(WString());
}

// A file system mounted read-only (a small one of the test's own; mounting
// needs the right to, which the tests have as root), holding the settings
// subfolder "xml", made before it turned read-only.
class ReadOnlyMount {
public:
    // Does not throw when mounting fails; the caller must ask mounted() and can then read the
    // reason from error(). The mount starts writable so that "xml" can be made, and is then
    // remounted read-only.
    explicit ReadOnlyMount(const std::filesystem::path& at) : at_(at)
    {
        constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV;
        mounted_ = ::mount("qoma-ro", at.c_str(), "tmpfs", kFlags, "size=64k") == 0;
        // errno is saved at once, before another call can change it.
        error_ = mounted_ ? 0 : errno;
        if (!mounted_) return;
        // Takes the error as a value, because an exception leaving the constructor would skip the
        // destructor and leave the file system mounted.
        std::error_code made;
        std::filesystem::create_directory(at / "xml", made);
        // The remount is tried only if the folder was made. A remount sets the flags anew, so
        // kFlags is given again to keep MS_NOSUID and MS_NODEV.
        if (made || ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | kFlags, nullptr) != 0) {
            // Read before umount2, which may set errno itself. The reason is the folder's error if
            // there is one, else the remount's.
            error_ = made ? made.value() : errno;
            ::umount2(at.c_str(), MNT_DETACH);
            // Keeps the destructor from unmounting a second time, which could hit something else
            // mounted at that path.
            mounted_ = false;
        }
    }
    ~ReadOnlyMount()
    {
        // MNT_DETACH takes the mount out of the tree even if a file on it is still open.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same path twice.
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    bool mounted() const { return mounted_; }
    int error() const { return error_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    int error_ = 0;
};

TEST_F(InterfaceTest, ASettingsPathOnAReadOnlyFileSystemFailsTheWriteForThatReason)
{
    qoma::testing::TempFolder settings;
    // Declared after the temporary folder and so destroyed before it: the file system is unmounted
    // while the folder under it still exists.
    const ReadOnlyMount readOnly(settings.path());
    if (!readOnly.mounted()) GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(readOnly.error());
    manager().setLastSettingsPath(WString(settings.path().c_str()));
    // The subfolder "xml" exists on the mount, so the write gets as far as EROFS and does not stop
    // at ENOENT.
    expectSettingsWriteFails(settings.path(), make(), EROFS);
    manager().setLastSettingsPath(WString());
}

TEST_F(InterfaceTest, NetworkScanInterfaceStoresItsRangeOnly)
{
    {
        auto bus = make(3, true);
        ASSERT_EQ(bus->setScanRange(WString("3-9")), S_OK);
        bus->writeSettings();
    }
    EXPECT_EQ(stored(TestInterface::kName, true, "ScanRange").toUtf8(), "3-9");
    EXPECT_TRUE(stored(TestInterface::kName, true, "DeviceAddress").empty());
    // A new interface takes the range from the settings, since the one that wrote it is gone by
    // now.
    EXPECT_EQ(make(3, true)->getScanRange().toUtf8(), "3-9");
}

// A dialog that is cancelled or cannot be shown stops the connect, whether
// or not devices are connected already.
struct DialogRow {
    const char* name;
    int answer;
    bool connectedBefore;
    uint16_t expected;
};

class DialogOutcome : public InterfaceTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(DialogOutcome, StopsTheConnect)
{
    auto bus = make();
    std::unique_ptr<FieldbusDevice> first;
    if (GetParam().connectedBefore) {
        first = connect(*bus, 3);
        ASSERT_NE(first, nullptr);
    }
    // Taken after the first connect, which may apply hardware parameters itself.
    const int callsBefore = bus->hardwareParameterCalls;
    // Queued only now, so that the answer meets the initialize under test and not the first
    // connect.
    script.answers.push_back(GetParam().answer);
    EXPECT_EQ(bus->initialize(0), hr(GetParam().expected));
    EXPECT_EQ(bus->hardwareParameterCalls, callsBefore) << "the selection was applied all the same";
}

// Cancelling and failing to show the dialog keep separate error codes here, and a device already
// connected changes neither.
INSTANTIATE_TEST_SUITE_P(
    Answers, DialogOutcome,
    ::testing::Values(DialogRow{"CancelledIdle", ConnectionDialog::kCancel, false, ModelError::kDialogCancelled},
                      DialogRow{"NotShownIdle", ConnectionDialog::kNotShown, false, ModelError::kDialogNotShown},
                      DialogRow{"CancelledConnected", ConnectionDialog::kCancel, true, ModelError::kDialogCancelled},
                      DialogRow{"NotShownConnected", ConnectionDialog::kNotShown, true, ModelError::kDialogNotShown}),
    qoma::test::RowName());

// The settings dialog alone (setCommunicationParameters): any answer but OK,
// a dialog that could not be shown too, is a cancel and applies nothing.
TEST_F(InterfaceTest, TheSettingsDialogNotConfirmedIsACancel)
{
    auto bus = make();
    for (const int answer : {ConnectionDialog::kCancel, ConnectionDialog::kNotShown}) {
        // One answer is queued for each call. Unlike initialize, setCommunicationParameters gives
        // the same code for both.
        script.answers.push_back(answer);
        EXPECT_EQ(bus->setCommunicationParameters(), hr(ModelError::kDialogCancelled)) << answer;
    }
    script.answers.push_back(ConnectionDialog::kOk);
    EXPECT_EQ(bus->setCommunicationParameters(), S_OK);
}

TEST_F(InterfaceTest, NoSelectedHardwareRefusesTheConnect)
{
    // The dialog is confirmed but leaves no port selected, index -1.
    script.edit = [](ConnectionDialogData& d) { d.selectedInterface = -1; };
    auto bus = make();
    EXPECT_EQ(bus->initialize(0), hr(ModelError::kNoHardwareSelected));
    auto none = make(0);
    // The edit is removed so that the failure below comes from the empty port list and not from an
    // index of -1.
    script.edit = nullptr;
    EXPECT_EQ(none->initialize(0), E_FAIL) << "no hardware at all";
}

TEST_F(InterfaceTest, ConnectOpensOnceAndRefusesATakenAddress)
{
    auto bus = make();
    auto first = connect(*bus, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getVendorName().toUtf8(), "TARVELIN");
    EXPECT_EQ(bus->getFieldbusProtocol()->getHardwareInterface(), bus->getSelectedHardwareInterface());
    auto second = connect(*bus, 4);
    ASSERT_NE(second, nullptr);
    // The second connect uses the protocol the first one opened.
    EXPECT_EQ(bus->fake->opens.load(), 1);
    std::unique_ptr<FieldbusDevice> third;
    // Called without initialize: createDevice itself refuses the address, because the first device
    // is still listed under 3.
    EXPECT_EQ(bus->createDevice(third, 3), hr(ModelError::kAddressInUse));
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(bus->findFieldbusDeviceUniqueId(4), 1);
}

TEST_F(InterfaceTest, SilentDeviceIsNotKept)
{
    auto bus = make();
    bus->fake->silence(6);
    // The steps are called one by one, as connect would turn the error code into nullptr.
    ASSERT_EQ(bus->initialize(6), S_OK);
    std::unique_ptr<FieldbusDevice> device;
    EXPECT_EQ(bus->createDevice(device, 6), hr(ModelError::kNoIdentification));
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(bus->getNumberOfFieldbusDevices(), 0);
    EXPECT_EQ(bus->fake->closes.load(), 0) << "an unlisted device closed the interface";
}

TEST_F(InterfaceTest, FailedOpenClosesAndIsTriedAfresh)
{
    auto bus = make();
    bus->fake->openResult = 0;
    // Succeeds although the open will fail, since the protocol is opened only in createDevice.
    ASSERT_EQ(bus->initialize(3), S_OK);
    std::unique_ptr<FieldbusDevice> device;
    EXPECT_EQ(bus->createDevice(device, 3), hr(ModelError::kOpenFailed));
    // The interface closes after a failed open too, so the next attempt starts from a closed
    // protocol.
    EXPECT_EQ(bus->fake->closes.load(), 1);
    bus->fake->openResult = 1;
    EXPECT_NE(connect(*bus, 3), nullptr);
    // The failed attempt counts as well: one failed open and one good one.
    EXPECT_EQ(bus->fake->opens.load(), 2);
}

TEST_F(InterfaceTest, AutomaticBaudRateIsDetectedBeforeTheOpen)
{
    storeSettings(TestInterface::kName, false, {{"Baudrate", "AUTO"}});
    auto bus = make();
    bus->fake->detectedIndex = 0;
    auto device = connect(*bus, 3);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(bus->fake->detections.load(), 1);
    // The detected index 0 stands for 9600, and that rate replaces "AUTO" on the hardware.
    EXPECT_EQ(bus->getSelectedHardwareInterface()->getBaudrate(), 9600);
}

TEST_F(InterfaceTest, BaudRateIndexOutsideTheListFails)
{
    // A network-scan protocol lists no "AUTO"; with "AUTO" as its default the
    // chosen index is the list's size.
    auto fake = std::make_shared<FakeProtocol>(1, "AUTO");
    auto bus = make(3, true, fake);
    // The list holds 9600 at 0 and 19200 at 1, so 2 is one past its end.
    ASSERT_EQ(bus->getBaudrateIndex(), 2);
    EXPECT_EQ(bus->initialize(3), E_FAIL);
    std::unique_ptr<FieldbusDevice> device;
    // createDevice checks the index for itself and fails even when the caller ignores the failed
    // initialize; neither an open nor a detection is tried.
    EXPECT_EQ(bus->createDevice(device, 3), E_FAIL);
    EXPECT_EQ(fake->opens.load(), 0);
    EXPECT_EQ(fake->detections.load(), 0);
}

TEST_F(InterfaceTest, DetectedBaudRateOutsideTheListFails)
{
    storeSettings(TestInterface::kName, false, {{"Baudrate", "AUTO"}});
    auto bus = make();
    // Here the list has "AUTO" as a third entry, so its indexes run from 0 to 2 and 3 is the first
    // one outside.
    bus->fake->detectedIndex = 3;
    // Still succeeds: detection runs in createDevice, so the bad index shows only there.
    ASSERT_EQ(bus->initialize(3), S_OK);
    std::unique_ptr<FieldbusDevice> device;
    EXPECT_EQ(bus->createDevice(device, 3), E_FAIL);
    EXPECT_EQ(bus->fake->opens.load(), 0);
}

TEST_F(InterfaceTest, LastDeviceLeavingClosesTheInterface)
{
    auto bus = make();
    auto first = connect(*bus, 3);
    auto second = connect(*bus, 4);
    ASSERT_TRUE(first && second);
    // Destroying a device takes it off the list; one is left, so the interface must stay open.
    first.reset();
    EXPECT_EQ(bus->fake->closes.load(), 0);
    second.reset();
    EXPECT_EQ(bus->fake->closes.load(), 1);
    EXPECT_FALSE(bus->isInterfaceOpen());
    // The device returned here is a temporary and is gone again at the end of the statement.
    EXPECT_NE(connect(*bus, 5), nullptr) << "the next connect opens again";
    EXPECT_EQ(bus->fake->opens.load(), 2);
}

TEST_F(InterfaceTest, DeviceOutlivingItsInterfaceFailsCleanly)
{
    auto bus = make();
    auto device = connect(*bus, 3);
    ASSERT_NE(device, nullptr);
    // The interface dies first, while the device it listed is still alive.
    bus.reset();
    int32_t value = 0;
    // The device reports failure by returning 0 and keeps the reason in its last error code.
    EXPECT_EQ(device->getParameter(4, 40, 1, &value), 0);
    EXPECT_EQ(device->getLastErrorCode(), ModelError::kProtocolGone);
    EXPECT_FALSE(device->getLastErrorString().empty());
    EXPECT_EQ(device->setNodeGuardInterval(1000), 0);
    device.reset(); // must not call back into the interface
}

TEST_F(InterfaceTest, GuardingRules)
{
    auto bus = make();
    auto other = make();
    auto device = connect(*bus, 3);
    auto foreign = connect(*other, 3);
    ASSERT_TRUE(device && foreign);
    // With 0 as the interval the interface's own is used, 5000 milliseconds by default, and
    // written to object 22, subindex 6.
    EXPECT_EQ(bus->enableNodeGuard(device.get(), 0), S_OK);
    EXPECT_EQ(bus->fake->object(22, 6), 5000) << "the interface's interval goes to the drive";
    EXPECT_EQ(bus->enableNodeGuard(device.get(), 0), hr(ModelError::kAlreadyGuarded));
    // Both devices have address 3, so the refusal must go by the device itself and not by its
    // address.
    EXPECT_EQ(bus->enableNodeGuard(foreign.get(), 0), hr(ModelError::kNotOnThisInterface));
    EXPECT_EQ(bus->disableNodeGuard(device.get()), S_OK);
    // Ending the guard sets the drive's interval to 0, and with no guarded device left the thread
    // stops.
    EXPECT_EQ(bus->fake->object(22, 6), 0);
    EXPECT_FALSE(bus->getNodeGuardThread().isRunning());

    // Reaches only interfaces made from here on; the two above read their settings earlier.
    storeSettings(TestInterface::kName, false, {{"NodeGuard/Enabled", "0"}});
    auto disabled = make();
    auto guarded = connect(*disabled, 3);
    ASSERT_NE(guarded, nullptr);
    EXPECT_EQ(disabled->enableNodeGuard(guarded.get(), 0), hr(ModelError::kNodeGuardDisabled));
    EXPECT_FALSE(disabled->getNodeGuardThread().isRunning());
}

TEST_F(InterfaceTest, InterfaceLeavesTheManagersListWhenItDies)
{
    auto bus = make();
    const int32_t before = manager().getNumberOfFieldbusInterfaces();
    manager().addFieldbusInterface(bus.get());
    // The manager appends, so the count taken before is the index of the new entry.
    EXPECT_EQ(manager().getFieldbusInterface(before), bus.get());
    // The manager holds a plain pointer, so the interface has to take itself off the list when it
    // is destroyed.
    bus.reset();
    EXPECT_EQ(manager().getNumberOfFieldbusInterfaces(), before);
}

TEST_F(InterfaceTest, ScanObserversHearEachStep)
{
    struct Observer : NetworkScanObserver {
        void networkScanStepped(int32_t id, bool found) override { steps.emplace_back(id, found); }
        void networkScanFinished() override { ++finished; }
        std::vector<std::pair<int32_t, bool>> steps;
        int finished = 0;
    } first, second;
    // Declared after the observers and so destroyed before them: second is still registered at the
    // end and must outlive the interface.
    auto bus = make();
    bus->addNetworkScanObserver(&first);
    bus->addNetworkScanObserver(&second);
    bus->networkScanStepped(4, 1);
    // Removed between the two steps, so first hears of address 4 but neither of address 5 nor of
    // the end.
    bus->removeNetworkScanObserver(&first);
    bus->networkScanStepped(5, 0);
    bus->networkScanFinished();
    EXPECT_EQ(first.steps, (std::vector<std::pair<int32_t, bool>>{{4, true}}));
    EXPECT_EQ(second.steps, (std::vector<std::pair<int32_t, bool>>{{4, true}, {5, false}}));
    EXPECT_EQ(first.finished, 0);
    EXPECT_EQ(second.finished, 1);
}

} // namespace
} // namespace modeltest

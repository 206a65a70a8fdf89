// The object model showing the component's real dialogs: a connect that
// asks for the connection dialog, and the network scan under the progress
// dialog, both through the Qt dialog factory the component installs.
#include "DialogsTestSupport.h"
#include "DriveTestSupport.h"
#include "ScanTestSupport.h"
#include "fixtures/RowNames.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/RtuFrontEnd.h"

#include "model/com/CFieldbusInterface.h"
#include "model/dialogs/DialogIds.h"
#include "model/dialogs/QtDialogFactory.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

#include <optional>
#include <thread>

namespace modeltest {
namespace {

using namespace Nexolink::dialogs;
using Nexolink::dialogs::test::click;
using Nexolink::dialogs::test::controlOf;
using Nexolink::dialogs::test::RecordingMessages;
using Nexolink::dialogs::test::saveArtefact;
using Nexolink::dialogs::test::whenModal;
using qoma::test::PrintTo;

// Upper limit for the waits on the scan; each wait ends as soon as its condition holds.
constexpr int kWaitMs = 10000;

std::shared_ptr<QtDialogFactory> qtFactory()
{
    // The dictionary is handed over as a function, not as a loaded document, so the factory does
    // the calling.
    auto factory = std::make_shared<QtDialogFactory>(Nexolink::dialogs::test::shippedDictionary,
                                                     std::make_shared<RecordingMessages>());
    // A short delay keeps the tests in which the scan dialog closes by itself quick.
    factory->setScanFinishedDelay(std::chrono::milliseconds(10));
    return factory;
}

// Watches for a modal dialog while a call runs, so a dialog that should not
// come is counted and closed instead of hanging the test.
class ModalWatch {
public:
    // Has to exist before the call it watches, because that call blocks in the dialog's modal
    // loop. The timer fires inside that loop and presses the given button there.
    explicit ModalWatch(int button) : button_(button)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog can still be the active modal one at the next tick, 20 ms after its click.
            // Remembering it keeps it from being counted and clicked twice.
            if (!modal || modal == handled_) return;
            handled_ = modal;
            ++shown;
            if (shown == 1) saveArtefact(*modal, QStringLiteral("model_connection_dialog"));
            click(*modal, button_);
        });
        timer_.start();
    }
    int shown = 0;

private:
    int button_;
    // Used for comparison only and never dereferenced, so it may outlive the dialog it points to.
    QWidget* handled_ = nullptr;
    QTimer timer_;
};

// One connect: what the settings file and the client say about showing the dialog, and what must
// come of it.
struct ConnectRow {
    const char* name;
    const char* storedDontShow; // "DontShow" in the settings file; null: none stored
    int forceShow;              // the client's forceShowDialog
    int dialogToldNotToShow;    // the client's dontShowDialog
    int button;                 // pressed when the dialog comes
    bool shown;
    HRESULT result;
};

// Adds parameters to the drive fixture and puts a simulated drive behind the port name the stored
// settings lead to, so a connect that gets past the dialog finds something that answers.
class ConnectWithDialog : public DriveTest, public ::testing::WithParamInterface<ConnectRow> {
protected:
    void SetUp() override
    {
        DriveTest::SetUp();
        manager().setDialogFactory(qtFactory());
        // The front end is constructed with these settings, so the address has to be set first.
        settings.address = kDrive;
        rtu = std::make_unique<qoma::sim::RtuFrontEnd>(drive(), settings);
        // The device path exists only once the front end does, hence the link comes last.
        ports.link(kCom, rtu->devicePath());
    }
    qoma::testing::PortFolder ports;
    qoma::sim::RtuSettings settings;
    // Declared after the port folder, so the front end is destroyed before it.
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu;
};

TEST_P(ConnectWithDialog, TheConnectShowsTheDialogWhenItIsWanted)
{
    const ConnectRow& row = GetParam();
    // A null leaves the entry out of the file altogether, which is a different case from a stored
    // "0".
    if (row.storedDontShow)
        storeSettings("ModbusRS485", false,
                      {{"InterfaceID", "6"}, {"Baudrate", "38400"}, {"DontShow", row.storedDontShow}});
    else
        storeSettings("ModbusRS485", false, {{"InterfaceID", "6"}, {"Baudrate", "38400"}});
    auto bus = makeInterface("ModbusRS485");
    ASSERT_NE(bus, nullptr);
    bus->setForceShowDialog(row.forceShow);
    // Called only for rows that ask for it; the others keep the interface's initial state instead
    // of setting 0.
    if (row.dialogToldNotToShow) bus->setDontShowDialog(1);
    ModalWatch watch(row.button);
    EXPECT_EQ(bus->initialize(kDrive), row.result);
    EXPECT_EQ(watch.shown, row.shown ? 1 : 0);
}

// The two rows that expect no dialog press Cancel. Should one come after all, it shows in the
// count and also turns the expected S_OK into a refusal. The force row sets both reasons for
// staying away and still expects the dialog.
INSTANTIATE_TEST_SUITE_P(Rules, ConnectWithDialog,
                         ::testing::Values(ConnectRow{"NothingStoredShowsItOk", nullptr, 0, 0, ctl::kOk, true, S_OK},
                                           ConnectRow{"StoredShowShowsIt", "0", 0, 0, ctl::kOk, true, S_OK},
                                           ConnectRow{"CancelRefusesTheConnect", "0", 0, 0, ctl::kCancel, true,
                                                      static_cast<HRESULT>(0x80040403)},
                                           ConnectRow{"StoredDontShowSkipsIt", "1", 0, 0, ctl::kCancel, false, S_OK},
                                           ConnectRow{"ForceShowsItDespiteDontShow", "1", 1, 1, ctl::kOk, true, S_OK},
                                           ConnectRow{"TheDialogToldNotToShowStaysAway", "0", 0, 1, ctl::kCancel, false,
                                                      S_OK}),
                         qoma::test::RowName());

// GetParam must not be called here: a TEST_F on this fixture runs without a row.
TEST_F(ConnectWithDialog, OffTheQtThreadTheDialogIsNotShown)
{
    // With "0" stored the dialog is wanted, so the calling thread is what makes this connect fail.
    storeSettings("ModbusRS485", false, {{"InterfaceID", "6"}, {"Baudrate", "38400"}, {"DontShow", "0"}});
    auto bus = makeInterface("ModbusRS485");
    ASSERT_NE(bus, nullptr);
    HRESULT result = S_OK;
    std::thread client([&] { result = bus->initialize(kDrive); });
    // The join runs no event loop, so a connect that waited for the Qt thread to show something
    // would hang here. After the join the result can be read without a lock.
    client.join();
    EXPECT_EQ(result, static_cast<HRESULT>(0x8004040A));
}

// The cursor the application shows over its windows: the override's shape,
// none for the windows' own.
std::optional<Qt::CursorShape> cursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

// A connection dialog that answers as told and notes the cursor shown when
// initialize marks it displayed (its step after the wait cursor's).
class CursorNotingDialog : public ConnectionDialog {
public:
    // Keeps references to the target and the list, so both must outlive the dialog.
    CursorNotingDialog(ConnectionDialogTarget& target, int answer, int32_t selectedInterface,
                       std::vector<std::optional<Qt::CursorShape>>& seen)
        : target_(target), answer_(answer), selectedInterface_(selectedInterface), seen_(seen)
    {}
    int displayDialog(int, int) override
    {
        // OK changes a single field in a copy of the target's data and writes the whole record
        // back, as a user's choice would. Any other answer leaves the target untouched.
        if (answer_ == kOk) {
            ConnectionDialogData data = target_.connectionDialogData();
            data.selectedInterface = selectedInterface_;
            target_.applyConnectionDialogData(data);
        }
        return answer_;
    }
    void setDontShowDialog(int) override {}
    void setDisplayedFirstTime(int) override { seen_.push_back(cursorShown()); }

private:
    ConnectionDialogTarget& target_;
    int answer_;
    int32_t selectedInterface_;
    std::vector<std::optional<Qt::CursorShape>>& seen_;
};

// Those dialogs, with the wait cursor of the component's Qt dialogs.
class CursorNotingDialogs : public DialogFactory {
public:
    std::unique_ptr<ConnectionDialog> createConnectionDialog(ConnectionDialogTarget& target, const WString&,
                                                             bool) override
    {
        // The answer and the interface are read when the dialog is created, so a test sets them
        // before it connects.
        return std::make_unique<CursorNotingDialog>(target, answer, selectedInterface, seen);
    }
    int showSelectProtocolDialog(const WString&, const std::vector<WString>&, WString&) override
    {
        // This and the two functions below play no part in a connect and answer as cancelled or
        // failed.
        return ConnectionDialog::kCancel;
    }
    int showRangeDialog(NetworkScanTarget&, WString&) override { return ConnectionDialog::kCancel; }
    int32_t runScanWithProgressDialog(NetworkScanTarget&) override { return E_FAIL; }
    // Passed on to the real Qt factory, so the cursor being noted is the one the component itself
    // sets.
    std::unique_ptr<WaitCursorHold> holdWaitCursor() override { return qt->holdWaitCursor(); }

    std::shared_ptr<QtDialogFactory> qt = qtFactory();
    int answer = ConnectionDialog::kOk;
    int32_t selectedInterface = 0;
    // Dialog, bus and protocol all append to this one list, which keeps their notes in the order
    // of the connect's steps.
    std::vector<std::optional<Qt::CursorShape>> seen;
};

// The model's protocol double, noting the cursor shown when the connect
// opens the port and when it asks the drive who it is.
class CursorNotingProtocol : public FakeProtocol {
public:
    explicit CursorNotingProtocol(std::vector<std::optional<Qt::CursorShape>>& seen) : seen_(seen) {}
    int32_t openInterface(int32_t address) override
    {
        // Noted before the call is passed on, so an opening that fails leaves its entry too.
        seen_.push_back(cursorShown());
        return FakeProtocol::openInterface(address);
    }
    int32_t readIdentification(int32_t address, WString& vendor, WString& product, WString& version, WString& motor,
                               WString& serial) override
    {
        seen_.push_back(cursorShown());
        return FakeProtocol::readIdentification(address, vendor, product, version, motor, serial);
    }

private:
    std::vector<std::optional<Qt::CursorShape>>& seen_;
};

// The model's test bus over that protocol, noting the cursor shown when
// initialize hands it its settings, initialize's last step.
class CursorNotingBus : public TestInterface {
public:
    CursorNotingBus(int hardware, std::vector<std::optional<Qt::CursorShape>>& seen)
        : TestInterface(std::make_shared<CursorNotingProtocol>(seen), hardware), seen_(seen)
    {}
    void setHardwareParameters() override
    {
        // The base does its work first; the note therefore shows the cursor still in place at the
        // end of this step.
        TestInterface::setHardwareParameters();
        seen_.push_back(cursorShown());
    }

private:
    std::vector<std::optional<Qt::CursorShape>>& seen_;
};

// One connect with its circumstances, the result it must return and the cursors noted on the way.
// The length of the list also tells how far the connect came.
struct CursorRow {
    const char* name;
    int answer;                // the dialog's
    int32_t selectedInterface; // chosen in the dialog
    int hardware;              // ports the bus finds
    int32_t opens;             // the port's open result
    bool answers;              // the drive tells who it is
    HRESULT result;
    std::vector<std::optional<Qt::CursorShape>> seen; // inside the connect, in its order
};

class WaitCursorOfInitialize : public ModelTest, public ::testing::WithParamInterface<CursorRow> {};

// Past the connection dialog the connect runs under the wait cursor, through
// the port's opening and the drive's identification, and gives it back when
// it returns, failed or not; a cancelled dialog sets none.
TEST_P(WaitCursorOfInitialize, ShowsTheWaitCursorThroughTheConnectAndGivesItBack)
{
    const CursorRow& row = GetParam();
    // Declared before the bus and the object, so the list they refer to is still there when they
    // are destroyed.
    auto dialogs = std::make_shared<CursorNotingDialogs>();
    dialogs->answer = row.answer;
    dialogs->selectedInterface = row.selectedInterface;
    manager().setDialogFactory(dialogs);
    auto bus = std::make_unique<CursorNotingBus>(row.hardware, dialogs->seen);
    // The fake is set up while the test still owns the bus; after the move below this pointer is
    // empty.
    bus->fake->openResult = row.opens;
    // Silences id 3, the one the connect below asks for.
    if (!row.answers) bus->fake->silence(3);
    qoma::com::ComPtr<qoma::com::ComObject<CFieldbusInterface>> object;
    ASSERT_EQ(qoma::com::ComObject<CFieldbusInterface>::create(object), S_OK);
    object->setFieldbusInterface(std::move(bus));
    // The override cursor belongs to the whole application, so one left by an earlier row would
    // falsify this one. For that reason the loop at the end removes whatever a failed row leaves
    // behind.
    ASSERT_EQ(cursorShown(), std::nullopt);
    // Held beyond the checks below, so the cursor must come back when the connect returns and not
    // only when the device is released.
    qoma::com::ComPtr<IFieldbusDevice> device;
    EXPECT_EQ(object->connectDeviceWithId(3, device.put()), row.result);
    EXPECT_EQ(dialogs->seen, row.seen);
    EXPECT_EQ(cursorShown(), std::nullopt) << "the wait cursor was not given back";
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Typed as optionals, so that the rows' lists can mix a shape with "no override".
constexpr std::optional<Qt::CursorShape> kWait = Qt::WaitCursor;
constexpr std::optional<Qt::CursorShape> kOwn = std::nullopt;

const HRESULT kNoIdentification = static_cast<HRESULT>(0x80040402);
const HRESULT kNotOpened = static_cast<HRESULT>(0x80040404);
const HRESULT kNoPortSelected = static_cast<HRESULT>(0x80040405);
const HRESULT kCancelled = static_cast<HRESULT>(0x80040403);

// A full connect leaves four notes: dialog marked displayed, settings handed over, port opened,
// drive identified. A port that does not open ends it after three, a missing port after the first.
// A cancelled dialog is marked displayed as well, but under the windows' own cursor.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaitCursorOfInitialize,
    ::testing::Values(
        CursorRow{"Connected", ConnectionDialog::kOk, 1, 2, 1, true, S_OK, {kWait, kWait, kWait, kWait}},
        CursorRow{
            "NoAnswerFails", ConnectionDialog::kOk, 1, 2, 1, false, kNoIdentification, {kWait, kWait, kWait, kWait}},
        CursorRow{"PortNotOpenedFails", ConnectionDialog::kOk, 1, 2, 0, true, kNotOpened, {kWait, kWait, kWait}},
        CursorRow{"NoPortSelectedFails", ConnectionDialog::kOk, -1, 2, 1, true, kNoPortSelected, {kWait}},
        CursorRow{"NoPortToApplyFails", ConnectionDialog::kOk, 0, 0, 1, true, E_FAIL, {kWait}},
        CursorRow{"CancelledSetsNone", ConnectionDialog::kCancel, 0, 2, 1, true, kCancelled, {kOwn}}),
    qoma::test::RowName());

// Runs scans on a bus whose protocol answers for chosen ids only, with the real Qt factory
// providing the progress dialog.
class ScanUnderTheProgressDialog : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        manager().setDialogFactory(qtFactory());
    }
    // Takes the ids that answer and the range as text, such as "1-3" for the ids 1, 2 and 3.
    std::unique_ptr<ScanBus> makeBus(std::set<int32_t> answering, const char* range)
    {
        auto bus = std::make_unique<ScanBus>(std::make_shared<ScanProtocol>(std::move(answering)));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in
        // a function that returns the bus.
        EXPECT_EQ(bus->setScanRange(WString(range)), S_OK);
        bus->setComWindow(window.window.handle());
        return bus;
    }
    // As a fixture member the window outlives the bus each test creates, which is given its
    // handle.
    ScanWindow window;
};

TEST_F(ScanUnderTheProgressDialog, TheDialogClosesByItselfAfterTheScan)
{
    auto bus = makeBus({2}, "1-3");
    // Returns only when the dialog has closed, and nothing here clicks it: a dialog that stayed
    // open would hang the test.
    EXPECT_EQ(bus->startNetworkScanWithDialog(), S_OK);
    EXPECT_FALSE(bus->isNetworkScanRunning());
    // The scan's steps reach the list when the window's messages are pumped, so they are compared
    // after this.
    ASSERT_TRUE(window.pumpUntilFinished());
    // Each step is an id and whether it answered: of 1 to 3 only id 2 does.
    EXPECT_EQ(window.steps, (Steps{{1, false}, {2, true}, {3, false}}));
    EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
}

TEST_F(ScanUnderTheProgressDialog, CancelStopsTheScanAndKeepsWhatWasFound)
{
    auto bus = makeBus({2}, "1-5");
    bus->scanProtocol->holdId = 3; // held until the Cancel asks the stop
    // Set up before the scan starts, since the start call blocks until the dialog is closed.
    whenModal([&](QWidget& modal) {
        // The scan may not exist yet when the dialog's loop begins. The wait keeps processing
        // events, so the dialog goes on working meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([] { return processScan() != nullptr; }, kWaitMs));
        // Gives the protocol the running scan, through which the worker held at id 3 can notice
        // the stop.
        bus->scanProtocol->processScan = processScan();
        auto* bar = controlOf<QProgressBar>(modal, ctl::kScanProgressBar);
        // Two of the five ids are done, and 2 / 5 is 40 percent.
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == 40; }, kWaitMs));
        // Cancel while the worker is at id 3, so the steps end there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bus->scanProtocol->holding.load(); }, kWaitMs));
        EXPECT_EQ(controlOf<QLabel>(modal, ctl::kScanStepText)->text(), "TestBus ID 2 found");
        EXPECT_FALSE(saveArtefact(modal, QStringLiteral("model_scan_progress")).isEmpty());
        click(modal, ctl::kCancel);
    });
    // The same code a connect returns when its dialog is cancelled.
    EXPECT_EQ(bus->startNetworkScanWithDialog(), static_cast<HRESULT>(0x80040403));
    EXPECT_FALSE(bus->isNetworkScanRunning());
    ASSERT_TRUE(window.pumpUntilFinished());
    // Id 3 was already under way at the Cancel and still reports its step, without a find; 4 and 5
    // must not appear.
    EXPECT_EQ(window.steps, (Steps{{1, false}, {2, true}, {3, false}})) << "the scan went on after Cancel";
    // Cancelling does not discard the results: id 2, found before it, can still be taken.
    EXPECT_EQ(idsOf(bus->takeScannedDevices()), std::vector<int32_t>{2});
}

TEST_F(ScanUnderTheProgressDialog, OffTheQtThreadNoDialogAndNoScan)
{
    auto bus = makeBus({2}, "1-3");
    HRESULT result = S_OK;
    // As with the connect, the Qt thread only waits in join, so the call has to refuse by itself.
    std::thread client([&] { result = bus->startNetworkScanWithDialog(); });
    client.join();
    EXPECT_EQ(result, static_cast<HRESULT>(0x8004040D));
    // The refusal must also leave no scan object behind.
    EXPECT_EQ(processScan(), nullptr);
}

} // namespace
} // namespace modeltest

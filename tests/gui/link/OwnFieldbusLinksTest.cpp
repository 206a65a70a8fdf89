// The program's own CANopen and PROFIBUS-DP links end to end: the connection
// dialogs' logic connects through the stand-in vendor libraries (loaded from
// the program folder as the program loads them) to a simulated drive on the
// vendor bus, receives every parameter, writes one and disconnects; and what
// goes wrong on the way.
#include "AnswerTaps.h"
#include "OwnFieldbusFixture.h"
#include "core/ValueConversions.h"
#include "link/CanLightLibrary.h"
#include "link/ConnectSteps.h"
#include "link/DpLibrary.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/simvendor/StandInHooks.h"

#include <QCoreApplication>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace qoma::guitest {
namespace {

using namespace qoma::gui;

const QString kProgramDir = QStringLiteral(QOMA_PROGRAM_DIR);

// A stand-in's test hook, from the same library the link binds.
template <typename Function>
Function hook(const char* library, const char* name)
{
    void* handle = ::dlopen((kProgramDir + u'/' + QString::fromLatin1(library)).toUtf8().constData(), RTLD_NOW);
    EXPECT_NE(handle, nullptr) << library;
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

std::string takeLog(const char* library, const char* name)
{
    const auto log = hook<size_t (*)(char*, size_t)>(library, name);
    std::string text(log(nullptr, 0) + 1, '\0');
    log(text.data(), text.size());
    return text.c_str();
}

QString missingName(int)
{
    return QStringLiteral("pcan_absent.dll");
}

class CanLinkTest : public OwnFieldbusFixture {
protected:
    CanLinkTest() : library(kProgramDir), can(test.state, library), logic(test.state, can, library, steps)
    {
        hook<QomaSimPcanLightResetFn>("libpcan_usb.so", "qomasim_pcanlight_reset")();
        hook<QomaSimPcanLightResetFn>("libpcan_dng.so", "qomasim_pcanlight_reset")();
        link.setOwnLink(connectionkind::kCan, &can);
        logic.Form_Load();
        logic.unload = [this] { ++unloads; };
    }

    BoundCanLightLibrary library;
    Schicht4can can;
    VerbindCanLogic logic;
    int unloads = 0;
};

TEST_F(CanLinkTest, ConnectReceivesWritesGuardsAndDisconnects)
{
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan) << test.messages.shown.size();
    EXPECT_TRUE(test.state.gSetupComplete);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_GE(list.countAll(), 300);
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
    EXPECT_EQ(window.status, QStringLiteral("Connected: CAN Adresse=127 Baudrate=125kBit/s"));
    // Guarding at half the guard time, and the connection test at the same pace.
    EXPECT_EQ(drive.value(0x100C, 0), 2500u);
    EXPECT_EQ(drive.value(0x100D, 0), 2u);
    EXPECT_EQ(window.testConectTimer.interval(), 2500);
    EXPECT_TRUE(window.testConectTimer.isActive());
    // The program-wide flag Operating modes asks.
    EXPECT_TRUE(test.state.gNodeGuarding);

    writeOne("GEAR_NUMERATOR", 38, 3);
    logic.DoDummyRead();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);

    logic.verbindungTrennenCAN(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(drive.value(0x100D, 0), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(test.state.gNodeGuarding);
    EXPECT_TRUE(shown(QStringLiteral("Connection will be broken")));
    EXPECT_EQ(unloads, 1);
}

TEST_F(CanLinkTest, DriveThatStopsAnsweringEndsTheLinkAsLost)
{
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    can.timeoutMilliseconds = 200;
    sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive.setFaults(faults);
    drive.clearAccessLog();

    // Should the link's own bound be lost, the test still ends: the watchdog
    // closes the link, which ends the wait, and fails the test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the SDO wait did not end by its own time-out";
        logic.verbindungTrennenCAN(true);
    });
    watchdog.start(5000);
    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    watchdog.stop();
    EXPECT_TRUE(shown(QStringLiteral("CAN SDO timeout after 0 seconds")) || shown(QStringLiteral("CAN SDO timeout")));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    // Lost: nothing more was written to the drive.
    for (const auto& access : drive.accessLog()) EXPECT_NE(access.kind, sim::AccessKind::Write);
}

// Passes every frame on, but an SDO answer names the next subindex.
class ForeignAnswers : public PassingCanLibrary {
public:
    using PassingCanLibrary::PassingCanLibrary;
    quint32 CAN_Read(int h, PcanLightMsg& m) override
    {
        const quint32 status = real_.CAN_Read(h, m);
        if (status == 0 && foreign && (m.id & 0x780) == 0x580) ++m.data[3];
        return status;
    }
    bool foreign = false;
};

TEST_F(CanLinkTest, AnswerForAnotherObjectFailsTheAccessAndKeepsTheLink)
{
    ForeignAnswers foreign(library);
    Schicht4can canOverForeign(test.state, foreign);
    canOverForeign.verbindungTrennenCAN = [&](bool lost) { logic.verbindungTrennenCAN(lost); };
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    canOverForeign.gCanNodeId = can.gCanNodeId;
    link.setOwnLink(connectionkind::kCan, &canOverForeign);
    foreign.foreign = true;

    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    ASSERT_FALSE(window.errors.isEmpty());
    EXPECT_TRUE(window.errors.last().contains(QStringLiteral("CAN SDO answer for another object: 0x3001 sub 2")))
        << window.errors.last().toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    foreign.foreign = false;
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
}

// An SDO transfer waits for its answer polling the adapter in a tight loop:
// no window event runs meanwhile, so a timer that comes due while it waits
// (a status poll's, a panel's) runs after it, on a free link.
TEST_F(CanLinkTest, NoWindowEventRunsWhileATransferWaits)
{
    QObject scope; // the timers of this test end with it
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    sim::FaultSwitches faults;
    faults.lateAnswer = std::chrono::milliseconds(50);
    drive.setFaults(faults);

    bool ranInside = false;
    bool done = false;
    QString later = QStringLiteral("not run");
    QTimer::singleShot(0, &scope, [&] {
        ranInside = !done;
        later = link.readObject(28, 2, QString());
    });
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    done = true;
    EXPECT_EQ(later, QStringLiteral("not run"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranInside);
    EXPECT_FALSE(later.isEmpty()) << "the read after the transfer found the link free";
    EXPECT_FALSE(link.lastAccessRefused());
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
}

// The connection test's node-guard read waits as a transfer does: no
// window event runs meanwhile, so a poll that comes due runs after it. An
// answered access, and one the drive leaves unanswered, are no refusals.
TEST_F(CanLinkTest, NodeGuardReadLetsNoWindowEventRunWhileItWaits)
{
    QObject scope; // the timers of this test end with it
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    sim::FaultSwitches faults;
    faults.lateAnswer = std::chrono::milliseconds(50);
    drive.setFaults(faults);

    bool done = false;
    bool ranInside = false;
    QTimer::singleShot(0, &scope, [&] { ranInside = !done; });
    EXPECT_FALSE(can.readNodeGuardState().isEmpty());
    done = true;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranInside);
    EXPECT_FALSE(test.state.gCommBusy);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);

    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    EXPECT_FALSE(link.lastAccessRefused());
    faults.noAnswer = true;
    drive.setFaults(faults);
    can.timeoutMilliseconds = 100;
    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    EXPECT_FALSE(link.lastAccessRefused());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

// The bus-light warning (status 4) is read again within a transfer's round,
// three reads at most: two warnings in a row still read the answer, three
// are an adapter error that ends the link. The guard poll reads once a
// round: one warning is its error (reported; the caller ends the link).
// (The first warning of each row goes to the queue's emptying before the request.)
TEST_F(CanLinkTest, TheBusLightWarningIsReadAgainThreeTimesInATransferAndNotInTheGuardPoll)
{
    const auto fail = hook<QomaSimPcanLightFailFn>("libpcan_usb.so", "qomasim_pcanlight_fail");
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    forgetReports();

    fail("CAN_Read", PCANLIGHT_BUSLIGHT, 3);
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    EXPECT_FALSE(reported(QStringLiteral("Error during CAN_Read")));

    fail("CAN_Read", PCANLIGHT_BUSLIGHT, 2);
    EXPECT_TRUE(can.readNodeGuardState().isEmpty());
    EXPECT_TRUE(reported(QStringLiteral("Error during CAN_Read")));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);

    forgetReports();
    fail("CAN_Read", PCANLIGHT_BUSLIGHT, 4);
    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    EXPECT_TRUE(reported(QStringLiteral("Error during CAN_Read")));
    EXPECT_TRUE(reported(QStringLiteral("BUSLIGHT: Buserror: a errorcounter reached his limit")));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
}

// A write reads its object first and sends the size that read reported,
// not the size of whatever was read before: a 32-bit object after a 16-bit
// read keeps its high word.
TEST_F(CanLinkTest, WriteSendsTheSizeItsOwnReadReported)
{
    logic.ConnectCANButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    EXPECT_EQ(link.readObject(1, 10, QString()), QStringLiteral("00000003"));
    EXPECT_EQ(link.writeObject(50, 11, QStringLiteral("12345678")), QStringLiteral("00BC614E"));
    EXPECT_EQ(drive.value(50, 11), 12345678u);
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
}

TEST_F(CanLinkTest, MissingLibraryIsAMessageAtConnect)
{
    BoundCanLightLibrary absent(QString(), &missingName);
    Schicht4can canWithout(test.state, absent);
    VerbindCanLogic without(test.state, canWithout, absent, steps);
    without.Form_Load();
    without.ConnectCANButton_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(shown(QStringLiteral("libpcan_absent.so cannot be loaded")));
}

TEST_F(CanLinkTest, RefusedInputStopsBeforeTheAdapterIsTouched)
{
    struct Case {
        const char* hardware;
        const char* node;
        const char* ioAddress;
        const char* irq;
        const char* message;
    };
    const char* const ioAddressRefused = "The IO address must be a hexadecimal number from 1 to FFFF";
    const Case cases[] = {
        {"USB", "0", "0378", "7", "The CAN address must be a whole number from 1 to 127"},
        {"USB", "128", "0378", "7", "The CAN address must be a whole number from 1 to 127"},
        {"PCI", "12.5", "0378", "7", "The CAN address must be a whole number from 1 to 127"},
        {"USB", "node", "0378", "7", "The CAN address must be a whole number from 1 to 127"},
        {"LPT1", "127", "0378", "32768", "The IRQ must be a whole number from -32768 to 32767"},
        {"LPT1 EPP", "127", "0378", "70000", "The IRQ must be a whole number from -32768 to 32767"},
        {"LPT1", "127", "0378", "7.5", "The IRQ must be a whole number from -32768 to 32767"},
        {"LPT1", "127", "0378", "irq", "The IRQ must be a whole number from -32768 to 32767"},
        {"LPT1", "127", "0", "7", ioAddressRefused},
        {"LPT1 EPP", "127", "0000", "7", ioAddressRefused},
        {"LPT1", "127", "10000", "7", ioAddressRefused},
        {"LPT1", "127", "378h", "7", ioAddressRefused},
        {"LPT1", "127", "", "7", ioAddressRefused},
        {"COM1", "127", "0378", "7", "Invalid hardware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hardware) + " " + c.node + " " + c.ioAddress + " " + c.irq);
        test.messages.shown.clear();
        logic.HardwareCombo_Click(QString::fromLatin1(c.hardware));
        logic.setAddress(QString::fromLatin1(c.node));
        logic.setIoAddress(QString::fromLatin1(c.ioAddress));
        logic.setIrq(QString::fromLatin1(c.irq));
        logic.ConnectCANButton_Click();
        EXPECT_TRUE(shown(QString::fromLatin1(c.message)));
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(takeLog("libpcan_usb.so", "qomasim_pcanlight_call_log").find("CAN_Init"), std::string::npos);
        EXPECT_EQ(takeLog("libpcan_dng.so", "qomasim_pcanlight_call_log").find("CAN_Init"), std::string::npos);
    }
    // The node guarding time passes the check of typed values as well: one
    // that is no time in seconds to the millisecond is named, nothing opens.
    logic.HardwareCombo_Click(QStringLiteral("USB"));
    logic.setAddress(QStringLiteral("1"));
    for (const char* guard : {"abc", "", "1.2345", "-1", "5s"}) {
        SCOPED_TRACE(guard);
        test.messages.shown.clear();
        logic.setNodeGuard(QString::fromLatin1(guard));
        logic.ConnectCANButton_Click();
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(guard).trimmed()));
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(takeLog("libpcan_usb.so", "qomasim_pcanlight_call_log").find("CAN_Init"), std::string::npos);
    }
}

TEST_F(CanLinkTest, DongleInitialisesWithTypePortAndInterrupt)
{
    logic.HardwareCombo_Click(QStringLiteral("LPT1 EPP"));
    EXPECT_TRUE(logic.state().hardwareFieldsVisible);
    logic.ConnectCANButton_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
    EXPECT_NE(takeLog("libpcan_dng.so", "qomasim_pcanlight_call_log").find("CAN_Init(0x031C,0,6,0x378,7)"),
              std::string::npos);
    logic.verbindungTrennenCAN(true);
}

TEST_F(CanLinkTest, ErrorReportNamesEverySetBit)
{
    const struct {
        quint32 code;
        const char* lines;
    } cases[] = {
        {0x0024, "\r\nBUSLIGHT: Buserror: a errorcounter reached his limit\r\nQRCVEMPTY: RcvQueue is empty"},
        {0x1C00, "\r\nILLHW: illegal hardware handle"},
        {0x0000, "\r\nUnknown CAN error code"},
    };
    for (const auto& c : cases) {
        test.messages.shown.clear();
        logic.showCanError(c.code, QStringLiteral("Head"));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Head") + QString::fromLatin1(c.lines));
        EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("Error"));
    }
}

TEST(CanBusIndex, DriveObjectsTravelShifted)
{
    EXPECT_EQ(Schicht4can::busIndex(1), 0x3001);
    EXPECT_EQ(Schicht4can::busIndex(0x0FFF), 0x3FFF);
    EXPECT_EQ(Schicht4can::busIndex(0x1000), 0x1000);
    EXPECT_EQ(Schicht4can::busIndex(8000), 8000 + 0x3000);
    EXPECT_EQ(Schicht4can::busIndex(8099), 8099 + 0x3000);
    EXPECT_EQ(Schicht4can::busIndex(8100), 8100);
}

// Passes every call on. On request the first input telegram after each
// parameter request comes without the object's echo, so the channel waits
// (and lets events run) at least once; and a word answer carries bytes in
// its unused high word, as a slave may leave them.
class TappedDpLibrary : public DpLibrary {
public:
    explicit TappedDpLibrary(DpLibrary& real) : real_(real) {}
    quint16 call(DpFunction function, dpn_interface& record) override
    {
        const bool request = function == DpFunction::OutSlv && record.user_data[0] != 0;
        if (request)
            requests.push_back(QStringLiteral("%1 %2.%3")
                                   .arg(record.user_data[0] == 0x10 ? QLatin1Char('R') : QLatin1Char('W'))
                                   .arg(record.user_data[2] << 8 | record.user_data[3])
                                   .arg(record.user_data[1]));
        if (function == DpFunction::OutSlv) {
            const bool zero = std::all_of(record.user_data, record.user_data + 20, [](quint8 b) { return b == 0; });
            telegrams.push_back(request ? requests.back() : zero ? QStringLiteral("clear") : QStringLiteral("?"));
        }
        const quint16 result = real_.call(function, record);
        if (request) pending_ = withholdEcho;
        if (function != DpFunction::InSlv) return result;
        if (pending_) {
            pending_ = false;
            record.user_data[1] = static_cast<quint8>(~record.user_data[1]);
        } else if (dirtyHighWord && record.user_data[0] == 0x10) {
            record.user_data[4] = 0xA5;
            record.user_data[5] = 0x5A;
        }
        return result;
    }
    bool withholdEcho = false;
    bool dirtyHighWord = false;
    // The parameter requests sent: "R 28.2" (read), "W 50.11" (write).
    QStringList requests;
    // Every output telegram: a request as above, or "clear" for the all-zero one.
    QStringList telegrams;

private:
    DpLibrary& real_;
    bool pending_ = false;
};

class DpLinkTest : public OwnFieldbusFixture {
protected:
    DpLinkTest()
        : library(kProgramDir), tap(library), channel(test.state, tap), logic(test.state, channel, link, steps)
    {
        hook<QomaSimDplibResetFn>("libdplib.so", "qomasim_dplib_reset")();
        link.setOwnLink(connectionkind::kProfibus, &channel);
        logic.Form_Load();
        logic.unload = [this] { ++unloads; };
    }

    BoundDpLibrary library;
    TappedDpLibrary tap;
    Schicht4pbdp channel;
    VerbindPbdpLogic logic;
    int unloads = 0;
};

TEST_F(DpLinkTest, ConnectReceivesWritesAndDisconnects)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    EXPECT_TRUE(logic.getInitState());
    EXPECT_TRUE(test.state.gSetupComplete);
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_GE(list.countAll(), 300);
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
    EXPECT_EQ(window.status, QStringLiteral("Connected: PBDP Slave Adr.:3"));
    EXPECT_FALSE(window.testConectTimer.isActive());

    writeOne("GEAR_NUMERATOR", 38, 3);
    EXPECT_EQ(channel.gPbdpLastKey, QStringLiteral("338"));

    logic.verbindungTrennenPBDP(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(channel.gPbdpLoggedOn);
    EXPECT_TRUE(shown(QStringLiteral("Connection will be broken")));
}

// The activity dots in the dialog's status label: a dot more every sixth
// transaction, and each connect starts them afresh.
TEST_F(DpLinkTest, EachConnectStartsTheActivityDotsAfresh)
{
    QStringList captions;
    logic.onChange = [this, &captions] {
        if (captions.isEmpty() || captions.last() != logic.state().statusLabel) captions << logic.state().statusLabel;
    };
    for (int connect = 1; connect <= 2; ++connect) {
        SCOPED_TRACE(connect);
        logic.Form_Load();
        captions.clear();
        logic.ConnectPBDPButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
        captions.removeAll(QString());
        ASSERT_GE(captions.size(), 3);
        EXPECT_EQ(captions.mid(0, 3), (QStringList{".", "..", "..."}));
        logic.verbindungTrennenPBDP(false);
    }
}

TEST_F(DpLinkTest, ErrorAnswerReportsItsNumberAndKeepsTheLink)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    EXPECT_TRUE(link.readObject(99, 99, QString()).isEmpty());
    ASSERT_FALSE(window.errors.isEmpty());
    EXPECT_TRUE(window.errors.last().contains(QStringLiteral("00000021"))) << window.errors.last().toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
}

// The echo wait and the clear poll poll the library without a pause: no
// window event runs meanwhile, so a timer that comes due while a transaction
// waits (a status poll's, the connection test's) runs after it, on a free link.
TEST_F(DpLinkTest, NoWindowEventRunsWhileATransactionWaits)
{
    QObject scope; // the timers of this test end with it
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    tap.withholdEcho = true;

    bool done = false;
    bool ranInside = false;
    QString later = QStringLiteral("not run");
    QTimer::singleShot(0, &scope, [&] {
        ranInside = !done;
        later = link.readObject(28, 2, QString());
        logic.DoDummyRead();
    });
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    done = true;
    EXPECT_EQ(later, QStringLiteral("not run"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranInside);
    EXPECT_FALSE(later.isEmpty()) << "the read after the transaction found the link free";
    EXPECT_FALSE(link.lastAccessRefused());
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    EXPECT_FALSE(shown(QStringLiteral("Connection will be broken")));
}

// Before the master's start-up has ended (the connect's own writes), a write
// clears the channel before the read it begins with; after it, the read's
// own clear is the first telegram.
TEST_F(DpLinkTest, AWriteWhileTheMastersStartUpRunsClearsTheChannelFirst)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    const QStringList written = {QStringLiteral("clear"), QStringLiteral("R 50.11"), QStringLiteral("clear"),
                                 QStringLiteral("R 1.1"), QStringLiteral("clear"),   QStringLiteral("W 50.11")};
    struct Case {
        bool startUpEnded;
        QStringList telegrams;
    };
    for (const Case& c : {Case{false, QStringList{QStringLiteral("clear")} + written}, Case{true, written}}) {
        logic.InitEnd = c.startUpEnded;
        tap.telegrams.clear();
        EXPECT_EQ(link.writeObject(50, 11, QStringLiteral("12345678")), QStringLiteral("00BC614E"));
        EXPECT_EQ(tap.telegrams, c.telegrams) << c.startUpEnded << ": " << tap.telegrams.join(u' ').toStdString();
    }
    EXPECT_EQ(drive.value(50, 11), 12345678u);
}

TEST_F(DpLinkTest, WordAnswerIsItsLowWordAndWritesSendTheObjectsSize)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    tap.dirtyHighWord = true;
    // A word answer is the low word, whatever the slave left above it.
    EXPECT_EQ(link.readObject(1, 10, QString()), QStringLiteral("00000003"));
    // The 32-bit object after that 16-bit read is read again and written as a double word.
    EXPECT_EQ(link.writeObject(50, 11, QStringLiteral("12345678")), QStringLiteral("00BC614E"));
    EXPECT_EQ(drive.value(50, 11), 12345678u);
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
}

TEST_F(DpLinkTest, RequestForTheObjectLastAnsweredIsSeparatedByAnotherRead)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    const QString gear = link.readObject(38, 3, QString());
    tap.requests.clear();

    EXPECT_EQ(link.readObject(38, 3, QString()), gear);
    EXPECT_EQ(link.readObject(1, 10, QString()), QStringLiteral("00000003"));
    EXPECT_FALSE(link.writeObject(50, 11, QStringLiteral("12345678")).isEmpty());
    EXPECT_FALSE(link.writeObject(50, 11, QStringLiteral("87654321")).isEmpty());
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));

    // A write reads its object first, then separates its request from that read.
    const QStringList expected = {QStringLiteral("R 1.1"),   QStringLiteral("R 38.3"), QStringLiteral("R 1.10"),
                                  QStringLiteral("R 50.11"), QStringLiteral("R 1.1"),  QStringLiteral("W 50.11"),
                                  QStringLiteral("R 50.11"), QStringLiteral("R 1.1"),  QStringLiteral("W 50.11"),
                                  QStringLiteral("R 1.1"),   QStringLiteral("R 1.1"),  QStringLiteral("R 1.1")};
    EXPECT_EQ(tap.requests, expected) << tap.requests.join(u' ').toStdString();
    EXPECT_EQ(drive.value(50, 11), 87654321u);
    EXPECT_TRUE(window.errors.isEmpty()) << window.errors.join(u'\n').toStdString();
}

TEST_F(DpLinkTest, DriveThatStopsAnsweringEndsTheLinkAsLost)
{
    logic.ConnectPBDPButton_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    hook<QomaSimDplibCycleWaitFn>("libdplib.so", "qomasim_dplib_cycle_wait")(100);
    sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive.setFaults(faults);
    drive.clearAccessLog();

    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("DP Slave is not in the productive phase")));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(channel.gPbdpLoggedOn);
    for (const auto& access : drive.accessLog()) EXPECT_NE(access.kind, sim::AccessKind::Write);
}

TEST_F(DpLinkTest, MissingLibraryIsAMessageAtConnect)
{
    BoundDpLibrary absent(QString(), QStringLiteral("dplib_absent.dll"));
    Schicht4pbdp channelWithout(test.state, absent);
    VerbindPbdpLogic without(test.state, channelWithout, link, steps);
    without.Form_Load();
    without.ConnectPBDPButton_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(shown(QStringLiteral("Driver for CP-5511 Profibus-DP card is not installed\n")));
    EXPECT_TRUE(shown(QStringLiteral("libdplib_absent.so cannot be loaded")));
}

TEST_F(DpLinkTest, RefusedAddressesStopBeforeTheLibrary)
{
    const struct {
        const char* card;
        const char* station;
        const char* message;
    } cases[] = {
        {"1", "126", "The slave address must be a whole number from 0 to 125"},
        {"1", "-1", "The slave address must be a whole number from 0 to 125"},
        {"1", "3a", "The slave address must be a whole number from 0 to 125"},
        {"256", "3", "The CP number must be a whole number from 0 to 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        test.messages.shown.clear();
        logic.setCpNumber(QString::fromLatin1(c.card));
        logic.setSlaveAddress(QString::fromLatin1(c.station));
        logic.ConnectPBDPButton_Click();
        EXPECT_TRUE(shown(QString::fromLatin1(c.message)));
        EXPECT_EQ(takeLog("libdplib.so", "qomasim_dplib_call_log"), "");
    }
}

TEST_F(DpLinkTest, FailedSlaveStateStopsTheConnect)
{
    hook<QomaSimDplibFailFn>("libdplib.so", "qomasim_dplib_fail")("dpn_set_slv_state", 0x8E, 1);
    logic.ConnectPBDPButton_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(shown(QStringLiteral("DPN_SLV_STATE_ERROR")));
    const std::string calls = takeLog("libdplib.so", "qomasim_dplib_call_log");
    EXPECT_EQ(calls.find("dpn_read_bus_par"), std::string::npos) << calls;
    // One disconnect, one message.
    int broken = 0;
    for (const auto& box : test.messages.shown) broken += box.text == QStringLiteral("Connection will be broken");
    EXPECT_EQ(broken, 1);
}

// A master that never takes the mode asked for is asked again, 3000 times
// at most (here fewer), with the delay loop after each attempt; then the
// message and the disconnect.
TEST_F(DpLinkTest, MasterThatNeverTakesTheModeIsGivenUpAfterItsAttempts)
{
    EXPECT_EQ(VerbindPbdpLogic::kMasterModeAttempts, 3000);
    EXPECT_EQ(logic.masterModeAttempts, VerbindPbdpLogic::kMasterModeAttempts);
    logic.masterModeAttempts = 7;
    hook<QomaSimDplibFailFn>("libdplib.so", "qomasim_dplib_fail")("dpn_set_mode", DPN_MODE_ERROR, -1);

    logic.ConnectPBDPButton_Click();
    EXPECT_TRUE(shown(QStringLiteral("Selected Master State ") + QString::number(VerbindPbdpLogic::kMasterStop) +
                      QStringLiteral(" can not be set")));
    const std::string calls = takeLog("libdplib.so", "qomasim_dplib_call_log");
    int attempts = 0;
    for (auto at = calls.find("dpn_set_mode"); at != std::string::npos; at = calls.find("dpn_set_mode", at + 1))
        ++attempts;
    EXPECT_EQ(attempts, 7) << calls;
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(shown(QStringLiteral("Connection will be broken")));
}

// The pause between the connect's polls (and after the factory reset's
// write) is passes of conversion work: it neither reads the clock nor lets
// a window event run.
TEST_F(DpLinkTest, DelayLoopLetsNoWindowEventRun)
{
    for (const qint32 passes : {100, 5}) {
        SCOPED_TRACE(passes);
        int clockReads = 0;
        Schicht4pbdp timedChannel(test.state, library, [&clockReads] { return qint64(++clockReads); });
        bool handled = false;
        QObject scope;
        QTimer::singleShot(0, &scope, [&handled] { handled = true; });
        timedChannel.delayLoop(passes);
        EXPECT_FALSE(handled) << "a window event ran during the delay";
        EXPECT_EQ(clockReads, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(handled);
    }
}

TEST_F(DpLinkTest, LogOnErrorKeepsTheDialogOpen)
{
    hook<QomaSimDplibSetCardsFn>("libdplib.so", "qomasim_dplib_set_cards")("2");
    logic.ConnectPBDPButton_Click();
    EXPECT_TRUE(shown(QStringLiteral(
        "Error logging on the DP application at the CP card\r\n\r\nDP Programming Interface Error: DPN_WRONG_BOARD_ERROR")));
    EXPECT_EQ(unloads, 0);
}

TEST(DpObjectKey, IsTheSubindexFollowedByTheIndex)
{
    EXPECT_EQ(Schicht4pbdp::objectKey(28, 2), QStringLiteral("228"));
    EXPECT_EQ(Schicht4pbdp::objectKey(1, 10), QStringLiteral("101"));
    EXPECT_EQ(Schicht4pbdp::objectKey(24, 10), QStringLiteral("1024"));
    EXPECT_EQ(Schicht4pbdp::objectKey(11, 1), Schicht4pbdp::objectKey(1, 11));
}

} // namespace
} // namespace qoma::guitest

// The program's own CANopen and PROFIBUS-DP links end to end: the connection
// dialogs' logic connects through the stand-in vendor libraries (loaded from
// the program folder as the program loads them) to a simulated drive on the
// vendor bus, receives every parameter, writes one and disconnects; and what
// goes wrong on the way.
#include "LinkFixture.h"
#include "core/ValueConversions.h"
#include "link/CanLightLibrary.h"
#include "link/ConnectSteps.h"
#include "link/DpLibrary.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/simvendor/StandInHooks.h"

#include <dlfcn.h>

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

// The drive on the vendor bus, with QOMA_SIM_SOCKET naming its socket for
// the libraries' links made meanwhile.
class OwnFieldbusFixture : public LinkFixture {
protected:
    OwnFieldbusFixture() : bus(drive), steps(test.state, link, list)
    {
        ::setenv("QOMA_SIM_SOCKET", bus.socketPath().c_str(), 1);
        test.state.gUseComponent = false;
        test.state.gMainForm = &window;
        installSample(kServoSample);
        EXPECT_TRUE(driveFromSampleFile(drive, kServoSample));
    }
    ~OwnFieldbusFixture() override { ::unsetenv("QOMA_SIM_SOCKET"); }

    bool shown(const QString& part) const
    {
        for (const auto& box : test.messages.shown)
            if (box.text.contains(part)) return true;
        return false;
    }

    // Receives a parameter and writes it back changed: the write takes the
    // size the read found.
    void writeOne(const char* name, std::uint16_t index, std::uint16_t subindex)
    {
        parameter& p = param(name);
        ASSERT_TRUE(p.receiveFromDevice());
        p.setValueAsString(QStringLiteral("-25"));
        ASSERT_TRUE(p.sendToDevice());
        EXPECT_EQ(drive.value(index, subindex), static_cast<std::uint32_t>(-25));
    }

    sim::VendorBusFrontEnd bus;
    ConnectSteps steps;
};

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

    writeOne("GEAR_NUMERATOR", 38, 3);
    logic.DoDummyRead();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);

    logic.verbindungTrennenCAN(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(drive.value(0x100D, 0), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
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

    EXPECT_TRUE(link.readObject(1, 1, QString()).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("CAN SDO timeout after 0 seconds")) || shown(QStringLiteral("CAN SDO timeout")));
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    // Lost: nothing more was written to the drive.
    for (const auto& access : drive.accessLog()) EXPECT_NE(access.kind, sim::AccessKind::Write);
}

// Passes every frame on, but an SDO answer names the next subindex.
class ForeignAnswers : public CanLightLibrary {
public:
    explicit ForeignAnswers(CanLightLibrary& real) : real_(real) {}
    quint32 CAN_Init(int h, quint16 t, int k, int type, quint32 port, quint16 irq) override
    {
        return real_.CAN_Init(h, t, k, type, port, irq);
    }
    quint32 CAN_Close(int h) override { return real_.CAN_Close(h); }
    quint32 CAN_Write(int h, PcanLightMsg& m) override { return real_.CAN_Write(h, m); }
    quint32 CAN_Read(int h, PcanLightMsg& m) override
    {
        const quint32 status = real_.CAN_Read(h, m);
        if (status == 0 && foreign && (m.id & 0x780) == 0x580) ++m.data[3];
        return status;
    }
    bool foreign = false;

private:
    CanLightLibrary& real_;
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
        const char* irq;
        const char* message;
    };
    const Case cases[] = {
        {"USB", "0", "7", "The CAN address must be a whole number from 1 to 127"},
        {"USB", "128", "7", "The CAN address must be a whole number from 1 to 127"},
        {"PCI", "12.5", "7", "The CAN address must be a whole number from 1 to 127"},
        {"USB", "node", "7", "The CAN address must be a whole number from 1 to 127"},
        {"LPT1", "127", "3", "The IRQ must be one of: 5, 7"},
        {"LPT1 EPP", "127", "70000", "The IRQ must be one of: 5, 7"},
        {"COM1", "127", "7", "Invalid hardware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hardware) + " " + c.node + " " + c.irq);
        test.messages.shown.clear();
        logic.HardwareCombo_Click(QString::fromLatin1(c.hardware));
        logic.setAddress(QString::fromLatin1(c.node));
        logic.setIrq(QString::fromLatin1(c.irq));
        logic.ConnectCANButton_Click();
        EXPECT_TRUE(shown(QString::fromLatin1(c.message)));
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_EQ(takeLog("libpcan_usb.so", "qomasim_pcanlight_call_log").find("CAN_Init"), std::string::npos);
        EXPECT_EQ(takeLog("libpcan_dng.so", "qomasim_pcanlight_call_log").find("CAN_Init"), std::string::npos);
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

class DpLinkTest : public OwnFieldbusFixture {
protected:
    DpLinkTest() : library(kProgramDir), channel(test.state, library), logic(test.state, channel, link, steps)
    {
        hook<QomaSimDplibResetFn>("libdplib.so", "qomasim_dplib_reset")();
        link.setOwnLink(connectionkind::kProfibus, &channel);
        logic.Form_Load();
        logic.unload = [this] { ++unloads; };
    }

    BoundDpLibrary library;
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
    EXPECT_EQ(channel.gPbdpLastKey, QStringLiteral("38.3"));

    logic.verbindungTrennenPBDP(false);
    EXPECT_EQ(drive.value(1, 10), 0u);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_FALSE(channel.gPbdpLoggedOn);
    EXPECT_TRUE(shown(QStringLiteral("Connection will be broken")));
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

TEST_F(DpLinkTest, LogOnErrorKeepsTheDialogOpen)
{
    hook<QomaSimDplibSetCardsFn>("libdplib.so", "qomasim_dplib_set_cards")("2");
    logic.ConnectPBDPButton_Click();
    EXPECT_TRUE(shown(QStringLiteral(
        "Error logging on the DP application at the CP card\r\n\r\nDP Programming Interface Error: DPN_WRONG_BOARD_ERROR")));
    EXPECT_EQ(unloads, 0);
}

TEST(DpObjectKey, KeysAreUnambiguous)
{
    EXPECT_NE(Schicht4pbdp::objectKey(11, 1), Schicht4pbdp::objectKey(1, 11));
    EXPECT_EQ(Schicht4pbdp::objectKey(24, 10), QStringLiteral("24.10"));
}

} // namespace
} // namespace qoma::guitest

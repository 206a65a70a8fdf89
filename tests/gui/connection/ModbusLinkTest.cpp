// The program's own Modbus link: registers of objects (the indirect pair for
// indexes of 128 and more, a refusal where the register number would
// overflow), the library's texts made into reports, the settings text's line
// modes, the drive's identification read by object id and length; and the
// real librtulink against the simulated drive on a pseudo-terminal.
#include "LibraryReadTotal.h"
#include "RtuLibraryDouble.h"
#include "core/GuiError.h"
#include "link/Modbus.h"
#include "link/ModbusIdentification.h"
#include "link/RtuLibrary.h"
#include "support/TestState.h"

#include "core/services/MainWindowServices.h"
#include "fixtures/RowNames.h"
#include "fixtures/StrayInput.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

class ModbusLinkTest : public ::testing::Test {
protected:
    ModbusLinkTest()
    {
        test.state.gModbusAddress = 1;
        test.state.gModbusAddrHex = QStringLiteral("01");
        drive.define(28, 2, {0xFFFFFFFFu, 4});
        drive.define(1, 10, {0, 4});
        drive.define(127, 127, {77, 4});
        drive.define(22, 10, {0, 4});
        drive.define(22, 11, {0, 4});
        drive.define(200, 3, {1234, 4});
    }

    TestState test;
    sim::DriveCore drive;
    RtuLibraryDouble library{&drive};
    Modbus modbus{test.state, library};
};

TEST_F(ModbusLinkTest, ObjectsBelowIndex128AreTwoRegistersAtTheirOwnNumber)
{
    struct Case {
        qint16 index, subindex;
        std::optional<quint16> first;
    };
    for (const Case& c : {Case{28, 2, 7172}, Case{1, 10, 276}, Case{127, 127, 32766}, Case{127, 128, std::nullopt},
                          Case{0, 0, 0}, Case{5, -1, std::nullopt}}) {
        EXPECT_EQ(Modbus::registerOf(c.index, c.subindex), c.first) << c.index << "." << c.subindex;
    }
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(library.calls.back(), (RtuLibraryDouble::Call{QStringLiteral("read"), 1, 7172}));
    EXPECT_EQ(modbus.writeModbusObject(1, 10, QStringLiteral("0x3")), QStringLiteral("00000003"));
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(modbus.writeModbusObject(1, 10, QStringLiteral("-2")), QStringLiteral("FFFFFFFE"));
    EXPECT_EQ(drive.value(1, 10), 0xFFFFFFFEu);
}

// Object 127.128 overflows the 16-bit register number: the access raises
// the overflow (which the object access turns into its failure) before the
// line is touched, and leaves the link free.
TEST_F(ModbusLinkTest, ASubindexBeyond127OverflowsWithoutTouchingTheLine)
{
    library.calls.clear();
    EXPECT_THROW(modbus.readModbusObject(127, 128), GuiError);
    EXPECT_THROW(modbus.writeModbusObject(127, 128, QStringLiteral("1")), GuiError);
    EXPECT_TRUE(library.calls.isEmpty());
    EXPECT_FALSE(modbus.readModbusObject(28, 2).isEmpty());
}

TEST_F(ModbusLinkTest, IndexesFrom128AreReachedThroughTheIndirectPair)
{
    library.calls.clear();
    EXPECT_EQ(modbus.readModbusObject(200, 3), QStringLiteral("000004D2"));
    ASSERT_EQ(library.calls.size(), 2);
    EXPECT_EQ(library.calls[0], (RtuLibraryDouble::Call{QStringLiteral("write"), 1, 5652, 3 * 65536 + 200}));
    EXPECT_EQ(library.calls[1], (RtuLibraryDouble::Call{QStringLiteral("read"), 1, 5654}));

    // The address write refused: the read says so in a box, the write in the status.
    library.failText = "ERRDLL: exception received";
    library.failDiagnostic = 0x0031;
    EXPECT_TRUE(modbus.readModbusObject(200, 3).isEmpty());
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehler bei Peekzugriff für Parameter mit Index >= 128"));
    EXPECT_TRUE(modbus.writeModbusObject(200, 3, QStringLiteral("5")).isEmpty());
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

TEST_F(ModbusLinkTest, LibraryTextsBecomeShortReportsAndANoAnswerSetsTheCommunicationError)
{
    struct Case {
        QByteArray text;
        quint16 diagnostic;
        QString errorString;
        QString shortened;
        bool noAnswer;
    };
    const QByteArray noResponse = "ERRDLL:got no response   65535";
    for (const Case& c : {Case{"E-TEXT", 0x1234, QStringLiteral("0x1234 E-TEXT"), QStringLiteral("1234"), false},
                          Case{noResponse, 0, QStringLiteral("0x0000 ERRDLL:got no response   65535"),
                               QStringLiteral(" ERRDLL:got no response   65535"), true},
                          Case{"", 0x1234, QString(), QString(), false}}) {
        EXPECT_EQ(Modbus::getErrorString(c.text, c.diagnostic), c.errorString);
        EXPECT_EQ(Modbus::shortened(c.errorString), c.shortened);
        if (c.text.isEmpty()) continue;
        library.failText = c.text;
        library.failDiagnostic = c.diagnostic;
        test.state.gCommError = !c.noAnswer;
        EXPECT_TRUE(modbus.readModbusObject(28, 2).isEmpty());
        EXPECT_EQ(test.state.gCommError, c.noAnswer) << c.text.constData();
    }
    library.failText.clear();
    EXPECT_FALSE(modbus.readModbusObject(28, 2).isEmpty());
    EXPECT_FALSE(test.state.gCommError);
}

TEST_F(ModbusLinkTest, TheSettingsTextChoosesTheLineModeAndAnUnknownFormatIsRefused)
{
    struct Case {
        const char* settings;
        int mode; // -1: refused before the library is called
    };
    for (const Case& c : {Case{"19200,E,8,1", 4}, Case{"9600,N,8,1", 0}, Case{"38400,N,8,2", 1},
                          Case{"19200,O,8,1", 6}, Case{"19200,N,7,2", -1}}) {
        library.calls.clear();
        test.messages.shown.clear();
        const bool opened = modbus.openModbusPort(3, QString::fromLatin1(c.settings));
        EXPECT_EQ(opened, c.mode >= 0) << c.settings;
        if (c.mode < 0) {
            EXPECT_TRUE(library.calls.isEmpty());
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text,
                      QStringLiteral("Datenformat wird bei Modbus nicht unterstützt: N,7,2"));
            continue;
        }
        ASSERT_EQ(library.calls.size(), 1);
        EXPECT_EQ(library.calls[0].slave, 3);           // the port
        EXPECT_EQ(library.calls[0].firstRegister, c.mode);
        EXPECT_EQ(library.calls[0].value, QString::fromLatin1(c.settings).section(u',', 0, 0).toUInt());
        EXPECT_EQ(library.errcodesFolder, test.state.programFolder);
    }
    library.openFailText = "ERRDLL:Cannot open port";
    EXPECT_FALSE(modbus.openModbusPort(3, QStringLiteral("19200,E,8,1")));
}

// "01 2B 0E 01 01 00 00 count" and the objects as id, length, text.
QByteArray identification(const QList<std::pair<int, QByteArray>>& objects)
{
    QByteArray bytes = QByteArray::fromHex("012B0E01010000");
    bytes.append(static_cast<char>(objects.size()));
    for (const auto& [id, text] : objects) {
        bytes.append(static_cast<char>(id));
        bytes.append(static_cast<char>(text.size()));
        bytes.append(text);
    }
    return bytes.toHex().toUpper();
}

TEST(ModbusIdentification, EachObjectIsReadByItsIdAndLength)
{
    const auto standard = parseIdentificationAnswer(
        identification({{0, "TARVELIN        "}, {1, "QMD-200         "}, {2, "V2.60     "}}));
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->vendorName, QStringLiteral("TARVELIN        "));
    EXPECT_EQ(standard->productCode, QStringLiteral("QMD-200         "));
    EXPECT_EQ(standard->majorMinorRevision, QStringLiteral("V2.60     "));

    // Other lengths and another order: fixed offsets would read garbage here.
    const auto shortTexts = parseIdentificationAnswer(identification({{2, "1.2"}, {0, "ACME"}, {1, "X1"}}));
    ASSERT_TRUE(shortTexts);
    EXPECT_EQ(shortTexts->vendorName, QStringLiteral("ACME"));
    EXPECT_EQ(shortTexts->productCode, QStringLiteral("X1"));
    EXPECT_EQ(shortTexts->majorMinorRevision, QStringLiteral("1.2"));

    QByteArray cut = identification({{0, "ACME"}, {1, "X1"}});
    cut.chop(2);
    // Function 43 with another MEI type (13, CANopen general reference) is no identification.
    QByteArray otherMei = identification({{0, "ACME"}, {1, "X1"}});
    otherMei.replace(2, 4, "2B0D");
    // Read device ID code 2 (regular identification) answers another request.
    QByteArray otherCode = identification({{0, "ACME"}, {1, "X1"}});
    otherCode.replace(6, 2, "02");
    for (const QByteArray& bad : {cut, otherMei, otherCode, QByteArray("01AB0B"), QByteArray("018B0B"),
                                  QByteArray("012B0E0"), QByteArray("ZZ2B0E01010000")})
        EXPECT_FALSE(parseIdentificationAnswer(bad)) << bad.constData();
    EXPECT_EQ(identificationRequest(QStringLiteral("F8")), QByteArray("F82B0E0100"));
}

TEST_F(ModbusLinkTest, IdentificationVersionAndGuardGoThroughTheLibrary)
{
    library.directAnswer = identification({{0, "ACME"}, {1, "X1"}, {2, "1.2"}});
    test.state.gModbusAddrHex = QStringLiteral("F8");
    const ModbusDeviceIdentification id = modbus.readDeviceIdentification();
    EXPECT_EQ(id.productCode, QStringLiteral("X1"));
    // Into an answer buffer of 116 characters.
    EXPECT_EQ(library.calls.back(), (RtuLibraryDouble::Call{QStringLiteral("direct:F82B0E0100"), 0, 0, 116}));
    library.directAnswer.clear();
    EXPECT_TRUE(modbus.readDeviceIdentification().vendorName.isEmpty());

    EXPECT_EQ(modbus.getLibraryVersion(), QStringLiteral("0001000708022008"));

    EXPECT_TRUE(modbus.guardStart(2000).isEmpty());
    EXPECT_EQ(library.calls.back(), (RtuLibraryDouble::Call{QStringLiteral("guardStart"), 1, 5644, 2000}));
    library.guardStartFailText = "ERRDLL: Nodeguard activiation failed";
    EXPECT_EQ(modbus.guardStart(2000), QStringLiteral("0x0000 ERRDLL: Nodeguard activiation failed"));
}

TEST(BoundRtuLibrary, AMissingLibraryAnswersEveryCallWithItsText)
{
    BoundRtuLibrary library(QStringLiteral("/nonexistent-folder"));
    if (library.bound()) GTEST_SKIP() << "the system's search finds librtulink.so";
    const QByteArray text = library.mbOpen(1, 19200, 4);
    EXPECT_TRUE(text.startsWith("ERRDLL: librtulink.so cannot be loaded")) << text.constData();
    EXPECT_EQ(library.mbReadObj(1, 276).error, text);
    EXPECT_FALSE(library.mbGetVersionLib());
    library.mbClose(); // nothing to close, nothing happens
}

// The real library on a pseudo-terminal to the simulated drive.
class RealLibraryTest : public ::testing::Test {
protected:
    static constexpr int kCom = 11;
    RealLibraryTest() : RealLibraryTest(sim::Identity{}) {}
    explicit RealLibraryTest(const sim::Identity& identity) : drive(identity)
    {
        drive.define(1, 10, {0, 4});
        drive.define(28, 2, {0x12345678u, 4});
        settings.address = 7;
        rtu = std::make_unique<sim::RtuFrontEnd>(drive, settings);
        ports.link(kCom, rtu->devicePath());
        test.state.gModbusAddress = 7;
        test.state.gModbusAddrHex = QStringLiteral("07");
    }
    ~RealLibraryTest() override { modbus.closeModbusPort(); }

    TestState test;
    testing::PortFolder ports;
    sim::DriveCore drive;
    sim::RtuSettings settings;
    std::unique_ptr<sim::RtuFrontEnd> rtu;
    BoundRtuLibrary library{QStringLiteral(QOMA_PROGRAM_DIR)};
    Modbus modbus{test.state, library};
};

TEST_F(RealLibraryTest, ReadsWritesAndIdentifiesTheDrive)
{
    ASSERT_TRUE(library.bound());
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("12345678"));
    EXPECT_EQ(modbus.writeModbusObject(1, 10, QStringLiteral("3")), QStringLiteral("00000003"));
    EXPECT_EQ(drive.value(1, 10), 3u);
    const ModbusDeviceIdentification id = modbus.readDeviceIdentification();
    EXPECT_FALSE(id.vendorName.isEmpty());
    EXPECT_FALSE(id.productCode.isEmpty());
    EXPECT_EQ(modbus.getLibraryVersion(), QStringLiteral("0001000708022008"));

    // Another address does not answer: the no-answer report, the communication error.
    test.state.gModbusAddress = 9;
    EXPECT_TRUE(modbus.readModbusObject(28, 2).isEmpty());
    EXPECT_TRUE(test.state.gCommError);
}

// The identification answer goes into a buffer of 116 characters: one that
// fills it, its digits without a terminator, comes back whole; one that does
// not fit fails in the library and gives three empty texts. Nothing is
// written or read beyond the buffer (the sanitizer build shows it).
struct IdentificationRow {
    const char* name;
    std::size_t versionWidth; // the drive's width of object 2; 16 and 16 for the others
    const char* version;      // what the drive holds
    const char* expected;     // the version the link gives
};

const IdentificationRow kIdentificationRows[] = {
    {"StandardWidths", 10, "V2.60", "V2.60     "}, // 112 characters
    {"FillsTheBuffer", 12, "V2.60-B12345", "V2.60-B12345"}, // 116 characters
    {"OnePairBeyondTheBuffer", 13, "V2.60-B123456", ""},     // 118 characters
};

class IdentificationBufferTest : public RealLibraryTest, public ::testing::WithParamInterface<IdentificationRow> {
protected:
    static sim::Identity identity()
    {
        sim::Identity identity;
        identity.vendor = "TARVELIN";
        identity.productCode = "QSD-SIM";
        identity.version = GetParam().version;
        identity.modbusObjectWidths = {16, 16, GetParam().versionWidth};
        return identity;
    }
    IdentificationBufferTest() : RealLibraryTest(identity()) {}
};

TEST_P(IdentificationBufferTest, TakesWhatTheBufferHoldsAndNoMore)
{
    const IdentificationRow& row = GetParam();
    ASSERT_TRUE(library.bound());
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    const ModbusDeviceIdentification id = modbus.readDeviceIdentification();
    const bool whole = *row.expected != 0;
    EXPECT_EQ(id.vendorName, whole ? QStringLiteral("TARVELIN        ") : QString());
    EXPECT_EQ(id.productCode, whole ? QStringLiteral("QSD-SIM         ") : QString());
    EXPECT_EQ(id.majorMinorRevision, QString::fromLatin1(row.expected));
    // The link goes on working.
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("12345678"));
}

INSTANTIATE_TEST_SUITE_P(Rows, IdentificationBufferTest, ::testing::ValuesIn(kIdentificationRows),
                         qoma::test::RowName{});

// The drive's end of the line closed (its program killed, the adapter
// pulled): the access fails at once, and, as for a drive that does not
// answer, with the communication error that ends every loop of accesses.
TEST_F(RealLibraryTest, ALineThatHungUpIsALostDrive)
{
    ASSERT_TRUE(library.bound());
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    ASSERT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("12345678"));
    rtu.reset();
    EXPECT_TRUE(modbus.readModbusObject(28, 2).isEmpty());
    EXPECT_TRUE(test.state.gCommError);
    test.state.gCommError = false;
    EXPECT_TRUE(modbus.writeModbusObject(1, 10, QStringLiteral("3")).isEmpty());
    EXPECT_TRUE(test.state.gCommError);
}

// The guard's stop tells the drive (22.6 := 0) when the link ends in order;
// after a loss nothing reaches the drive, also while the library's guard has
// not found the loss yet (it polls seldom here; the drive is silent).
TEST_F(RealLibraryTest, AGuardStoppedAfterALossWritesNothing)
{
    ASSERT_TRUE(library.bound());
    drive.define(22, 6, {0, 4});
    for (const bool linkLost : {false, true}) {
        SCOPED_TRACE(linkLost ? "lost" : "orderly");
        drive.setFaults({});
        ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
        ASSERT_TRUE(modbus.guardStart(60000).isEmpty());
        ASSERT_EQ(drive.value(22, 6), 60000u);
        if (linkLost) {
            sim::FaultSwitches silent;
            silent.noAnswer = true;
            drive.setFaults(silent);
        }
        drive.clearAccessLog();
        modbus.guardStop(linkLost);
        modbus.closeModbusPort();
        const auto log = drive.accessLog();
        if (linkLost) {
            EXPECT_TRUE(log.empty()) << sim::toString(log.front());
            EXPECT_EQ(drive.value(22, 6), 60000u);
        } else {
            EXPECT_EQ(log.size(), 1u);
            EXPECT_EQ(drive.value(22, 6), 0u);
        }
    }
}

// Answers that are not the answer, as the drive sends them on the line: each
// makes its access fail, never succeed, and nothing of it reaches the next
// request. A read's answer carries no register, so another register is a
// write echo's row only.
struct ForeignRtuAnswer {
    const char* name;
    void (*set)(sim::FaultSwitches&);
    bool readCarriesIt;
};

constexpr std::uint32_t kShortReadTotalMs = 300;

const ForeignRtuAnswer kForeignRtuAnswers[] = {
    {"AnotherSlave", [](sim::FaultSwitches& f) { f.wrongAddress = true; }, true},
    {"AnotherFunction", [](sim::FaultSwitches& f) { f.wrongFunction = true; }, true},
    {"AnotherRegister", [](sim::FaultSwitches& f) { f.wrongObject = true; }, false},
    {"CutShort", [](sim::FaultSwitches& f) { f.answerBytes = 5; }, true},
    {"BadCrc", [](sim::FaultSwitches& f) { f.badCrc = true; }, true},
    {"ExceptionWithCodeZero", [](sim::FaultSwitches& f) { f.refuseWithCodeZero = true; }, true},
    // Later than the read total time-out, sooner than twice it.
    {"Late", [](sim::FaultSwitches& f) { f.lateAnswer = std::chrono::milliseconds(kShortReadTotalMs * 3 / 2); },
     true},
};

using qoma::test::PrintTo;

class ForeignRtuAnswerTest : public RealLibraryTest, public ::testing::WithParamInterface<ForeignRtuAnswer> {};

TEST_P(ForeignRtuAnswerTest, FailsTheAccessAndDoesNotReachTheNextRequest)
{
    const ForeignRtuAnswer& row = GetParam();
    ASSERT_TRUE(library.bound());
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    ASSERT_TRUE(shortenReadTotal(kShortReadTotalMs));
    ASSERT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("12345678"));
    sim::FaultSwitches faults;
    row.set(faults);
    drive.setFaults(faults);
    if (row.readCarriesIt) {
        EXPECT_EQ(modbus.readModbusObject(28, 2), QString());
    }
    EXPECT_EQ(modbus.writeModbusObject(1, 10, QStringLiteral("3")), QString());
    drive.setFaults({});
    // A value the foreign answers do not carry.
    ASSERT_TRUE(drive.write(28, 2, 0x55u).ok());
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("00000055"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ForeignRtuAnswerTest, ::testing::ValuesIn(kForeignRtuAnswers),
                         qoma::test::RowName{});

// Input that answers no request (a copy of the answer, junk, a late answer)
// never passes for the next request's answer, and the link goes on working.
class StrayRtuInputTest : public RealLibraryTest, public ::testing::WithParamInterface<testing::StrayInputRow> {};

TEST_P(StrayRtuInputTest, DoesNotReachTheNextRequest)
{
    const testing::StrayInputRow& row = GetParam();
    ASSERT_TRUE(library.bound());
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    ASSERT_TRUE(shortenReadTotal(kShortReadTotalMs));
    sim::FaultSwitches faults;
    row.set(faults, std::chrono::milliseconds(kShortReadTotalMs));
    drive.setFaults(faults);
    const auto sendsBefore = drive.straySends();
    EXPECT_EQ(modbus.readModbusObject(28, 2), row.accessAnswered ? QStringLiteral("12345678") : QString());
    drive.setFaults({});
    if (row.waitBeforeNext) {
        ASSERT_TRUE(testing::waitForStrayInput(drive, *rtu, sendsBefore));
    }
    // A value the stray input does not carry.
    ASSERT_TRUE(drive.write(28, 2, 0x55u).ok());
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("00000055"));
    EXPECT_EQ(modbus.writeModbusObject(1, 10, QStringLiteral("3")), QStringLiteral("00000003"));
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_EQ(modbus.readModbusObject(28, 2), QStringLiteral("00000055"));
}

INSTANTIATE_TEST_SUITE_P(Rows, StrayRtuInputTest, ::testing::ValuesIn(testing::kStrayInputRows), qoma::test::RowName{});

TEST_F(RealLibraryTest, APortThatDoesNotExistFailsTheOpen)
{
    ASSERT_TRUE(library.bound());
    EXPECT_FALSE(modbus.openModbusPort(kCom + 1, QStringLiteral("19200,E,8,1")));
}

} // namespace
} // namespace qoma::guitest

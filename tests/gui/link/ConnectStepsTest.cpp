// The connect and disconnect steps through the component against a simulated
// drive whose dictionary comes from the same description file the program
// loads, and the steps' choices by connection kind.
#include "LinkFixture.h"
#include "link/ConnectSteps.h"
#include "core/StartUpMsgLogic.h"
#include "core/services/ParameterWindowServices.h"
#include "qoma/sim/DescriptionFile.h"
#include "support/RowNames.h"

#include "core/ValueConversions.h"

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

// The sample's name follows from the identification texts used below, which are hexadecimal:
// program 00005301 is 21249, written with a trailing 0 as 212490, and version 00000104 is 260,
// written as 00260. Changing one side without the other makes the steps look for a different file.
const QString kServoFile = QStringLiteral("qoma212490_00260.gdb");

// Stands in for the parameter window: it counts the full refreshes so that a test can tell one
// refresh from none or several, and ignores the other two calls.
class ParameterWindowDouble : public ParameterWindowServices {
public:
    void aktualisiereAlles() override { ++refreshes; }
    void anlegenTreeView() override {}
    void WerkseintellungenZuruck() override {}
    int refreshes = 0;
};

// The steps work on the same state, link and list that the fixture exposes, so a test prepares and
// checks them directly. paramWindow is declared before steps because steps keeps a pointer to it:
// members are destroyed in reverse order, so the window outlives its user.
class ConnectStepsTest : public LinkFixture {
protected:
    ConnectStepsTest() : steps(test.state, link, list)
    {
        steps.parameterWindow = &paramWindow;
        test.state.gConnectionKind = connectionkind::kModbus;
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The failure is still
    // recorded, but the lines after the call run on.
    void driveFromSample(const QString& sample) { ASSERT_TRUE(driveFromSampleFile(drive, sample)); }

    ParameterWindowDouble paramWindow;
    ConnectSteps steps;
};

// Walks one whole connection in the order the program needs: component, device access, reading, a
// single write and read back, guarding, then closing.
TEST_F(ConnectStepsTest, ConnectReceivesEveryParameterTheDriveHas)
{
    installSample(kServoFile);
    driveFromSample(kServoFile);
    ASSERT_TRUE(link.connectComponent());
    // A leftover name is planted so that the empty name checked further down proves that reading
    // from the device clears it.
    test.state.gParameterFileName = QStringLiteral("old.qrx");

    ASSERT_TRUE(steps.openDeviceAccess());
    // Object 1/10 carries the access state: 3 once access is open, and back to 0 after
    // closeDeviceAccess at the end of the test.
    EXPECT_EQ(drive.value(1, 10), 3u);
    // One call does the identification, the choice and loading of the description file, the
    // receive of the values and the window's refresh; the checks below take these results in turn.
    ASSERT_TRUE(steps.readDeviceParameters());
    EXPECT_EQ(test.state.gDeviceProgNumber, QStringLiteral("00005301"));
    EXPECT_EQ(test.state.gDeviceProgVersion, QStringLiteral("00000104"));
    EXPECT_EQ(test.state.gDatabaseVersion, QStringLiteral("0260"));
    EXPECT_GE(list.countAll(), 300);
    EXPECT_EQ(paramWindow.refreshes, 1);
    EXPECT_TRUE(test.state.gParameterFileName.isEmpty());
    EXPECT_TRUE(window.errors.isEmpty());

    // Every parameter holds the drive's value, read by its data type.
    int compared = 0;
    for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
        const auto value = drive.value(static_cast<std::uint16_t>(p->Index), static_cast<std::uint16_t>(p->subindex));
        ASSERT_TRUE(value) << p->ObjID.toStdString();
        EXPECT_TRUE(p->wertGeraetValid);
        // The drive holds raw 32-bit words, while the list holds numbers converted by data type.
        // The raw word therefore takes the same way through 8 hex digits: FFFFFFE7 read as a
        // signed 32-bit type gives -25, where a direct comparison would see 4294967271.
        EXPECT_EQ(p->wertGeraet, Util::hexToValue(Util::valueToHex(*value, 8), p->datentyp)) << p->ObjID.toStdString();
        ++compared;
    }
    // Guards the loop itself: a group 0 that is empty or lacks some parameters would otherwise
    // pass without comparing them.
    EXPECT_EQ(compared, list.countAll());
    EXPECT_EQ(param("DCOM_IPADDR").getValueAsString(), QStringLiteral("192.168.1.10"));

    // One written and read back.
    parameter& numerator = param("GEAR_NUMERATOR");
    numerator.setValueAsString(QStringLiteral("-25"));
    ASSERT_TRUE(numerator.sendToDevice());
    EXPECT_EQ(drive.value(38, 3), static_cast<std::uint32_t>(-25));
    // Wiped first, so that the -25 expected below can only come from the drive and not from the
    // value set by the test.
    numerator.wertUser = 0;
    ASSERT_TRUE(numerator.receiveFromDevice());
    EXPECT_EQ(numerator.wertUser, -25);

    ASSERT_TRUE(steps.startNodeGuarding());
    // With the component in use, guarding is registered at its interface. The writes to guard
    // objects that the NodeGuarding table expects belong to the program's own links.
    ASSERT_EQ(component.fieldbus->guarded.size(), 1u);
    EXPECT_EQ(component.fieldbus->guarded[0].second, 0);

    steps.closeDeviceAccess();
    EXPECT_EQ(drive.value(1, 10), 0u);
}

// A parameter that cannot be read is taken out of the list and the connect still succeeds, without
// an error box for each one.
TEST_F(ConnectStepsTest, ParametersTheDriveDoesNotAnswerAreDropped)
{
    installSample(kServoFile);
    driveFromSample(kServoFile);
    ASSERT_TRUE(link.connectComponent());
    component.device->failure = DeviceFailure::CodeOnly;
    component.device->missing = {{38, 3}, {38, 4}, {38, 1}};
    ASSERT_TRUE(steps.readDeviceParameters());
    EXPECT_EQ(list.getParameter(38, 3), nullptr);
    EXPECT_EQ(list.findParamGruppe(QStringLiteral("Motion"), groupkind::kGroup) != nullptr, true);
    qint16 index = 0, sub = 0;
    // The name still resolves to its index and subindex although getParameter no longer finds the
    // object. Code that gets numbers from this lookup must not conclude that the parameter is in
    // the list.
    EXPECT_TRUE(list.getIndexSubindex(QStringLiteral("GEAR_NUMERATOR"), index, sub));
    EXPECT_TRUE(window.errors.isEmpty()); // the receive runs with messages suppressed
    EXPECT_FALSE(test.state.gMessagesSuppressed);
}

TEST_F(ConnectStepsTest, MissingDescriptionFileFailsWithTheWindowsOffer)
{
    driveFromSample(kServoFile); // but no file in the database folder
    ASSERT_TRUE(link.connectComponent());
    std::vector<MissingDatabase> offered;
    steps.chooseMissingDatabase = [&](const MissingDatabase& m) {
        offered.push_back(m);
        // An empty path means that no file was chosen, which makes the reading fail and leaves the
        // list empty.
        return QString();
    };
    EXPECT_FALSE(steps.readDeviceParameters());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].expectedName, kServoFile);
    EXPECT_EQ(offered[0].expectedPath, databasePath(kServoFile));
    EXPECT_EQ(list.countAll(), 0);
}

TEST_F(ConnectStepsTest, ChosenFileIsTakenWhenTheWindowFetchedOne)
{
    driveFromSample(kServoFile);
    ASSERT_TRUE(link.connectComponent());
    // The returned path lies in the sample folder, not in the database folder, so the steps have
    // to load the file from where the answer points.
    steps.chooseMissingDatabase = [](const MissingDatabase&) { return kSampleDatabase + u'/' + kServoFile; };
    EXPECT_TRUE(steps.loadDeviceDatabase(QStringLiteral("00005301"), QStringLiteral("00000104")));
    EXPECT_GE(list.countAll(), 300);
}

// The reader's box, then the connect goes on with the rows read (the rows
// before the failing one); nothing of the list of before stays.
TEST_F(ConnectStepsTest, AFaultyDescriptionFileLetsTheConnectGoOnWithTheRowsRead)
{
    // Hexadecimal 3039 is 12345 and 64 is 100, which gives this file name. Loading it first fills
    // the list with rows that the faulty file must replace.
    installSample(QStringLiteral("qoma123450_00100.gdb"));
    ASSERT_TRUE(steps.loadDeviceDatabase(QStringLiteral("00003039"), QStringLiteral("00000064")));
    const qsizetype before = list.countAll();
    ASSERT_GT(before, 0);

    QFile bad(databasePath(kServoFile));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The second row repeats the first one's third field in lower case, and the reader stops
    // there. One row is left, which is why the count below is exactly 1.
    bad.write("[ParameterData]\r\n1,1,A,A,0,INT32,0,0,0,,,0,0,,0,0\r\n1,2,a,B,0,INT32,0,0,0,,,0,0,,0,0\r\n");
    bad.close();
    EXPECT_TRUE(steps.loadDeviceDatabase(QStringLiteral("00005301"), QStringLiteral("00000104")));
    EXPECT_EQ(list.countAll(), 1);
    // The version comes from the file that was chosen, so it is set even though that file was read
    // only in part.
    EXPECT_EQ(test.state.gDatabaseVersion, QStringLiteral("0260"));
    ASSERT_GE(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error when reading fileladeParameterData")));
}

TEST_F(ConnectStepsTest, FallbackVersionAndUnreadableProgramNumber)
{
    installSample(QStringLiteral("qoma123450_00100.gdb"));
    // Hexadecimal 66 is version 102, whose file is not installed. The fallback sets the last two
    // digits to zero, 00102 to 00100, and the database version then names the file loaded, not the
    // drive's version.
    EXPECT_TRUE(steps.loadDeviceDatabase(QStringLiteral("00003039"), QStringLiteral("00000066")));
    EXPECT_EQ(test.state.gDatabaseVersion, QStringLiteral("0100"));

    // Either text of the identification that is not 8 digits ends the connect.
    const std::pair<QString, QString> unreadable[] = {
        {QString(), QStringLiteral("00000066")},
        {QStringLiteral("00003039"), QString()},
        {QStringLiteral("00003039"), QStringLiteral("0066")},
        {QStringLiteral("3039"), QStringLiteral("00000066")},
    };
    for (const auto& [program, version] : unreadable) {
        // Both are reset for each pair; otherwise a box or a version left by an earlier one would
        // blur the checks.
        test.messages.shown.clear();
        test.state.gDatabaseVersion.clear();
        EXPECT_FALSE(steps.loadDeviceDatabase(program, version))
            << program.toStdString() << "/" << version.toStdString();
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Program number cannot be read"));
        EXPECT_TRUE(test.state.gDatabaseVersion.isEmpty());
    }
}

// Hexadecimal 9D08 is 40200, which a signed 16-bit number would turn into -25336 and so into a
// wrong file name. The help callback must receive the full number too.
TEST_F(ConnectStepsTest, ProgramNumberAbove32767LoadsItsFile)
{
    installSample(QStringLiteral("qoma402000_00312.gdb"));
    std::vector<quint32> helped;
    steps.initDeviceHelp = [&](quint32 program) { helped.push_back(program); };
    EXPECT_TRUE(steps.loadDeviceDatabase(QStringLiteral("00009D08"), QStringLiteral("00000138")));
    EXPECT_EQ(helped, std::vector<quint32>{40200});
    EXPECT_GT(list.countAll(), 0);
}

// One identification and the names derived from it. first and second are the search patterns
// offered when the file is missing; second stays empty unless the expert mode is on.
struct NamesRow {
    const char* name;
    quint32 program;
    quint32 version;
    bool expert;
    const char* expected;
    const char* fallback;
    const char* first;
    const char* second;
    const char* programText;
    const char* versionText;
};

// Program 1234 becomes 012340: times ten, padded to six digits. Its text drops the first digit and
// puts a point before the last two, giving 123.40. Version 40001 keeps five digits in the file
// name, falls back to 40000, and shows only its last four digits as 0.001. The user pattern leaves
// the last version digit open; the expert patterns open up more of the name.
const NamesRow kNames[] = {
    {"User", 12345, 102, false, "qoma123450_00102.gdb", "qoma123450_00100.gdb", "qoma123450_0010?.gdb", "", "234.50",
     "0.102"},
    {"Expert", 12345, 102, true, "qoma123450_00102.gdb", "qoma123450_00100.gdb", "qoma12345?_0????.gdb",
     "qoma123450_?????.gdb", "234.50", "0.102"},
    {"SmallNumbers", 1234, 102, false, "qoma012340_00102.gdb", "qoma012340_00100.gdb", "qoma012340_0010?.gdb", "",
     "123.40", "0.102"},
    {"AboveSigned16Bits", 40200, 40001, false, "qoma402000_40001.gdb", "qoma402000_40000.gdb", "qoma402000_4000?.gdb",
     "", "020.00", "0.001"},
};

class DatabaseNamesTable : public ::testing::TestWithParam<NamesRow> {};

TEST_P(DatabaseNamesTable, FollowTheFileNameRule)
{
    const auto& row = GetParam();
    const auto names = databaseNames(row.program, row.version, row.expert, QStringLiteral("/db"));
    EXPECT_EQ(names.expected, QString::fromLatin1(row.expected));
    EXPECT_EQ(names.fallback, QString::fromLatin1(row.fallback));
    EXPECT_EQ(names.missing.firstPattern, QString::fromLatin1(row.first));
    EXPECT_EQ(names.missing.secondPattern, QString::fromLatin1(row.second));
    EXPECT_EQ(names.missing.programText, QString::fromLatin1(row.programText));
    EXPECT_EQ(names.missing.versionText, QString::fromLatin1(row.versionText));
    EXPECT_EQ(names.missing.expectedPath, QStringLiteral("/db/") + QString::fromLatin1(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, DatabaseNamesTable, ::testing::ValuesIn(kNames), test::RowName());

// The object is defined here as a plain value that keeps what is written, so the word left at the
// end is the acknowledge mask itself.
TEST_F(ConnectStepsTest, StartupMessagesAreShownBitByBitAndAcknowledgedAlone)
{
    installSample(kServoFile);
    driveFromSample(kServoFile);
    ASSERT_TRUE(link.connectComponent());
    ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoFile)));
    qint16 index = 0, sub = 0;
    ASSERT_TRUE(list.getIndexSubindex(QStringLiteral("MAND_STARTUPMSG"), index, sub));
    // 0x80000009 has bits 0, 3 and 31 set. The top bit is included because it is the one a signed
    // shift or comparison would lose.
    drive.define(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(sub),
                 {0x80000009u, 4, sim::Access::ReadWrite});

    std::vector<int> shown;
    steps.showStartupMessage = [&](int bit) {
        shown.push_back(bit);
        // Only bit 3 is confirmed, so the mask written is 1 << 3, which is 8; bits 0 and 31 are
        // shown but not acknowledged.
        return bit == 3;
    };
    ASSERT_TRUE(steps.acknowledgeStartupMessages());
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 31}));
    EXPECT_EQ(drive.value(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(sub)), 8u);

    // No description file has been loaded into this list, so the name of the startup object cannot
    // be resolved and the step reports failure.
    ParaListe empty(ParameterContext{&test.state, &link});
    ConnectSteps withoutName(test.state, link, empty);
    EXPECT_FALSE(withoutName.acknowledgeStartupMessages());
}

TEST_F(ConnectStepsTest, DrivesStartupMessagesAreShownInTheirWindowAndAcknowledgedOnTheDrive)
{
    installSample(kServoFile);
    driveFromSample(kServoFile);
    // Bits 2 and 5 pending; the drive clears the bits an acknowledge writes.
    drive.setStartupMessages((1u << 2) | (1u << 5));
    // The message texts are looked up by bit number in the program folder, one section for each
    // bit, so the file must exist before the windows are loaded.
    QFile ini(QDir(test.state.programFolder).filePath(QStringLiteral("startup.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[STARTUPMSG_BIT_2]\r\nMSG=Encoder changed\r\nOK=Acknowledge\r\n"
              "[STARTUPMSG_BIT_5]\r\nMSG=Parameters reset\r\nOK=Acknowledge\r\nCANCEL=Later\r\n");
    ini.close();
    ASSERT_TRUE(link.connectComponent());
    ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoFile)));

    QStringList shown;
    // Runs the window's logic without a widget, in the order a user would cause: load picks the
    // bit's section, show makes it current, and the button sets the answer that is handed back to
    // the steps.
    steps.showStartupMessage = [&](int bit) {
        StartUpMsgLogic window(test.state, nullptr);
        window.load(bit);
        window.show();
        shown << window.state().text;
        window.buttonOK_Click();
        return window.state().answer;
    };
    ASSERT_TRUE(steps.acknowledgeStartupMessages());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Encoder changed"), QStringLiteral("Parameters reset")}));
    EXPECT_EQ(drive.value(sim::DriveCore::kStartupMessageIndex, sim::DriveCore::kStartupMessageSub), 0u);

    // A message left unacknowledged stays pending on the drive.
    drive.setStartupMessages(1u << 5);
    // Cancel gives a negative answer, so bit 5 is not part of what is acknowledged and the drive's
    // word stays at 32.
    steps.showStartupMessage = [&](int bit) {
        StartUpMsgLogic window(test.state, nullptr);
        window.load(bit);
        window.show();
        window.buttonCancel_Click();
        return window.state().answer;
    };
    ASSERT_TRUE(steps.acknowledgeStartupMessages());
    EXPECT_EQ(drive.value(sim::DriveCore::kStartupMessageIndex, sim::DriveCore::kStartupMessageSub), 1u << 5);
}

// writes lists the expected accesses in their order; an empty list means that the kind must not
// write anything, whatever the result is.
struct GuardRow {
    const char* name;
    qint16 kind;
    const char* serialSeconds;
    const char* canSeconds;
    bool result;
    std::vector<std::pair<qint16, const char*>> writes; // index, value text
};

// Serial kinds write the time in milliseconds: 2 s is 2000, 7D0 in hexadecimal. CAN splits it into
// half the time and a factor of 2: 5 s gives 2500, 9C4, in 4108 and 2 in 4109. Zero seconds writes
// just the zero to 4108. Profibus succeeds without a write, while offline fails.
const GuardRow kGuards[] = {
    {"SerialModbus", connectionkind::kModbus, "2", "5", true, {{22, "000007D0"}}},
    {"OwnRs485", connectionkind::kOwnRs485, "3", "5", true, {{22, "00000BB8"}}},
    {"CanFiveSeconds", connectionkind::kCan, "2", "5", true, {{4108, "000009C4"}, {4109, "00000002"}}},
    {"CanNoGuard", connectionkind::kCan, "2", "0", true, {{4108, "00000000"}}},
    {"Profibus", connectionkind::kProfibus, "2", "5", true, {}},
    {"Offline", connectionkind::kOffline, "2", "5", false, {}},
};

class NodeGuarding : public LinkFixture, public ::testing::WithParamInterface<GuardRow> {};

TEST_P(NodeGuarding, WritesTheKindsGuardObjects)
{
    const auto& row = GetParam();
    // Without the component the accesses go to ownLink, which records them for the comparison
    // below.
    test.state.gUseComponent = false;
    test.state.gConnectionKind = row.kind;
    if (row.kind != connectionkind::kOffline) link.setOwnLink(row.kind, &ownLink);
    ConnectSteps steps(test.state, link, list);
    steps.serialNodeGuardText = QString::fromLatin1(row.serialSeconds);
    steps.canNodeGuardText = QString::fromLatin1(row.canSeconds);
    EXPECT_EQ(steps.startNodeGuarding(), row.result);
    // Must be an ASSERT: the loop indexes both lists by the same counter and would read past the
    // end of a shorter record.
    ASSERT_EQ(ownLink.accesses.size(), row.writes.size());
    for (std::size_t i = 0; i < row.writes.size(); ++i) {
        EXPECT_TRUE(ownLink.accesses[i].write);
        EXPECT_EQ(ownLink.accesses[i].index, row.writes[i].first);
        EXPECT_EQ(ownLink.accesses[i].value, QString::fromLatin1(row.writes[i].second));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NodeGuarding, ::testing::ValuesIn(kGuards), test::RowName());

// The order is part of the check: object 4109 is zeroed before access is closed through 1/10. On
// Modbus the same call makes the closing access alone.
TEST_F(ConnectStepsTest, DisconnectOnCanSwitchesGuardingOffFirst)
{
    test.state.gUseComponent = false;
    test.state.gConnectionKind = connectionkind::kCan;
    link.setOwnLink(connectionkind::kCan, &ownLink);
    steps.closeDeviceAccess();
    ASSERT_EQ(ownLink.accesses.size(), 2u);
    EXPECT_EQ(ownLink.accesses[0].index, 4109);
    EXPECT_EQ(ownLink.accesses[0].value, QStringLiteral("00000000"));
    EXPECT_EQ(ownLink.accesses[1].index, 1);
    EXPECT_EQ(ownLink.accesses[1].subindex, 10);

    // The record grows with every access, so it is emptied to let the Modbus half count from zero.
    ownLink.accesses.clear();
    test.state.gConnectionKind = connectionkind::kModbus;
    link.setOwnLink(connectionkind::kModbus, &ownLink);
    steps.closeDeviceAccess();
    ASSERT_EQ(ownLink.accesses.size(), 1u);
    EXPECT_EQ(ownLink.accesses[0].subindex, 10);
}

TEST_F(ConnectStepsTest, FailedIdentificationEndsTheConnectAtOnce)
{
    installSample(kServoFile);
    driveFromSample(kServoFile);
    ASSERT_TRUE(link.connectComponent());
    // Object 1/1 is part of the identification. Without it the steps stop before choosing a file,
    // so the list stays empty although the matching file is installed.
    component.device->missing = {{1, 1}};
    EXPECT_FALSE(steps.readDeviceParameters());
    EXPECT_TRUE(test.state.gCommError);
    EXPECT_EQ(list.countAll(), 0);
    EXPECT_TRUE(test.messages.shown.empty()); // no "Program number cannot be read"
}

} // namespace
} // namespace qoma::guitest

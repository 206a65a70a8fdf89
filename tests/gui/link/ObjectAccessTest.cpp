// One object read or written by connection kind: through the component's
// device, offline from the parameter list, over the program's own links.
#include "LinkFixture.h"
#include "qoma/sim/DescriptionFile.h"
#include "support/RowNames.h"

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

class ObjectAccess : public LinkFixture {
protected:
    // A failed ASSERT leaves only this helper, not the calling test. Tests that set the protocol
    // or need an offline link depend on the connection being made here and not in the fixture.
    void connect()
    {
        ASSERT_TRUE(link.connectComponent());
        ASSERT_TRUE(link.gFieldbusDevice);
    }
    // Loads one description into both the parameter list and the simulated drive, so that data
    // types and objects agree. The file has to be installed first, as both loads read it from the
    // database folder.
    void loadSample()
    {
        installSample(QStringLiteral("qoma212490_00260.gdb"));
        ASSERT_TRUE(list.ladeGdbDatei(databasePath(QStringLiteral("qoma212490_00260.gdb"))));
        sim::loadDescription(drive, databasePath(QStringLiteral("qoma212490_00260.gdb")).toStdString());
    }
    FakeDevice& device() { return *component.device.get(); }
};

TEST_F(ObjectAccess, ComponentReadsAndWritesTheDrive)
{
    loadSample();
    connect();
    EXPECT_EQ(link.readObject(28, 2, QString()), QStringLiteral("0000001C"));
    // A write answers with the value as eight hex digits in two's complement, so -7 comes back as
    // FFFFFFF9.
    EXPECT_EQ(link.writeObject(38, 3, QStringLiteral("-7")), QStringLiteral("FFFFFFF9"));
    EXPECT_EQ(drive.value(38, 3), 0xFFFFFFF9u);
    EXPECT_EQ(link.writeObject(61, 1, QStringLiteral("0xFFFFFFFF")), QStringLiteral("FFFFFFFF"));
    ASSERT_FALSE(device().calls.empty());
    // The same 32 bits seen as the signed LONG of the COM call: 0xFFFFFFFF arrives as -1.
    EXPECT_EQ(device().calls.back().value, -1);
    // Sizes by the list's data type: a UINT16 object goes as 2 bytes, an
    // INT32 one as 4, an object the list lacks as 2.
    link.readObject(28, 1, QString());
    EXPECT_EQ(device().calls.back().size, 2);
    link.readObject(38, 3, QString());
    EXPECT_EQ(device().calls.back().size, 4);
    // Only the size matters here. The fake records the call before it asks the drive, so the entry
    // exists whatever the answer is.
    link.readObject(999, 1, QString());
    EXPECT_EQ(device().calls.back().size, 2);
    EXPECT_FALSE(test.state.gCommBusy);
}

TEST_F(ObjectAccess, RaisedComponentErrorSetsCommErrorAndReportsTheDevicesText)
{
    connect();
    // Makes the fake refuse 7:7 by itself, with its default failure mode, in which the call itself
    // fails.
    device().missing.insert({7, 7});
    EXPECT_EQ(link.readObject(7, 7, QString()), QString());
    EXPECT_TRUE(test.state.gCommError);
    EXPECT_FALSE(test.state.gCommBusy);
    ASSERT_EQ(window.errors.size(), 1);
    // The report joins the object's address, the device's code in hex and the device's text.
    EXPECT_EQ(window.errors[0], QStringLiteral("Parameter (7:7)  E1021: object refused"));

    // Reset by hand, as the read has already set it; otherwise the check after the write would
    // pass without the write setting anything.
    test.state.gCommError = false;
    EXPECT_EQ(link.writeObject(7, 7, QStringLiteral("1")), QString());
    EXPECT_TRUE(test.state.gCommError);
    EXPECT_EQ(window.errors.size(), 2);
}

TEST_F(ObjectAccess, ErrorCodeAfterSuccessIsAFailureWithoutCommError)
{
    connect();
    device().failure = DeviceFailure::CodeOnly;
    device().missing.insert({7, 7});
    // Any code but 0 fails the access, one with the top bit set too.
    struct Case {
        LONG code;
        const char* text;
    };
    // The second code is negative as a LONG, so a test for codes above 0 would miss it. In the
    // report it must still appear as unsigned hex, E80040E01.
    const Case cases[] = {{0x1021, "E1021: object refused"},
                          {static_cast<LONG>(0x80040E01), "E80040E01: object refused"}};
    for (const Case& c : cases) {
        // Each case makes two failing reads, readObject and readValue, and expects exactly their
        // two reports, so those of the case before must go.
        window.errors.clear();
        device().refusedCode = c.code;
        EXPECT_EQ(link.readObject(7, 7, QString()), QString()) << c.text;
        EXPECT_FALSE(link.readValue(7, 7)) << c.text;
        EXPECT_FALSE(test.state.gCommError);
        ASSERT_EQ(window.errors.size(), 2) << c.text;
        EXPECT_TRUE(window.errors[0].endsWith(QString::fromLatin1(c.text))) << window.errors[0].toStdString();
    }
}

// Whether a failed access is the drive's refusal (reported, the link up) or
// a failed access (also gCommError) depends on how the connected protocol
// shows a refusal: Modbus as a call that succeeds with the drive's code,
// DeviceNet as a failed call with a code the drive answered.
struct RefusalRow {
    // Becomes part of the test's name. GoogleTest wants such names unique within the suite and
    // made of letters, digits and underscores.
    const char* name;
    const char* protocol;
    DeviceFailure failure;
    LONG code;
    // True expects gCommError to stay false; false expects the access to set it. The error is
    // reported in both cases.
    bool refusal;
};

// Adds a table row to the object access fixture, read through GetParam().
class FailedAccessMeaning : public ObjectAccess, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(FailedAccessMeaning, RefusalKeepsTheLinkOtherFailuresSetCommError)
{
    const RefusalRow& row = GetParam();
    // Set before connect(), because the ignoreErrors value checked right after it depends on the
    // protocol.
    component.manager->protocol = row.protocol;
    connect();
    // Where a refusal fails the call, the program, not the device, judges a
    // failed access; elsewhere the device still gives up after a lost link.
    EXPECT_EQ(device().ignoreErrors, QString::fromLatin1(row.protocol) == QStringLiteral("DeviceNetCan") ? 1 : 0);
    device().failure = row.failure;
    device().refusedCode = row.code;
    device().missing.insert({7, 7});
    // The cast to unsigned makes -1 read EFFFFFFFF. Short codes are not padded: 0x21 gives E21.
    const QString report =
        QStringLiteral("E%1: object refused").arg(QString::number(static_cast<quint32>(row.code), 16).toUpper());

    EXPECT_EQ(link.readObject(7, 7, QString()), QString());
    // The row's expectation turned round: a refusal by the drive leaves the flag false, and a
    // failed access sets it.
    EXPECT_EQ(test.state.gCommError, !row.refusal);
    test.state.gCommError = false;
    EXPECT_EQ(link.writeObject(7, 7, QStringLiteral("1")), QString());
    EXPECT_EQ(test.state.gCommError, !row.refusal);
    ASSERT_EQ(window.errors.size(), 2);
    // Only the end is compared, as the text before it names the object.
    for (const QString& error : window.errors)
        EXPECT_TRUE(error.endsWith(report)) << error.toStdString();
    EXPECT_FALSE(test.state.gCommBusy);
}

// The DeviceNet rows enclose the border: 0x10FF is a failed access, 0x1100 a refusal. -1 lies
// outside the drive's codes although its unsigned form is large. The number 0x1101 appears under
// two protocols with opposite results, so the code alone cannot decide.
const RefusalRow kFailedAccesses[] = {
    {"ModbusTcpDriveCode", "ModbusTCP", DeviceFailure::CodeOnly, 0x21, true},
    {"ModbusTcpRaised", "ModbusTCP", DeviceFailure::Raise, 0x1205, false},
    // The first of the drive's codes (invalid attribute value) and the library's last below it.
    {"DeviceNetInvalidValue", "DeviceNetCan", DeviceFailure::Raise, 0x1100, true},
    {"DeviceNetBelowTheDrivesCodes", "DeviceNetCan", DeviceFailure::Raise, 0x10FF, false},
    {"DeviceNetObjectDoesNotExist", "DeviceNetCan", DeviceFailure::Raise, 0x1101, true},
    {"DeviceNetNotSettable", "DeviceNetCan", DeviceFailure::Raise, 0x1103, true},
    {"DeviceNetDrivesOwnNumber", "DeviceNetCan", DeviceFailure::Raise, 0x2310, true},
    {"DeviceNetNoAnswer", "DeviceNetCan", DeviceFailure::Raise, -1, false},
    {"DeviceNetMasterLibrary", "DeviceNetCan", DeviceFailure::Raise, 3, false},
    // On CANopen the same number means that nothing answered.
    {"CanOpenNoAnswer", "CanOpen_UVO", DeviceFailure::Raise, 0x1101, false},
};
INSTANTIATE_TEST_SUITE_P(Table, FailedAccessMeaning, ::testing::ValuesIn(kFailedAccesses), test::RowName());

TEST_F(ObjectAccess, WithoutDeviceOnlyTheOfflineKindAnswersFromTheList)
{
    // No connect() follows, so the link has no device and the reads below cannot come from the
    // drive.
    loadSample();
    // The offline read answers from this field as eight hex digits: 12 becomes 0000000C.
    param("GEAR_NUMERATOR").wertUser = 12;
    EXPECT_EQ(link.readObject(38, 3, QString()), QStringLiteral("0000000C"));
    EXPECT_EQ(link.readObject(999, 9, QString()), QString());
    // Offline, a write returns nothing, even for an object the list knows.
    EXPECT_EQ(link.writeObject(38, 3, QStringLiteral("5")), QString());
    // With another connection kind and still no device, the same object that was answered above
    // gives an empty string, and no error is reported.
    test.state.gConnectionKind = connectionkind::kOwnRs485;
    EXPECT_EQ(link.readObject(38, 3, QString()), QString());
    EXPECT_TRUE(window.errors.isEmpty());
    EXPECT_FALSE(test.state.gCommError);
}

TEST_F(ObjectAccess, OwnLinkCarriesTheAccessWhenTheComponentIsNotUsed)
{
    test.state.gUseComponent = false;
    test.state.gConnectionKind = connectionkind::kModbus;
    // The link is registered for one connection kind, which has to match gConnectionKind for the
    // access to reach it.
    link.setOwnLink(connectionkind::kModbus, &ownLink);
    ownLink.objects[{1, 1}] = QStringLiteral("00005301");
    EXPECT_EQ(link.readObject(1, 1, QString()), QStringLiteral("00005301"));
    // Decimal text comes back in hex digits: 2000 is 0x7D0.
    EXPECT_EQ(link.writeObject(22, 6, QStringLiteral("2000")), QStringLiteral("000007D0"));
    ASSERT_EQ(ownLink.accesses.size(), 2u);
    // The double noted the busy flag during the access, while the next check sees it afterwards:
    // set while the link works, released at the end.
    EXPECT_TRUE(ownLink.accesses[0].busyMeanwhile);
    EXPECT_FALSE(test.state.gCommBusy);
}

TEST_F(ObjectAccess, OwnLinkFailureReportsTheLinksTextNotAStaleDevice)
{
    connect(); // a device from an earlier component connection
    test.state.gUseComponent = false;
    test.state.gConnectionKind = connectionkind::kModbus;
    link.setOwnLink(connectionkind::kModbus, &ownLink);
    ownLink.raise = QStringLiteral("COM3 closed by the system");
    // Compared with a count taken here and not with 0, so queries made while connecting do not
    // matter.
    const int queriesBefore = device().errorQueries;
    EXPECT_EQ(link.readObject(5, 1, QString()), QString());
    EXPECT_TRUE(test.state.gCommError);
    EXPECT_FALSE(test.state.gCommBusy);
    EXPECT_EQ(device().errorQueries, queriesBefore);
    ASSERT_EQ(window.errors.size(), 1);
    // The link's own text stands alone, without the E code that a report from the device carries.
    EXPECT_EQ(window.errors[0], QStringLiteral("Parameter (5:1)  COM3 closed by the system"));
}

struct KindRow {
    const char* name;
    qint16 kind;
    // The name the error text must contain for this kind, directly before the words that say the
    // link is not available.
    const char* said;
};

const KindRow kUnbuiltKinds[] = {
    {"CanOpen", connectionkind::kCan, "CANopen"},
    {"Profibus", connectionkind::kProfibus, "PROFIBUS-DP"},
};

class UnbuiltLink : public ObjectAccess, public ::testing::WithParamInterface<KindRow> {};

TEST_P(UnbuiltLink, ReportsItselfNotAvailable)
{
    test.state.gUseComponent = false;
    // No own link is set for the kind, so the access fails with gCommError and one report and does
    // not pass in silence.
    test.state.gConnectionKind = GetParam().kind;
    EXPECT_EQ(link.writeObject(1, 10, QStringLiteral("3")), QString());
    EXPECT_TRUE(test.state.gCommError);
    ASSERT_EQ(window.errors.size(), 1);
    EXPECT_TRUE(
        window.errors[0].contains(QString::fromLatin1(GetParam().said) + QStringLiteral(" link is not available")))
        << window.errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, UnbuiltLink, ::testing::ValuesIn(kUnbuiltKinds), test::RowName());

struct WriteRow {
    const char* name;
    const char* text;
    const char* sent; // empty: refused, nothing sent
};

// The accepted values show the rules: only a small 0x is a prefix, so 0X1F is sent as 0. Leading
// zeros do not count towards the eight hex digits, and decimals may be negative or reach
// 4294967295. Anything outside 32 bits is refused, not cut down.
const WriteRow kWrites[] = {
    {"HexPrefix", "0x1F", "0000001F"},
    {"Decimal", "31", "0000001F"},
    {"CapitalXIsNoPrefix", "0X1F", "00000000"},
    {"MinusOne", "-1", "FFFFFFFF"},
    {"HexLeadingZerosBeyondEight", "0x000000001F", "0000001F"},
    {"HexNineDigits", "0x123456789", ""},
    {"HexNotDigits", "0x12G4", ""},
    {"DecimalBeyond32Bits", "5000000000", ""},
    {"DecimalBelow32Bits", "-2147483649", ""},
    {"HighestUnsigned", "4294967295", "FFFFFFFF"},
};

class WriteValue : public ObjectAccess, public ::testing::WithParamInterface<WriteRow> {};

TEST_P(WriteValue, SendsEightDigitsOrRefuses)
{
    test.state.gUseComponent = false;
    test.state.gConnectionKind = connectionkind::kModbus;
    link.setOwnLink(connectionkind::kModbus, &ownLink);
    // Empty stands for a refusal and is also what writeObject returns then, so one comparison
    // covers both outcomes.
    const QString sent = QString::fromLatin1(GetParam().sent);
    EXPECT_EQ(link.writeObject(3, 4, QString::fromLatin1(GetParam().text)), sent);
    if (sent.isEmpty()) {
        // A refused text must be stopped before the link: no access is made, and the user gets one
        // message.
        EXPECT_TRUE(ownLink.accesses.empty());
        EXPECT_EQ(window.errors.size(), 1);
    } else {
        ASSERT_EQ(ownLink.accesses.size(), 1u);
        EXPECT_EQ(ownLink.accesses[0].value, sent);
    }
    EXPECT_FALSE(test.state.gCommBusy);
    // Holds for the refused rows too: a text that cannot be converted says nothing about the state
    // of the link.
    EXPECT_FALSE(test.state.gCommError);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteValue, ::testing::ValuesIn(kWrites), test::RowName());

TEST_F(ObjectAccess, UnknownDataTypeIsReportedAndTakenAsTwoBytes)
{
    loadSample();
    // Changed in the loaded list only, so one parameter has a type the size lookup does not know.
    param("GEAR_NUMERATOR").datentyp = QStringLiteral("REAL32");
    EXPECT_EQ(link.objectSize(38, 3), 2);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Unkown datatypeREAL32"));
    // A neighbouring object keeps its own size, and the unknown type does not affect it.
    EXPECT_EQ(link.objectSize(38, 4), 4);
}

// A description file cut in the middle of a data row: the cut row is no
// parameter, so reading its object through the component asks no data type
// of it; the load's warning is the one message.
TEST_F(ObjectAccess, ARowCutInItsMiddleIsNoParameterOfUnknownType)
{
    QFile sample(kSampleDatabase + QStringLiteral("/qoma212490_00260.gdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    // The search includes the line break, so it matches only at the start of a line. The result is
    // the position of that break, or -1 if the row is absent, which the next check catches.
    const qsizetype row = bytes.indexOf("\r\n48,19,DATSET_DATA");
    ASSERT_GT(row, 0);
    QFile cut(databasePath(QStringLiteral("cut.gdb")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The search text is 19 bytes long, 2 for the line break and 17 for the row's start, so 20
    // bytes keep the name and one character after it. The rest of the row is missing.
    ASSERT_GT(cut.write(bytes.left(row + 20)), 0);
    // Closed before loading, so that buffered bytes are on disk when the list reads the file.
    cut.close();
    ASSERT_TRUE(list.ladeGdbDatei(cut.fileName()));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("its last line is cut off")))
        << test.messages.shown[0].text.toStdString();
    EXPECT_EQ(list.getParameter(48, 19), nullptr);
    EXPECT_NE(list.getParameter(28, 6), nullptr) << "the rows before it are loaded";

    // The drive gets the whole file and so knows 48:19; only the parameter list lacks it.
    sim::loadDescription(drive, (kSampleDatabase + QStringLiteral("/qoma212490_00260.gdb")).toStdString());
    connect();
    link.readObject(48, 19, QString());
    // Still the one message from loading: an object absent from the list is taken as 2 bytes
    // without a message about its type.
    EXPECT_EQ(test.messages.shown.size(), 1u) << test.messages.shown.back().text.toStdString();
}

TEST_F(ObjectAccess, ProtocolNameComesFromTheManager)
{
    EXPECT_EQ(link.protocolName(), QStringLiteral("ModbusRS485"));
    // Changed after a first query: the second answer must follow it, so the link may not keep the
    // name it got before.
    component.manager->protocol = "ModbusTCP";
    EXPECT_EQ(link.protocolName(), QStringLiteral("ModbusTCP"));
}

} // namespace
} // namespace qoma::guitest

// The settings each interface kind adds: DeviceNet's ranged numbers, the
// line formats of the serial kinds and what each kind writes back.
#include "ModelTestSupport.h"
#include "fixtures/RowNames.h"
#include "model/FieldbusInterfaceDeviceNet.h"
#include "model/FieldbusInterfaceFactory.h"
#include "model/FieldbusInterfaceSerialLine.h"

#include <filesystem>

namespace modeltest {
namespace {

using qoma::test::PrintTo;

// Stores settings, has the factory create an interface of one kind, and checks which values that
// interface took and what it writes back. The order is fixed: storeSettings comes before create,
// since the tests read the interface's values straight after creation with no connect in between.
// The ranges and line formats run as tables of rows, while the adapter rate and the failing write
// have tests of their own. What was written is read back through stored or from the bytes of
// LastSettings.xml.
struct DeviceNetRow {
    const char* name;
    const char* key;
    const char* stored;
    int32_t expected;
};

class DeviceNetSettings : public ModelTest, public ::testing::WithParamInterface<DeviceNetRow> {};

TEST_P(DeviceNetSettings, AreTakenOnlyWithinTheirRange)
{
    storeSettings("DeviceNetCan", false, {{GetParam().key, GetParam().stored}});
    auto made = FieldbusInterfaceFactory::create(WString("DeviceNetCan"));
    auto* bus = dynamic_cast<FieldbusInterfaceDeviceNet*>(made.get());
    ASSERT_NE(bus, nullptr);
    // A std::string, so the comparisons below compare text and not pointers.
    const std::string key = GetParam().key;
    // A key that is neither the MAC ID nor the start time-out is checked against the autobaud
    // tries, so a row with a new key needs a branch of its own here.
    const int32_t value = key == FieldbusInterfaceDeviceNet::kKeyClientMacId    ? bus->getClientMacId()
                          : key == FieldbusInterfaceDeviceNet::kKeyStartTimeout ? bus->getStartTimeout()
                                                                                : bus->getAutobaudNumTry();
    EXPECT_EQ(value, GetParam().expected);
}

// A value outside the range gives the default, not the nearest limit: a time-out of 100 becomes
// 10, not 99, and 6 tries become 2, not 5. The pairs 99 and 100, 5 and 6, 63 and 64 mark the upper
// limits; only the time-out has a row for a value too low.
INSTANTIATE_TEST_SUITE_P(Keys, DeviceNetSettings,
                         ::testing::Values(DeviceNetRow{"TimeoutZero", "DeviceNetCan_DncStart_Timeout", "0", 10},
                                           DeviceNetRow{"TimeoutHundred", "DeviceNetCan_DncStart_Timeout", "100", 10},
                                           DeviceNetRow{"TimeoutNinetyNine", "DeviceNetCan_DncStart_Timeout", "99", 99},
                                           DeviceNetRow{"TriesSix", "DeviceNetCan_AutobaudNumTry", "6", 2},
                                           DeviceNetRow{"TriesFive", "DeviceNetCan_AutobaudNumTry", "5", 5},
                                           DeviceNetRow{"MacSixtyFour", "DeviceNetCan_ClientMacId", "64", 0},
                                           DeviceNetRow{"MacSixtyThree", "DeviceNetCan_ClientMacId", "63", 63}),
                         qoma::test::RowName());

struct LineRow {
    const char* name;
    const char* protocol;
    const char* prefix;
    const char* parity;
    const char* dataBits;
    const char* stopBits;
    const char* written; // the format written back, "P,D,S"
};

class LineFormat : public ModelTest, public ::testing::WithParamInterface<LineRow> {};

TEST_P(LineFormat, StoredFormatOrTheDefaultIsWrittenBack)
{
    const std::string prefix = GetParam().prefix;
    // Named strings, because the c_str() pointers handed to storeSettings and stored must stay
    // valid during those calls.
    const std::string parity = prefix + "Parity", data = prefix + "Databits", stop = prefix + "Stopbits";
    storeSettings(GetParam().protocol, false,
                  {{parity.c_str(), GetParam().parity},
                   {data.c_str(), GetParam().dataBits},
                   {stop.c_str(), GetParam().stopBits}});
    auto bus = FieldbusInterfaceFactory::create(WString(GetParam().protocol));
    ASSERT_NE(bus, nullptr);
    // Nothing is connected or edited before this, so what is written is the format taken at
    // creation.
    bus->writeSettings();
    const std::string written = stored(GetParam().protocol, false, parity.c_str()).toUtf8() + "," +
                                stored(GetParam().protocol, false, data.c_str()).toUtf8() + "," +
                                stored(GetParam().protocol, false, stop.c_str()).toUtf8();
    EXPECT_EQ(written, GetParam().written);
    EXPECT_FALSE(stored(GetParam().protocol, false, "Baudrate").empty()) << "the serial kinds store their rate";
}

// An unlisted format is replaced by the kind's default as a whole. ModbusRS485 turns E,7,1 into
// E,8,1, and TarvelinRS485 turns N,8,1 into E,7,1, so the same format can be the default of one
// kind and unlisted in another.
INSTANTIATE_TEST_SUITE_P(
    Formats, LineFormat,
    ::testing::Values(LineRow{"ModbusTwoStopBits", "ModbusRS485", "ModbusRS485_", "N", "8", "2", "N,8,2"},
                      LineRow{"ModbusOdd", "ModbusRS485", "ModbusRS485_", "O", "8", "1", "O,8,1"},
                      LineRow{"ModbusUnlisted", "ModbusRS485", "ModbusRS485_", "E", "7", "1", "E,8,1"},
                      LineRow{"MakerUnlisted", "TarvelinRS485", "TarvelinRS485_", "N", "8", "1", "E,7,1"}),
    qoma::test::RowName());

class TcpParameters : public ModelTest {};

// The Modbus TCP interface shows the base's communication parameters, not
// its address: the one (empty) rate text, or the selected adapter's rate
// once the stored adapter is found.
TEST_F(TcpParameters, AreTheBasesRateNotTheAddress)
{
    // The number holds the first part of the address in its lowest byte: 192 + 168 * 256 + 0 *
    // 65536 + 1 * 16777216 = 16820416.
    storeSettings("ModbusTCP", false, {{"IpAddress", "16820416"}}); // 192.168.0.1
    auto chosen = FieldbusInterfaceFactory::create(WString("ModbusTCP"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->getCommunicationParameters().toUtf8(), "");
    storeSettings("ModbusTCP", false, {{"IpAddress", "16820416"}, {"InterfaceID", "0"}});
    // This local hides the stored() helper for the rest of the test.
    auto stored = FieldbusInterfaceFactory::create(WString("ModbusTCP"));
    ASSERT_TRUE(stored);
    if (stored->getNumberOfHardwareInterfaces() == 0) GTEST_SKIP() << "no network adapter listed";
    // Must hold before the text is compared: without the stored adapter the text would be the
    // empty one checked above.
    ASSERT_EQ(stored->checkLastSettings(), 1);
    EXPECT_EQ(stored->getCommunicationParameters().toUtf8(), "0");
}

class SettingsSave : public ModelTest {};

// Every kind writes its settings and the file in one pass, and a file that
// cannot be written comes back to the caller as a disk error with the file
// and the system's reason; once it can be written, the kind's own keys are there.
TEST_F(SettingsSave, AFileThatCannotBeWrittenIsReportedByEveryKind)
{
    // The rows share one settings file and their order matters: each ownKey must still be absent
    // from the whole file when its row starts. DeviceAddress, for one, would fail in any later
    // row, since the first has already written it.
    const struct {
        const char* protocol;
        const char* ownKey; // a key no kind before it in the table writes
    } rows[] = {{"CanOpen_PYR", "DeviceAddress"}, // first: a key every kind writes
                {"ModbusRS485", "ModbusRS485_Parity"},
                {"TarvelinRS485", "TarvelinRS485_Stopbits"},
                {"ModbusTCP", "EthernetPort"},
                {"DeviceNetCan", "DeviceNetCan_ClientMacId"}};
    namespace fs = std::filesystem;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.protocol);
        // Puts the file on disk, so that there is something to make read-only.
        storeSettings(row.protocol, false, {{"DontShow", "0"}});
        const fs::path file = fs::path(data.directory()) / "xml" / "LastSettings.xml";
        ASSERT_TRUE(fs::exists(file));
        auto bus = FieldbusInterfaceFactory::create(WString(row.protocol));
        ASSERT_TRUE(bus);
        const std::string before = qoma::testing::readBytes(file);
        // The start of an opening tag, which matches with or without attributes but not where the
        // key's name is mere text.
        const std::string element = std::string("<") + row.ownKey;
        ASSERT_EQ(before.find(element), std::string::npos);
        fs::permissions(file, fs::perms::owner_read);
        const auto failed = bus->writeSettings();
        // Writing is allowed again before the first assertion, as a fatal one would leave the test
        // with the file still read-only.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        // The result is set when the write failed and empty when it succeeded, hence the
        // EXPECT_FALSE on the second write.
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, corvane::XmlDom::kWriteFailed);
        EXPECT_EQ(failed->fileName.toUtf8(), file.string());
        const std::string reason = failed->reason.toUtf8();
        // rfind with position 0 matches only at the very start, so this is a prefix test.
        EXPECT_EQ(reason.rfind("Disk error: ", 0), 0u) << reason;
        EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("XMLException"), std::string::npos) << reason;
        // The failed write must leave the old file whole, neither cut short nor partly replaced.
        EXPECT_EQ(qoma::testing::readBytes(file), before);

        // The same interface writes again, which shows that a failed write does not keep it from
        // saving later.
        EXPECT_FALSE(bus->writeSettings());
        EXPECT_NE(qoma::testing::readBytes(file).find(element), std::string::npos);
    }
}

} // namespace
} // namespace modeltest

// The simulated drive's object dictionary from a device description file.
#include "fixtures/TempFolder.h"
#include "fixtures/RowNames.h"
#include "qoma/sim/DescriptionFile.h"
#include "qoma/sim/DriveCore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

using namespace qoma::sim;

// The path starts at the source directory fixed at compile time, so the test does not depend on
// the working directory. The file name carries data too: program number 21249 and version 260 are
// taken from it.
const std::string kSample = std::string(QOMA_SOURCE_DIR) + "/gui/data/database/qoma212490_00260.gdb";

// Binary mode keeps the "\r\n" of the text as it stands on every platform. The stream is a
// temporary that closes at the end of its statement, so the content is written out before the path
// is returned.
std::string writeFile(const qoma::testing::TempFolder& folder, const std::string& name, const std::string& text)
{
    const auto path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(DescriptionFile, SampleDefinesEveryObjectWithItsKind)
{
    const auto named = identityFromDescriptionName(kSample);
    ASSERT_TRUE(named);
    Identity identity;
    identity.programNumber = named->first;
    identity.programVersion = named->second;
    DriveCore drive(identity);
    EXPECT_GE(loadDescription(drive, kSample), 280u);

    // The drive's own objects keep their behaviour and values.
    EXPECT_EQ(drive.read(1, 1).value, 21249u);
    EXPECT_EQ(drive.read(1, 2).value, 260u);
    EXPECT_TRUE(drive.write(1, 10, 3).ok());
    EXPECT_FALSE(drive.write(1, 10, 4).ok());

    // The file's objects: initial value, size, access, limits.
    const auto ip = drive.read(61, 1); // DCOM_IPADDR, 192.168.1.10
    ASSERT_TRUE(ip.ok());
    // One byte per octet, the first in the top byte: 0xC0 is 192, 0x0A is 10.
    EXPECT_EQ(ip.value, 0xC0A8010Au);
    EXPECT_EQ(ip.size, 4);
    EXPECT_EQ(drive.read(28, 1).size, 2); // STD_CTRLWORD, UINT16
    EXPECT_EQ(drive.read(28, 2).value, 28u);
    const auto readOnly = drive.write(28, 2, 1); // STD_STATUSWORD
    EXPECT_FALSE(readOnly.ok());
    EXPECT_EQ(readOnly.diagnostic, diag::kObjectReadOnly);
    EXPECT_TRUE(drive.write(38, 4, 1).ok()); // GEAR_DENOMINATOR 1..32767
    // 0 lies just under the lower limit of 1. The read after it still gives the 1 written before,
    // so a refused write leaves the value alone.
    const auto belowLimit = drive.write(38, 4, 0);
    EXPECT_EQ(belowLimit.diagnostic, diag::kValueOutOfRange);
    EXPECT_EQ(drive.read(38, 4).value, 1u);
}

// A drive without a description of its own holds the program's file for its
// identity: the file the program loads for it, object for object, the
// start-up message word among them with no message pending.
TEST(DescriptionFile, TheBuiltInOneIsTheProgramsFileForTheDefaultIdentity)
{
    const Identity identity;
    const auto named = identityFromDescriptionName(builtInDescriptionName());
    ASSERT_TRUE(named) << builtInDescriptionName();
    EXPECT_EQ(named->first, identity.programNumber);
    EXPECT_EQ(named->second, identity.programVersion);

    // Both drives start from the default identity, so a difference found below comes from the way
    // the description was loaded.
    DriveCore builtIn;
    DriveCore fromFile;
    const std::string file = std::string(QOMA_SOURCE_DIR) + "/gui/data/database/" + builtInDescriptionName();
    EXPECT_EQ(loadBuiltInDescription(builtIn), loadDescription(fromFile, file));
    // Entries are copied out in one drive's locked() call and compared in the other's, so the two
    // calls do not nest.
    std::map<std::pair<std::uint16_t, std::uint16_t>, ObjectEntry> expected;
    fromFile.locked([&expected](ObjectDictionary& objects) {
        objects.forEach([&expected](std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry) {
            expected[{index, subindex}] = entry;
        });
    });
    // The loop alone shows only that the built-in objects are in the file. The count shows the
    // other direction: an object found only in the file would make the map larger than the number
    // seen.
    std::size_t seen = 0;
    builtIn.locked([&](ObjectDictionary& objects) {
        objects.forEach([&](std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry) {
            ++seen;
            const auto it = expected.find({index, subindex});
            // A failed ASSERT returns from this lambda only: the object is skipped before the end
            // iterator is dereferenced, and forEach goes on with the next one.
            ASSERT_NE(it, expected.end()) << index << "." << subindex;
            EXPECT_EQ(entry.value, it->second.value) << index << "." << subindex;
            EXPECT_EQ(entry.size, it->second.size) << index << "." << subindex;
            EXPECT_EQ(entry.access, it->second.access) << index << "." << subindex;
            EXPECT_EQ(entry.minimum, it->second.minimum) << index << "." << subindex;
            EXPECT_EQ(entry.maximum, it->second.maximum) << index << "." << subindex;
        });
    });
    EXPECT_EQ(seen, expected.size());

    const auto startupMessages = builtIn.read(DriveCore::kStartupMessageIndex, DriveCore::kStartupMessageSub);
    ASSERT_TRUE(startupMessages.ok());
    EXPECT_EQ(startupMessages.value, 0u);
}

TEST(DescriptionFile, BadRowLeavesTheDriveWithoutTheFile)
{
    qoma::testing::TempFolder folder("qoma-sim-gdb");
    const auto path = writeFile(folder, "bad.gdb",
                                "#QOMA#\r\n[ParameterData]\r\n"
                                "70,1,GOOD,Good,0,INT32,1,1,5,,,0,0,,0,0\r\n"
                                "70,2,BAD,Bad,0,FLOAT,1,1,5,,,0,0,,0,0\r\n");
    DriveCore drive;
    try {
        loadDescription(drive, path);
        FAIL() << "the row with an unknown type was taken";
    } catch (const DescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("FLOAT"), std::string::npos) << e.what();
    }
    // The row for 70.1 was valid and came first, yet it must not be defined: a failed load takes
    // over nothing, not even the rows before the error.
    EXPECT_FALSE(drive.value(70, 1));

    // 70000 is above 65535, the largest value a UINT16 holds.
    const auto initialOutOfType =
        writeFile(folder, "wide.gdb", "[ParameterData]\r\n70,1,A,A,0,UINT16,1,1,70000,,,0,0,,0,0\r\n");
    EXPECT_THROW(loadDescription(drive, initialOutOfType), DescriptionError);
    EXPECT_THROW(loadDescription(drive, writeFile(folder, "none.gdb", "[Groups]\r\n1,1,A,B\r\n")), DescriptionError);
    EXPECT_THROW(loadDescription(drive, (folder.path() / "missing.gdb").string()), DescriptionError);
}

// The program and version count only when named is true; the zeros in the other rows are not
// compared.
struct NameRow {
    const char* name;
    const char* path;
    bool named;
    std::uint32_t program;
    std::uint32_t version;
};

using qoma::test::PrintTo;

class DescriptionName : public testing::TestWithParam<NameRow> {};

TEST_P(DescriptionName, GivesProgramAndVersion)
{
    const auto& row = GetParam();
    const auto named = identityFromDescriptionName(row.path);
    ASSERT_EQ(named.has_value(), row.named);
    if (named) {
        EXPECT_EQ(named->first, row.program);
        EXPECT_EQ(named->second, row.version);
    }
}

// In the accepted names a 0 stands between the program number and the underscore: "123450_00102"
// gives 12345 and 102. 40200 is above 32767 and would turn negative in a signed 16-bit number. The
// row's name becomes part of the test's name, so it may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(Table, DescriptionName,
                         testing::Values(NameRow{"InFolder", "/x/database/qoma123450_00102.gdb", true, 12345, 102},
                                         NameRow{"AboveSigned16Bits", "qoma402000_00312.gdb", true, 40200, 312},
                                         NameRow{"OtherPrefix", "drive123450_00102.gdb", false, 0, 0},
                                         NameRow{"NoZeroBeforeUnderscore", "qoma123451_00102.gdb", false, 0, 0},
                                         NameRow{"LetterInVersion", "qoma123450_0010x.gdb", false, 0, 0},
                                         NameRow{"OtherExtension", "qoma123450_00102.txt", false, 0, 0}),
                         [](const testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

} // namespace

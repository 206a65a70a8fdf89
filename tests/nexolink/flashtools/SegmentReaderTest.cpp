// The S-record reader: records into segments, lines that are skipped, and
// lines that are refused.

#include "flashtools/BoundedLineReader.h"
#include "flashtools/MotoSFormSegmentReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace Nexolink {
namespace {

// A record line of the type with the address (of the type's width) and data.
std::string record(int type, uint32_t address, const std::vector<uint8_t>& data)
{
    static const int widths[16] = {4, 4, 6, 8, 0, 4, 0, 8, 6, 4, 0, 0, 0, 0, 0, 0};
    const int addressBytes = widths[type] / 2;
    const int count = addressBytes + static_cast<int>(data.size()) + 1;
    char buffer[8];
    std::string line = "S";
    std::snprintf(buffer, sizeof buffer, "%X%02X", type, count);
    line += buffer;
    unsigned sum = static_cast<unsigned>(count);
    for (int i = addressBytes - 1; i >= 0; --i) {
        const unsigned byte = (address >> (8 * i)) & 0xFF;
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        line += buffer;
        sum += byte;
    }
    for (uint8_t byte : data) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        line += buffer;
        sum += byte;
    }
    std::snprintf(buffer, sizeof buffer, "%02X", ~sum & 0xFF);
    return line + buffer;
}

SegmentList read(const std::string& text, SegmentList segments = {})
{
    std::istringstream in(text);
    MotoSFormSegmentReader().readSegments(in, segments);
    return segments;
}

std::vector<uint8_t> bytesOf(const SegmentData& segment)
{
    std::vector<uint8_t> bytes;
    for (const SegmentBlock& block : segment.getBlocks())
        bytes.insert(bytes.end(), block.data.begin(), block.data.begin() + block.length);
    return bytes;
}

struct Layout {
    uint32_t address;
    std::vector<uint8_t> bytes;
    bool operator==(const Layout&) const = default;
};

std::vector<Layout> layoutOf(const SegmentList& segments)
{
    std::vector<Layout> layout;
    for (const SegmentData& segment : segments) layout.push_back({segment.getAddress(), bytesOf(segment)});
    return layout;
}

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << std::hex << layout.address << ":" << std::dec << layout.bytes.size() << " bytes";
}

TEST(SegmentReader, ContiguousRecordsFormOneSegment)
{
    const SegmentList segments = read("S1070000112233444E\nS1050002AABB93\n");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(bytesOf(segments[0]), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB}));
    std::wostringstream text;
    text << segments[0];
    EXPECT_EQ(text.str(), L"SegmentData(0,6 , number = 6)");
}

TEST(SegmentReader, AnyOtherAddressStartsASegmentAndNoneIsJoinedLater)
{
    const std::string text = record(1, 0x10, {1, 2}) + "\n" + // words 10
                             record(1, 0x11, {3, 4}) + "\n" + // continues
                             record(1, 0x10, {5, 6}) + "\n" + // overlaps: new segment
                             record(1, 0x20, {7, 8}) + "\n" + // gap
                             record(1, 0x12, {9, 10}) + "\n"; // would continue the first: new segment
    EXPECT_EQ(layoutOf(read(text)),
              (std::vector<Layout>{{0x10, {1, 2, 3, 4}}, {0x10, {5, 6}}, {0x20, {7, 8}}, {0x12, {9, 10}}}));
}

TEST(SegmentReader, AllThreeAddressWidthsAndTheAddresslessTypeCarryData)
{
    const std::string text =
        record(2, 0x123456, {1, 2}) + "\n" + record(3, 0x89ABCDEF, {3, 4}) + "\n" + record(4, 0, {5, 6}) + "\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0x123456, {1, 2}}, {0x89ABCDEF, {3, 4}}, {0, {5, 6}}}));
}

TEST(SegmentReader, AddressesFromTwoToTheThirtyFirstStayUnsignedAndDoNotWrap)
{
    // The record ending at the last word is not continued by one at word 0.
    const std::string text = record(3, 0x80000000u, {1, 2}) + "\n" + record(3, 0xFFFFFFFEu, {3, 4, 5, 6}) + "\n" +
                             record(3, 0, {7, 8}) + "\n";
    EXPECT_EQ(layoutOf(read(text)),
              (std::vector<Layout>{{0x80000000u, {1, 2}}, {0xFFFFFFFEu, {3, 4, 5, 6}}, {0, {7, 8}}}));
}

TEST(SegmentReader, RecordsWithoutDataLeaveTheListUnchanged)
{
    SegmentList before(1, SegmentData(0x40));
    EXPECT_EQ(read("S00600004844521B\nS9030000FC\n", before).size(), 1u);
    EXPECT_EQ(read("", before).size(), 1u);
    EXPECT_TRUE(read("S9030000FC\n").empty());
}

TEST(SegmentReader, AHeaderRecordOfOddLengthIsSkipped)
{
    const std::string text = record(0, 0, {'h', 'd', 'r'}) + "\n" + record(1, 0, {1, 2}) + "\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2}}}));
}

TEST(SegmentReader, ACountRecordAtTheExpectedAddressAddsNothing)
{
    const std::string text = record(1, 0, {1, 2, 3, 4}) + "\nS5030002FA\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2, 3, 4}}}));
}

TEST(SegmentReader, ACountRecordElsewhereLeavesAnEmptySegmentThatTheNextRecordTakesOver)
{
    const std::string counted = record(1, 0, {1, 2}) + "\nS5030002FA\n";
    EXPECT_EQ(layoutOf(read(counted)), (std::vector<Layout>{{0, {1, 2}}, {2, {}}}));
    EXPECT_EQ(layoutOf(read(counted + record(1, 0x30, {3, 4}) + "\n")),
              (std::vector<Layout>{{0, {1, 2}}, {0x30, {3, 4}}}));
}

TEST(SegmentReader, AnEmptySegmentFromBeforeTheReadIsNotTakenOver)
{
    SegmentList before(1, SegmentData(0x40));
    EXPECT_EQ(layoutOf(read(record(1, 0x30, {3, 4}) + "\n", before)),
              (std::vector<Layout>{{0x40, {}}, {0x30, {3, 4}}}));
}

TEST(SegmentReader, LinesThatAreNoRecordsAreSkipped)
{
    const std::string data = record(1, 0, {1, 2});
    const std::string text = "#VERS=1\n\n s" + data + "\n " + data + "\ns" + data.substr(1) + "\n" + data + "\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2}}}));
}

TEST(SegmentReader, LinesMayEndInCarriageReturnAndTheLastNeedsNoLineFeed)
{
    const std::string text = record(1, 0, {1, 2}) + "\r\n" + record(1, 1, {3, 4});
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2, 3, 4}}}));
}

TEST(SegmentReader, AStreamThatCannotBeReadAddsNothing)
{
    std::istringstream in(record(1, 0, {1, 2}));
    in.setstate(std::ios_base::failbit);
    SegmentList segments;
    MotoSFormSegmentReader().readSegments(in, segments);
    EXPECT_TRUE(segments.empty());
}

TEST(SegmentReader, LinesUpToTheBoundAreRead)
{
    const std::string longest(BoundedLineReader::kMaxLineLength, '#');
    const std::string text = longest + "\n" + longest + "\r\n" + record(1, 0, {1, 2}) + "\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2}}}));
}

// A refused line: the segments of the lines before it stay, nothing after it is read.
struct RefusedLine {
    const char* name;
    std::string line;
};

void PrintTo(const RefusedLine& row, std::ostream* out)
{
    *out << row.name;
}

class RefusedLines : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedLines, ThrowTheFormatErrorWithTheirLineNumber)
{
    const std::string before = record(1, 0, {1, 2});
    const std::string text = before + "\n" + GetParam().line + "\n" + record(1, 0x50, {3, 4}) + "\n";
    std::istringstream in(text);
    SegmentList segments;
    try {
        MotoSFormSegmentReader().readSegments(in, segments);
        FAIL() << "line accepted";
    } catch (const MotoSFormSegmentReader::FormatException& error) {
        EXPECT_EQ(error.lineNumber, 2u);
    }
    EXPECT_EQ(layoutOf(segments), (std::vector<Layout>{{0, {1, 2}}}));
}

std::string withChecksum(std::string line, const char* checksum)
{
    line.replace(line.size() - 2, 2, checksum);
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLines,
    ::testing::Values(
        RefusedLine{"MarkOnly", "S"}, RefusedLine{"TypeOnly", "S1"}, RefusedLine{"ShorterThanSix", "S1234"},
        RefusedLine{"OneCharacterTooMany", record(1, 0x10, {1, 2}) + "0"},
        RefusedLine{"OneByteTooFew", record(1, 0x10, {1, 2}).substr(0, 10) + record(1, 0x10, {1, 2}).substr(12)},
        RefusedLine{"WrongChecksum", withChecksum(record(1, 0x10, {1, 2}), "00")},
        RefusedLine{"CountBelowTheAddress", "S1010000FE"}, RefusedLine{"NoHexDigitInTheData", "S1050000G1GG00"},
        RefusedLine{"BlankInTheRecord", "S105000 0112233"}, RefusedLine{"TerminatorWithWrongChecksum", "S9030000FD"},
        RefusedLine{"RecordCountOfType6", record(6, 0, {0x00, 0x10, 0x00})},
        RefusedLine{"OddDataByteCount", record(1, 0x10, {1, 2, 3})}, RefusedLine{"OneDataByte", record(3, 0x10, {1})},
        RefusedLine{"PastTheLastWordAddress", record(3, 0xFFFFFFFFu, {1, 2, 3, 4})},
        RefusedLine{"LongerThanTheBound", std::string(BoundedLineReader::kMaxLineLength + 1, '#')},
        RefusedLine{"LongRecordLine", record(1, 0x10, {1, 2}) + std::string(2000, '0')}),
    [](const ::testing::TestParamInfo<RefusedLine>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Nexolink

// The S-record reader: records into segments, lines that are skipped, and
// lines that are refused.

#include "FlashTestFiles.h"

#include "flashtools/BoundedLineReader.h"
#include "flashtools/MotoSFormSegmentReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace Nexolink {
namespace {

std::string record(int type, uint32_t address, const std::vector<uint8_t>& data)
{
    return testing::srecord(type, address, data);
}

// The list comes by value, so a caller's own list stays as it was. An exception from the reader
// loses the result, which is why tests of refused lines call the reader directly.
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

// Joins the blocks of a segment into one run of bytes, so a comparison does not depend on where
// blocks end.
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

// GoogleTest finds this by argument-dependent lookup and calls it in failure messages; it must
// stay in the namespace of Layout.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << std::hex << layout.address << ":" << std::dec << layout.bytes.size() << " bytes";
}

TEST(SegmentReader, ContiguousRecordsFormOneSegment)
{
    // Count 07 is two address bytes, four data bytes and the checksum. The bytes sum to B1, whose
    // complement is 4E. Addresses count 16-bit words, so four data bytes from word 0 make word 2
    // the next one.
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
                             record(1, 0x0F, {5, 6}) + "\n" + // just before it: new segment
                             record(1, 0x20, {7, 8}) + "\n" + // gap
                             record(1, 0x12, {9, 10}) + "\n"; // would continue the first: new segment
    // Only the segment written last can grow. After the record at 0x20 that one expects 0x21, so
    // 0x12 opens a fourth segment although the first ends right there.
    EXPECT_EQ(layoutOf(read(text)),
              (std::vector<Layout>{{0x10, {1, 2, 3, 4}}, {0x0F, {5, 6}}, {0x20, {7, 8}}, {0x12, {9, 10}}}));
}

TEST(SegmentReader, AllThreeAddressWidthsAndTheAddresslessTypeCarryData)
{
    const std::string text =
        record(2, 0x123456, {1, 2}) + "\n" + record(3, 0x89ABCDEF, {3, 4}) + "\n" + record(4, 0, {5, 6}) + "\n";
    // The type 4 record carries no address and its data land at word 0.
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0x123456, {1, 2}}, {0x89ABCDEF, {3, 4}}, {0, {5, 6}}}));
}

TEST(SegmentReader, AddressesFromTwoToTheThirtyFirstStayUnsignedAndDoNotWrap)
{
    // The record ending at the last word is not continued by one at word 0.
    const std::string text = record(3, 0x80000000u, {1, 2}) + "\n" + record(3, 0xFFFFFFFEu, {3, 4, 5, 6}) + "\n" +
                             record(3, 0, {7, 8}) + "\n";
    // 0xFFFFFFFE plus two words is 0x100000000. Cut to 32 bits this would be 0, and the last
    // record would wrongly join the segment before it.
    EXPECT_EQ(layoutOf(read(text)),
              (std::vector<Layout>{{0x80000000u, {1, 2}}, {0xFFFFFFFEu, {3, 4, 5, 6}}, {0, {7, 8}}}));
}

TEST(SegmentReader, RecordsWithoutDataLeaveTheListUnchanged)
{
    SegmentList before(1, SegmentData(0x40));
    // The header's three data bytes are an odd count, which a data record may not have. The count
    // of 1 is the empty segment passed in, neither removed nor doubled.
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
    // The 0002 of the S5 record is read as an address. Four bytes from word 0 end at word 2, so it
    // continues the segment with no data.
    const std::string text = record(1, 0, {1, 2, 3, 4}) + "\nS5030002FA\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2, 3, 4}}}));
}

TEST(SegmentReader, ACountRecordElsewhereLeavesAnEmptySegmentThatTheNextRecordTakesOver)
{
    // Here the data end at word 1, so address 2 does not continue them and opens a segment that
    // stays empty.
    const std::string counted = record(1, 0, {1, 2}) + "\nS5030002FA\n";
    EXPECT_EQ(layoutOf(read(counted)), (std::vector<Layout>{{0, {1, 2}}, {2, {}}}));
    // The record at 0x30 reuses that empty segment and gives it its own address, so no entry for
    // word 2 remains.
    EXPECT_EQ(layoutOf(read(counted + record(1, 0x30, {3, 4}) + "\n")),
              (std::vector<Layout>{{0, {1, 2}}, {0x30, {3, 4}}}));
}

TEST(SegmentReader, AnEmptySegmentFromBeforeTheReadIsNotTakenOver)
{
    // Looks like the empty segment a count record leaves, but it belongs to the caller: the reader
    // may reuse only one opened during the same read.
    SegmentList before(1, SegmentData(0x40));
    EXPECT_EQ(layoutOf(read(record(1, 0x30, {3, 4}) + "\n", before)),
              (std::vector<Layout>{{0x40, {}}, {0x30, {3, 4}}}));
}

TEST(SegmentReader, LinesThatAreNoRecordsAreSkipped)
{
    const std::string data = record(1, 0, {1, 2});
    // A record counts only with a capital S in the first column. If an earlier variant were taken
    // too, the last line would cover the same word again and be refused.
    const std::string text = "#VERS=1\n\n s" + data + "\n " + data + "\ns" + data.substr(1) + "\n" + data + "\n";
    EXPECT_EQ(layoutOf(read(text)), (std::vector<Layout>{{0, {1, 2}}}));
}

TEST(SegmentReader, LinesMayEndInCarriageReturnAndTheLastNeedsNoLineFeed)
{
    // Two bytes fill word 0, so the second record continues at word 1. A carriage return left on
    // the first line would make it one character too long.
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
    // The second line has one character more than the bound, its carriage return, and still
    // passes: the line ending does not count. Comment lines are held to the bound like records.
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
    // The refused line stands between two good ones: the first must survive, and the one at 0x50
    // must not be reached.
    const std::string text = before + "\n" + GetParam().line + "\n" + record(1, 0x50, {3, 4}) + "\n";
    std::istringstream in(text);
    SegmentList segments;
    try {
        MotoSFormSegmentReader().readSegments(in, segments);
        // FAIL returns from the test, so the layout check below runs only after the expected
        // exception. An exception of another type is not caught here and fails the test.
        FAIL() << "line accepted";
    } catch (const MotoSFormSegmentReader::FormatException& error) {
        EXPECT_EQ(error.lineNumber, 2u);
    }
    EXPECT_EQ(layoutOf(segments), (std::vector<Layout>{{0, {1, 2}}}));
}

// The line needs at least two characters; with fewer, the start position wraps around and replace
// throws std::out_of_range.
std::string withChecksum(std::string line, const char* checksum)
{
    line.replace(line.size() - 2, 2, checksum);
    return line;
}

// Rows aim at one rule where they can. In CountBelowTheAddress the checksum FE is right for 01 00
// 00, so only the count, too small for two address bytes, is wrong. OneByteTooFew cuts out the
// second data byte but keeps the count of 05. PastTheLastWordAddress needs words FFFFFFFF and
// 100000000, while the same four bytes at FFFFFFFE are taken in a test above. The row names become
// test names, so they must be unique and hold only letters, digits or underscores.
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

// Records given as their first word and word count; the data are made up.
struct Span {
    uint32_t first;
    uint32_t words;
};

struct OverlapCase {
    const char* name;
    std::vector<Span> records;
    std::size_t refusedLine; // 0: every record is taken
};

void PrintTo(const OverlapCase& row, std::ostream* out)
{
    *out << row.name;
}

class Overlaps : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlaps, AreRefusedWhereverTheEarlierRecordLies)
{
    std::string text;
    for (const Span& span : GetParam().records)
        text += record(3, span.first, std::vector<uint8_t>(2 * span.words, 0x5A)) + "\n";
    std::istringstream in(text);
    SegmentList segments;
    try {
        MotoSFormSegmentReader().readSegments(in, segments);
        // Reached only if the whole text was read. Line numbers start at 1, so a row with 0 also
        // fails in the handler below if a record is refused.
        EXPECT_EQ(GetParam().refusedLine, 0u) << "overlap accepted";
    } catch (const MotoSFormSegmentReader::FormatException& error) {
        EXPECT_EQ(error.lineNumber, GetParam().refusedLine);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Overlaps,
    ::testing::Values(OverlapCase{"SameWordAgain", {{0x10, 2}, {0x10, 1}}, 2},
                      OverlapCase{"EndRunsIntoALaterStart", {{0x20, 2}, {0x1F, 2}}, 2},
                      OverlapCase{"InsideAnEarlierSegment", {{0x10, 4}, {0x30, 1}, {0x12, 1}}, 3},
                      OverlapCase{"CoversAnEarlierSegment", {{0x12, 1}, {0x10, 4}}, 2},
                      OverlapCase{"NeighboursOnBothSidesAreTaken", {{0x10, 2}, {0x0F, 1}, {0x12, 1}}, 0},
                      OverlapCase{"FillingAGapExactlyIsTaken", {{0x10, 1}, {0x12, 1}, {0x11, 1}}, 0},
                      OverlapCase{"AFilledGapStaysCovered", {{0x10, 1}, {0x12, 1}, {0x11, 1}, {0x12, 1}}, 4},
                      OverlapCase{"LastWordOfTheAddressSpace", {{0xFFFFFFFEu, 2}, {0xFFFFFFFFu, 1}}, 2}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// Lines made one at a time as the reader asks for them, so that a stream can
// be longer than a test should hold; it ends where the line maker gives none.
class GeneratedLines : public std::streambuf {
public:
    using LineMaker = std::function<std::optional<std::string>(std::size_t)>;
    explicit GeneratedLines(LineMaker lines) : lines_(std::move(lines)) {}
    // Equals the number, counted from 1, of the line handed out last, so it can be compared with a
    // reader's lineNumber.
    std::size_t linesMade() const { return made_; }

protected:
    // The stream calls this once the current line is used up, so a line is made only when the
    // reader asks for more.
    int_type underflow() override
    {
        const std::optional<std::string> line = lines_(made_);
        // The count stays as it is at the end, so a repeated call asks for the same place again.
        if (!line) return traits_type::eof();
        ++made_;
        // The get area set below points into this member, so it must live until the next call. The
        // added line feed keeps it from being empty, which makes current_[0] valid for a blank
        // line.
        current_ = *line + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    LineMaker lines_;
    std::string current_;
    std::size_t made_ = 0;
};

// The largest record (250 data bytes behind a four-byte address: 125 words)
// at the n-th place of a contiguous image. Made from one model line by
// changing its address and checksum: the reader is what the test measures.
std::string contiguousFullRecord(std::size_t n)
{
    // 4 address bytes, 250 data bytes and the checksum make 255, the largest count one byte can
    // hold.
    static const std::string model = record(3, 0, std::vector<uint8_t>(250, 0xA5));
    // Undoes the complement to get the model's byte sum back. Only the low eight bits mean
    // anything; the ones above are dropped when the digits are made. The model's address is 0 and
    // adds nothing to the sum.
    static const unsigned modelSum = ~static_cast<unsigned>(std::stoul(model.substr(model.size() - 2), nullptr, 16));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = model;
    const auto address = static_cast<uint32_t>(125 * n);
    unsigned sum = modelSum;
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (address >> (24 - 8 * i)) & 0xFF;
        // The address digits start at index 4, behind S3 and the two count digits, with the
        // highest byte first.
        line[4 + 2 * i] = kDigits[byte >> 4];
        line[5 + 2 * i] = kDigits[byte & 0x0F];
        sum += byte;
    }
    // For n = 1 the address is 7D. The model sum ends in 21, 21 + 7D = 9E, and the complement
    // gives the checksum 61.
    line[line.size() - 2] = kDigits[(~sum >> 4) & 0x0F];
    line[line.size() - 1] = kDigits[~sum & 0x0F];
    return line;
}

// A stream that goes on to twice the limit it is made to cross.
struct LimitCase {
    const char* name;
    GeneratedLines::LineMaker lines;
    const char* limit;
};

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, StopTheReadNamingTheLimit)
{
    GeneratedLines lines(GetParam().lines);
    std::istream in(&lines);
    SegmentList segments;
    try {
        MotoSFormSegmentReader().readSegments(in, segments);
        FAIL() << "read to the end: " << lines.linesMade() << " lines";
    } catch (const MotoSFormSegmentReader::LimitException& error) {
        EXPECT_EQ(error.limit, GetParam().limit);
        // Lines are made on demand, so a reader that went on after crossing the limit would have
        // pulled more lines than the number it reports.
        EXPECT_EQ(error.lineNumber, lines.linesMade()) << "read on after the limit";
    }
}

// Lines from the maker until there are count of them.
GeneratedLines::LineMaker upTo(std::size_t count, std::function<std::string(std::size_t)> maker)
{
    // Captures by copy, since the returned function is stored in the test table and runs long
    // after upTo has returned.
    return [count, maker](std::size_t n) -> std::optional<std::string> {
        if (n >= count) return std::nullopt;
        return maker(n);
    };
}

// Must not exceed BoundedLineReader::kMaxLineLength, or the first line would be refused for its
// length before the file limit is reached. The line feed makes it 1001 bytes in the stream.
constexpr std::size_t kCommentLine = 1000;

// A row must cross its own limit before another one. The contiguous records form a single segment,
// and 16 MiB of image take about 33 MiB of text, below the file limit. The scattered records hold
// one word at every second address, 0, 2, 4 and so on, so none joins the one before and the image
// stays small.
INSTANTIATE_TEST_SUITE_P(
    Table, Limits,
    ::testing::Values(
        LimitCase{"FileOfCommentLines",
                  upTo(2 * BoundedLineReader::kMaxFileBytes / (kCommentLine + 1),
                       [](std::size_t) { return std::string(kCommentLine, '#'); }),
                  "64 MiB of file"},
        LimitCase{"ImageOfContiguousRecords",
                  upTo(2 * MotoSFormSegmentReader::kMaxImageBytes / 250, contiguousFullRecord), "16 MiB of image"},
        LimitCase{"ScatteredRecords",
                  upTo(2 * MotoSFormSegmentReader::kMaxSegments,
                       [](std::size_t n) { return record(3, static_cast<uint32_t>(2 * n), {1, 2}); }),
                  "16384 segments"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(Limits, TheLastSegmentWithinTheBoundIsTaken)
{
    // Exactly as many segments as allowed: a check that fires one too early would throw here, and
    // nothing catches it.
    GeneratedLines lines(upTo(MotoSFormSegmentReader::kMaxSegments,
                              [](std::size_t n) { return record(3, static_cast<uint32_t>(2 * n), {1, 2}); }));
    std::istream in(&lines);
    SegmentList segments;
    MotoSFormSegmentReader().readSegments(in, segments);
    EXPECT_EQ(segments.size(), MotoSFormSegmentReader::kMaxSegments);
}

} // namespace
} // namespace Nexolink

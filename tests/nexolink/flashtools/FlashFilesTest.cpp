// Firmware files and flash-API files: the header lines, the image with its
// checksum segment, and the errors of each file.

#include "FlashTestFiles.h"

#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashDataReaderMotoSForm.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/MotoSFormSegmentReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Nexolink {
namespace {

using corvane::WString;
using testing::TempFolder;
using testing::writeFlashFile;

// 11 22 33 44 AA BB at word address 0.
const std::string kImage = "S1070000112233444E\nS1050002AABB93\n";

// Joins the blocks of a segment in their order. Only the first length bytes of a block belong to
// the image, so the size of its data must not be used instead.
std::vector<uint8_t> bytesOf(const SegmentData& segment)
{
    std::vector<uint8_t> bytes;
    for (const SegmentBlock& block : segment.getBlocks())
        bytes.insert(bytes.end(), block.data.begin(), block.data.begin() + block.length);
    return bytes;
}

// Segments print to wide streams only as far as these tests use them, so the text is narrowed
// character by character. That holds for the ASCII that a segment prints, not for other
// characters.
std::string textOf(const SegmentData& segment)
{
    std::wostringstream out;
    out << segment;
    std::string text;
    for (wchar_t c : out.str()) text += static_cast<char>(c);
    return text;
}

// Expects the call to throw a FlashFileException of the number that names
// the file; gives the error's text.
template <typename Call>
std::string expectFileError(Call call, int32_t number, const WString& fileName)
{
    try {
        call();
        // Notes the failure and goes on, because the fatal macros return without a value and
        // cannot stand in a function that returns a string. An exception of another type is not
        // caught here and fails the test itself.
        ADD_FAILURE() << "no error";
    } catch (const FlashFileException& error) {
        EXPECT_EQ(error.getNumber(), number);
        EXPECT_EQ(error.getFileName(), fileName);
        return error.getText().toUtf8();
    }
    return {};
}

// Each test gets a new folder. A second call of firmware or api within a test writes to the same
// file name again, and the fixed names let ImageErrors check which file an error names.
class FlashFiles : public ::testing::Test {
protected:
    std::unique_ptr<FlashData> firmware(const std::string& content)
    {
        return FlashDataFactory::create(writeFlashFile(folder_, "fw.s19", content));
    }
    std::unique_ptr<FlashApiData> api(const std::string& content)
    {
        return FlashApiDataFactory::create(writeFlashFile(folder_, "x1.api", content));
    }
    WString path(const char* name) const { return testing::fileText(folder_.path() / name); }

    TempFolder folder_;
};

// Numbers in header lines are hexadecimal. VERS counts thousandths, so 3F2 is 1010 and prints as
// 1.010; PROG counts tenths, so 64 is 100 and prints as 10.0. The KOMP lines add up to a set, here
// 10 and 31, and a version is compatible only if it is in that set.
TEST_F(FlashFiles, TheHeaderGivesVersionsCompatibilityDateAndApiName)
{
    auto data = firmware(
        "#VERS=3F2\n#PROG=64\n#KOMP=A\n#KOMP=1F\n#DATE=2008-02-26\n#FAPI=X1\n#FILE=fw text\n#DESC=new\n" + kImage);
    const FlashDataHeader& header = data->getHeader();
    EXPECT_EQ(header.vers.toString().toUtf8(), "1.010");
    EXPECT_EQ(header.prog.toString().toUtf8(), "10.0");
    EXPECT_EQ(header.compatibility, (std::set<int32_t>{10, 31}));
    EXPECT_TRUE(header.isCompatible(31));
    EXPECT_FALSE(header.isCompatible(11));
    EXPECT_EQ(header.date.toUtf8(), "2008-02-26");
    EXPECT_EQ(header.getApiName().toUtf8(), "X1");
    EXPECT_EQ(header.fileText.toUtf8(), "fw text");
    EXPECT_EQ(header.description.toUtf8(), "new");
}

TEST_F(FlashFiles, HeaderLinesOfAWindowsFileLoseTheirCarriageReturn)
{
    auto data = firmware("#FAPI=X1\r\n#VERS=3F2\r\n" + kImage);
    EXPECT_EQ(data->getHeader().getApiName().toUtf8(), "X1");
    EXPECT_EQ(data->getHeader().vers.toString().toUtf8(), "1.010");
}

// Lines after the first record do not count, even if they look like header lines: X2 does not
// replace X1, and VERS keeps the 0.0 of a version that was not set.
TEST_F(FlashFiles, HeaderLinesEndAtTheFirstRecordLine)
{
    auto data = firmware("#FAPI=X1\n" + kImage + "#FAPI=X2\n#VERS=3F2\n");
    EXPECT_EQ(data->getHeader().getApiName().toUtf8(), "X1");
    EXPECT_EQ(data->getHeader().vers.toString().toUtf8(), "0.0");
}

// The header must not depend on what is asked for first, so reading the image has to leave the
// header lines available.
TEST_F(FlashFiles, ReadingTheImageFirstGivesTheSameHeader)
{
    auto data = firmware("#FAPI=X1\n#KOMP=5\n" + kImage);
    data->getSegments();
    EXPECT_EQ(data->getHeader().getApiName().toUtf8(), "X1");
    EXPECT_TRUE(data->getHeader().isCompatible(5));
}

struct HeaderLine {
    const char* name;
    const char* line;
    const char* vers;        // VERS version text
    const char* description; // DESC text
};

void PrintTo(const HeaderLine& row, std::ostream* out)
{
    *out << row.name;
}

class HeaderLines : public ::testing::TestWithParam<HeaderLine> {};

// A version that was not set prints as 0.0, but one that was read as zero prints as 0.000. The
// column vers therefore also tells whether a line was taken at all: "#VERS= 3F2" is taken and
// gives zero, as the blank ends the number before its first digit, while "#vers=3F2" is ignored.
TEST_P(HeaderLines, AreReadByTheirRules)
{
    FlashDataHeader header;
    FlashDataReaderMotoSForm::handleHeaderLine(GetParam().line, header);
    EXPECT_EQ(header.vers.toString().toUtf8(), GetParam().vers);
    EXPECT_EQ(header.description.toUtf8(), GetParam().description);
}

// The key is the four characters after the hash mark, in upper case, and the value starts right
// after the first equals sign. So "#VERS =3F2" still counts, "#V=3F2" does not, and "#DESC=a=b"
// keeps a=b whole. Text values keep their blanks, and a number ends at the first character that is
// no digit.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderLines,
    ::testing::Values(
        HeaderLine{"Version", "#VERS=3F2", "1.010", ""}, HeaderLine{"BlankBeforeTheValue", "#VERS= 3F2", "0.000", ""},
        HeaderLine{"BlankBeforeTheEqualsSign", "#VERS =3F2", "1.010", ""},
        HeaderLine{"NoEqualsSign", "#VERS", "0.0", ""}, HeaderLine{"UnknownKey", "#AB=5", "0.0", ""},
        HeaderLine{"EqualsSignTooEarly", "#V=3F2", "0.0", ""}, HeaderLine{"LowerCaseKey", "#vers=3F2", "0.0", ""},
        HeaderLine{"NoHashMark", "VERS=3F2", "0.0", ""}, HeaderLine{"DigitsThenText", "#VERS=3F2x", "1.010", ""},
        HeaderLine{"ValueWithEqualsSigns", "#DESC=a=b", "0.0", "a=b"}, HeaderLine{"EmptyValue", "#DESC=", "0.0", ""},
        HeaderLine{"ValueKeepsItsBlanks", "#DESC= a b ", "0.0", " a b "}),
    [](const ::testing::TestParamInfo<HeaderLine>& info) { return std::string(info.param.name); });

// The numbers of "#VERS", "#PROG" and "#KOMP" alike, read as the base
// library reads hexadecimal text: an optional sign and "0x", up to 32 bits as
// a signed bit pattern, more digits than that at the largest signed value.
struct HeaderNumber {
    const char* name;
    const char* value;
    const char* vers; // VERS version text of "#VERS=" and the value
    const char* prog; // PROG version text of "#PROG=" and the value
    int32_t komp;     // the one compatibility value of "#KOMP=" and the value
};

void PrintTo(const HeaderNumber& row, std::ostream* out)
{
    *out << row.name;
}

class HeaderNumbers : public ::testing::TestWithParam<HeaderNumber> {};

// One value goes through all three keys, so a row shows the same number three ways: FFFFFC18 is
// the bit pattern of -1000 and gives -1.000, -100.0 and -1000.
TEST_P(HeaderNumbers, AreReadAsSignedHexadecimal)
{
    const HeaderNumber& row = GetParam();
    const std::string value = row.value;
    FlashDataHeader header;
    FlashDataReaderMotoSForm::handleHeaderLine("#VERS=" + value, header);
    FlashDataReaderMotoSForm::handleHeaderLine("#PROG=" + value, header);
    FlashDataReaderMotoSForm::handleHeaderLine("#KOMP=" + value, header);
    EXPECT_EQ(header.vers.toString().toUtf8(), row.vers);
    EXPECT_EQ(header.prog.toString().toUtf8(), row.prog);
    EXPECT_EQ(header.compatibility, std::set<int32_t>{row.komp});
}

// 123456789 has nine digits and so exceeds 32 bits; it ends at INT32_MAX like 7FFFFFFF and does
// not wrap. Text without a digit, even after a prefix, reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderNumbers,
    ::testing::Values(HeaderNumber{"Digits", "3F2", "1.010", "101.0", 0x3F2},
                      HeaderNumber{"WithPrefix", "0x3F2", "1.010", "101.0", 0x3F2},
                      HeaderNumber{"UpperCasePrefix", "0X64", "0.100", "10.0", 100},
                      HeaderNumber{"Negative", "-3E8", "-1.000", "-100.0", -1000},
                      HeaderNumber{"TopBitSet", "FFFFFC18", "-1.000", "-100.0", -1000},
                      HeaderNumber{"LargestSigned", "7FFFFFFF", "2147483.647", "214748364.7", INT32_MAX},
                      HeaderNumber{"MoreThan32Bits", "123456789", "2147483.647", "214748364.7", INT32_MAX},
                      HeaderNumber{"PrefixAlone", "0x", "0.000", "0.0", 0},
                      HeaderNumber{"NoDigit", "x1", "0.000", "0.0", 0}),
    [](const ::testing::TestParamInfo<HeaderNumber>& info) { return std::string(info.param.name); });

TEST_F(FlashFiles, TheChecksumSegmentComesLastWithTheImageSumInWordOrder)
{
    auto data = firmware(kImage);
    const SegmentList& segments = data->getSegments();
    // The second record starts at word 2, right behind the four bytes of the first, so both form
    // one segment. The other one is the checksum.
    ASSERT_EQ(segments.size(), 2u);
    // The sum is taken over the image segment alone, without the checksum segment that stores it.
    EXPECT_EQ(ChecksumAdder::checksumOf({segments[0]}), 0x3FBE829u);
    EXPECT_EQ(textOf(segments[1]), "SegmentData(3f7ff4,3f7ff8 , number = 4)");
    // The low word comes first and each word has its high byte first: 0x03FBE829 splits into 03FB
    // and E829 and is stored as E8 29 03 FB.
    EXPECT_EQ(bytesOf(segments[1]), (std::vector<uint8_t>{0xE8, 0x29, 0x03, 0xFB}));
}

// Only the address of the last segment decides. The segment made here holds no data and still
// counts as the checksum.
TEST_F(FlashFiles, AnImageThatEndsWithAChecksumSegmentGetsNoSecond)
{
    // The image already carries a segment at the checksum address last.
    SegmentList segments(1, SegmentData(ChecksumAdder::CHECKSUM_ADDRESS));
    ChecksumAdder().addChecksum(segments);
    EXPECT_EQ(segments.size(), 1u);
    // One that is not last gets a second.
    segments.emplace_back(0x100);
    ChecksumAdder().addChecksum(segments);
    // The segment at 0x100 is last now, so the one at the checksum address in front no longer
    // counts and another is appended.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[2].getAddress(), ChecksumAdder::CHECKSUM_ADDRESS);
}

TEST_F(FlashFiles, PrintWritesTheHeaderLinesAndEverySegment)
{
    auto data = firmware(kImage);
    std::wostringstream out;
    data->print(out);
    // The second number of a segment is its start plus its count of bytes, although the start is a
    // word address: six bytes from 0 print as 0,6. Header fields that were not set still get their
    // lines.
    EXPECT_EQ(out.str(),
              L"Date = \nVers = 0.0\nProg = 0.0\nSegmentData(0,6 , number = 6)\n"
              L"SegmentData(3f7ff4,3f7ff8 , number = 4)\n");
}

// The same kind of content goes through the API side, where the #FAPI line is passed over and is
// no error. The output is the image segment alone.
TEST_F(FlashFiles, TheFlashApiFileHasNoHeaderAndNoChecksum)
{
    auto data = api("#FAPI=X9\n" + kImage);
    std::wostringstream out;
    data->print(out);
    EXPECT_EQ(out.str(), L"SegmentData(0,6 , number = 6)\n");
}

// The errors come at two moments. A missing file and a FIFO are refused as soon as the factory is
// called, but a folder gets through the factory and fails in readAll. Firmware and API files have
// numbers of their own for the same cause, and each error names the path it was given.
TEST_F(FlashFiles, MissingAndUnreadableFilesAreRefusedByTheFactories)
{
    expectFileError([&] { FlashDataFactory::create(path("missing.s19")); }, FlashError::FIRMWARE_FILE_NOT_OPENED,
                    path("missing.s19"));
    expectFileError([&] { FlashApiDataFactory::create(path("missing.api")); }, FlashError::API_FILE_NOT_OPENED,
                    path("missing.api"));
    // A folder opens, but its reading fails.
    const WString folder = testing::fileText(folder_.path());
    expectFileError([&] { FlashDataFactory::create(folder)->readAll(); }, FlashError::FIRMWARE_FILE_NOT_READABLE,
                    folder);
    expectFileError([&] { FlashApiDataFactory::create(folder)->readAll(); }, FlashError::API_FILE_NOT_READABLE, folder);
    // A FIFO is no file to flash. The test holds it open, so that an open of
    // it cannot wait for a writer here, and reading it would wait for data.
    const std::filesystem::path fifoPath = folder_.path() / "fifo.s19";
    ASSERT_EQ(::mkfifo(fifoPath.c_str(), 0600), 0);
    // Opening for reading and writing with O_NONBLOCK returns at once although nobody else has the
    // FIFO open.
    const int held = ::open(fifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const WString fifo = testing::fileText(fifoPath);
    expectFileError([&] { FlashDataFactory::create(fifo); }, FlashError::FIRMWARE_FILE_NOT_READABLE, fifo);
    expectFileError([&] { FlashApiDataFactory::create(fifo); }, FlashError::API_FILE_NOT_READABLE, fifo);
    ::close(held);
}

// One content is read as firmware and as an API file, and the two numbers are the errors expected
// from each. The content is a std::string because some rows put it together from parts.
struct ImageError {
    const char* name;
    std::string content;
    int32_t firmwareNumber;
    int32_t apiNumber;
};

void PrintTo(const ImageError& row, std::ostream* out)
{
    *out << row.name;
}

class ImageErrors : public FlashFiles, public ::testing::WithParamInterface<ImageError> {};

TEST_P(ImageErrors, NameTheFileAndKeepNoPartOfTheImage)
{
    const ImageError& row = GetParam();
    auto data = firmware(row.content);
    // The header can be had even when the image is bad, so a caller that has a header must still
    // expect getSegments to throw.
    EXPECT_NO_THROW(data->getHeader());
    // A second request reads again and fails again: no part of the image was taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Had the first attempt kept the segments read before the bad record, the second would
        // return them and throw nothing.
        expectFileError([&] { data->getSegments(); }, row.firmwareNumber, path("fw.s19"));
    }
    auto apiData = api(row.content);
    expectFileError([&] { apiData->readAll(); }, row.apiNumber, path("x1.api"));
}

// One record of a word for each segment, a word apart: a segment each.
std::string scatteredRecords(std::size_t count)
{
    std::string text;
    // Addresses count words, so a record of one word at 0, 2, 4 and so on leaves a free word after
    // each. Without the gap the records would join into one segment and the limit would not be
    // reached.
    for (std::size_t n = 0; n < count; ++n) text += testing::srecord(3, static_cast<uint32_t>(2 * n), {1, 2}) + "\n";
    return text;
}

// Most rows are built to fail for one cause. S106000011223393 has a correct checksum, so its three
// data bytes, which fill no whole number of words, are what is refused. S1050002AABB93 is valid
// too, but repeats word 2 of the image before it. S1050004AABB00 has the wrong checksum, since its
// bytes call for 91. One segment over the limit counts as not readable, not as a format error.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageErrors,
    ::testing::Values(ImageError{"NoRecords", "#VERS=1\n", FlashError::FIRMWARE_DATA_EMPTY, FlashError::API_DATA_EMPTY},
                      ImageError{"EmptyFile", "", FlashError::FIRMWARE_DATA_EMPTY, FlashError::API_DATA_EMPTY},
                      ImageError{"OnlyARecordCount", "S0030000FC\nS5030000FC\nS9030000FC\n",
                                 FlashError::FIRMWARE_DATA_EMPTY, FlashError::API_DATA_EMPTY},
                      ImageError{"BadRecordAfterData", kImage + "S1050004AABB00\n", FlashError::FIRMWARE_FILE_FORMAT,
                                 FlashError::API_FILE_FORMAT},
                      ImageError{"OddByteCount", "S106000011223393\n", FlashError::FIRMWARE_FILE_FORMAT,
                                 FlashError::API_FILE_FORMAT},
                      ImageError{"OverlongLineAfterData", kImage + std::string(3000, 'x') + "\n" + kImage,
                                 FlashError::FIRMWARE_FILE_FORMAT, FlashError::API_FILE_FORMAT},
                      ImageError{"OverlappingRecords", kImage + "S1050002AABB93\n", FlashError::FIRMWARE_FILE_FORMAT,
                                 FlashError::API_FILE_FORMAT},
                      ImageError{"MoreSegmentsThanTheLimit", scatteredRecords(MotoSFormSegmentReader::kMaxSegments + 1),
                                 FlashError::FIRMWARE_FILE_NOT_READABLE, FlashError::API_FILE_NOT_READABLE}),
    [](const ::testing::TestParamInfo<ImageError>& info) { return std::string(info.param.name); });

// Without a reader the header is simply empty, but asking for the image is an error, so the two
// requests must be handled differently.
TEST(FlashDataWithoutReader, HasAnEmptyHeaderAndNoImage)
{
    FlashData data(nullptr);
    EXPECT_TRUE(data.getHeader().getApiName().empty());
    // An empty compatibility set does not contain 0 either, so a missing header is compatible with
    // nothing.
    EXPECT_FALSE(data.getHeader().isCompatible(0));
    try {
        data.getSegments();
        FAIL() << "no error";
    } catch (const FlashFileException&) {
        // This handler has to stand before the one for FlashException, which would otherwise take
        // a file error as well and hide the difference.
        FAIL() << "a file error without a file";
    } catch (const FlashException& error) {
        EXPECT_EQ(error.getNumber(), FlashError::FIRMWARE_DATA_EMPTY);
    }
    FlashApiData api(nullptr);
    try {
        api.getSegments();
        FAIL() << "no error";
    } catch (const FlashException& error) {
        // The API side reports its own number for the same lack of data.
        EXPECT_EQ(error.getNumber(), FlashError::API_DATA_EMPTY);
    }
}

} // namespace
} // namespace Nexolink

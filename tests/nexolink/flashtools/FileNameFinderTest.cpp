// The flash-API file-name finder: names from patterns, values and a
// directory, and the API name derived back from a file name.

#include "flashtools/FlashApiFileNameFinder.h"

#include <gtest/gtest.h>

#include <string>

namespace Nexolink {
namespace {

using corvane::WString;

// Checks how a flash-API file name is built: the placeholders of a pattern are replaced by values,
// the API name and the ending, and the stored directory goes in front. Every test makes its own
// finder, so no state passes between tests. One finder class gives a single name; the other gives
// an API file name and an icon name from shared settings, until one side gets its own pattern or
// name. Further tests go the other way and cut the API name out of a full file name. The tables
// hold the path, value and extraction cases, and PrintTo makes a failure show the row's name.
const WString kApiName(BaseFlashApiFileNameFinder::kApiNamePlaceholder);
const WString kProtocol("%PROTOCOL_NAME%");

// UTF-8 lets the results be compared with plain literals and printed readably when a check fails.
std::string text(const WString& value)
{
    return value.toUtf8();
}

// The facade's settings: the protocol's folder in front of the default pattern.
void useFacadeSettings(FlashApiFileNameFinder& finder)
{
    // This one pattern serves the API file and the icon, so both come out in the protocol's
    // folder. Nothing separates the protocol placeholder from the default pattern, so the value
    // below has to bring its own backslash.
    finder.setFormatString(kProtocol + BaseFlashApiFileNameFinder::defaultPattern());
    finder.addValue(kProtocol, WString("ModbusRS485\\"));
    finder.setPath(WString("C:\\flash"));
}

TEST(FlashApiFileNameFinder, ANewFinderGivesTheEndingAfterTheApiNamePlaceholder)
{
    FlashApiFileFileNameFinder finder;
    // Without an API name its placeholder stays in the result as text, while the ending is already
    // filled in.
    EXPECT_EQ(text(finder.getResultFileName()), "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api");
    EXPECT_FALSE(finder.hasDataHeaderApiName());
    finder.setDataHeaderApiName(WString("X1"));
    EXPECT_EQ(text(finder.getResultFileName()), "X1.api");
    EXPECT_TRUE(finder.hasDataHeaderApiName());
    // Storing the placeholder itself counts as having no name, so this undoes the X1 set above.
    finder.setDataHeaderApiName(kApiName);
    EXPECT_FALSE(finder.hasDataHeaderApiName());
}

TEST(FlashApiFileNameFinder, TheFacadeSettingsGiveTheFilesInTheProtocolFolder)
{
    FlashApiFileNameFinder finder;
    useFacadeSettings(finder);
    EXPECT_EQ(text(finder.getResultApiFileName()),
              "C:\\flash/ModbusRS485\\%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api");
    finder.setDataHeaderApiName(WString("X1"));
    EXPECT_EQ(text(finder.getResultApiFileName()), "C:\\flash/ModbusRS485\\X1.api");
    EXPECT_EQ(text(finder.getResultIconName()), "C:\\flash/ModbusRS485\\X1.ico");
    EXPECT_EQ(text(finder.getPath()), "C:\\flash/");
    EXPECT_EQ(text(finder.getDataHeaderApiNameFormatString()), text(kApiName));
}

TEST(FlashApiFileNameFinder, EachFinderKeepsItsOwnPattern)
{
    FlashApiFileNameFinder finder;
    finder.setDataHeaderApiName(WString("X1"));
    // Changes the icon's pattern alone: the API file keeps the default one, while the name X1 set
    // before fills both.
    finder.setIconFileFormatString(WString("icons/") + BaseFlashApiFileNameFinder::defaultPattern());
    EXPECT_EQ(text(finder.getResultApiFileName()), "X1.api");
    EXPECT_EQ(text(finder.getResultIconName()), "icons/X1.ico");
    EXPECT_EQ(text(finder.getApiFileFormatString()), text(BaseFlashApiFileNameFinder::defaultPattern()));
}

// The column stored is what getPath gives back after setPath; result is the file name once X1 has
// filled the pattern.
struct PathRow {
    const char* name;
    const char* path;
    const char* stored;
    const char* pattern;
    const char* result;
};

void PrintTo(const PathRow& row, std::ostream* out)
{
    *out << row.name;
}

class FinderPaths : public ::testing::TestWithParam<PathRow> {};

// A path that ends in neither a slash nor a backslash gets a slash, so /fw is stored as /fw/, and
// an empty path stays empty. The path is left out for a name such as D:\x\X1.api. A name that
// starts with two backslashes, or is no more than D:, still gets it, which gives /fw/D: for the
// latter.
TEST_P(FinderPaths, GoInFrontUnlessTheNameHasADrive)
{
    FlashApiFileFileNameFinder finder;
    finder.setPath(WString(GetParam().path));
    finder.setFormatString(WString(GetParam().pattern));
    finder.setDataHeaderApiName(WString("X1"));
    EXPECT_EQ(text(finder.getPath()), GetParam().stored);
    EXPECT_EQ(text(finder.getResultFileName()), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FinderPaths,
    ::testing::Values(PathRow{"BackslashKept", "C:\\flash\\", "C:\\flash\\",
                              "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api", "C:\\flash\\X1.api"},
                      PathRow{"SlashKept", "C:/flash/", "C:/flash/", "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api",
                              "C:/flash/X1.api"},
                      PathRow{"NoPath", "", "", "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api", "X1.api"},
                      PathRow{"DriveInTheName", "/fw", "/fw/", "D:\\x\\%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api",
                              "D:\\x\\X1.api"},
                      PathRow{"NetworkName", "/fw", "/fw/", "\\\\x\\%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api",
                              "/fw/\\\\x\\X1.api"},
                      PathRow{"OnlyADrive", "/fw", "/fw/", "D:", "/fw/D:"}),
    [](const ::testing::TestParamInfo<PathRow>& info) { return std::string(info.param.name); });

struct ValueRow {
    const char* name;
    const char* pattern;
    const char* placeholder;
    const char* value;
    const char* result;
};

void PrintTo(const ValueRow& row, std::ostream* out)
{
    *out << row.name;
}

class FinderValues : public ::testing::TestWithParam<ValueRow> {};

// The rows pin down one pass over the placeholders in a fixed order. An ending whose value is the
// API-name placeholder still becomes X1, because the API name has its turn later. A protocol value
// that holds the ending's placeholder leaves it in the result, because the ending's turn is over.
// A value is not searched again for its own placeholder, so %Q% with the value %Q%%Q% gives %Q%%Q%
// and does not grow without end.
TEST_P(FinderValues, ReplaceEachOccurrenceOnce)
{
    FlashApiFileFileNameFinder finder;
    finder.setFormatString(WString(GetParam().pattern));
    finder.setDataHeaderApiName(WString("X1"));
    // A value for the ending's own placeholder takes the place of the built-in .api; one row
    // relies on that.
    finder.addValue(WString(GetParam().placeholder), WString(GetParam().value));
    EXPECT_EQ(text(finder.getResultFileName()), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FinderValues,
    ::testing::Values(
        ValueRow{"TwiceInThePattern", "%P%/%P%/%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%", "%P%", "a", "a/a/X1"},
        ValueRow{"ValueHoldsItsOwnPlaceholder", "%PROTOCOL_NAME%/%FLASHAPIFILENAME_ENDING%", "%PROTOCOL_NAME%",
                 "x%PROTOCOL_NAME%y", "x%PROTOCOL_NAME%y/.api"},
        ValueRow{"ValueIsItsPlaceholderTwice", "%Q%", "%Q%", "%Q%%Q%", "%Q%%Q%"},
        ValueRow{"ValueHoldsALaterPlaceholder", "%FLASHAPIFILENAME_ENDING%", "%FLASHAPIFILENAME_ENDING%",
                 "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%", "X1"},
        ValueRow{"ValueHoldsAnEarlierPlaceholder", "%PROTOCOL_NAME%", "%PROTOCOL_NAME%", "%FLASHAPIFILENAME_ENDING%",
                 "%FLASHAPIFILENAME_ENDING%"},
        ValueRow{"PlaceholderWithoutValue", "%OTHER%%FLASHAPIFILENAME_ENDING%", "%P%", "a", "%OTHER%.api"},
        ValueRow{"EmptyValue", "a%P%b", "%P%", "", "ab"}),
    [](const ::testing::TestParamInfo<ValueRow>& info) { return std::string(info.param.name); });

// With false the given name counts for this one call, and the next plain result shows the stored
// name or, if there is none, the placeholder. With true the given name is stored.
TEST(FlashApiFileNameFinder, AResultForANameWithoutKeepingLeavesTheStoredName)
{
    FlashApiFileNameFinder finder;
    EXPECT_EQ(text(finder.getIconFileNameFor(WString("X2"), false)), "X2.ico");
    EXPECT_EQ(text(finder.getResultIconName()), "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.ico");
    finder.setDataHeaderApiName(WString("X1"));
    EXPECT_EQ(text(finder.getIconFileNameFor(WString("X2"), false)), "X2.ico");
    EXPECT_EQ(text(finder.getResultIconName()), "X1.ico");
    EXPECT_EQ(text(finder.getIconFileNameFor(WString("X3"), true)), "X3.ico");
    EXPECT_EQ(text(finder.getResultIconName()), "X3.ico");
    // Keeping X3 changed the icon side alone, so the API file still has X1.
    EXPECT_EQ(text(finder.getResultApiFileName()), "X1.api");
}

TEST(FlashApiFileNameFinder, ResetKeepsOnlyTheEndingAndTheDirectory)
{
    FlashApiFileFileNameFinder finder;
    finder.setPath(WString("/fw"));
    finder.setFormatString(WString("%P%"));
    finder.addValue(WString("%P%"), WString("p"));
    finder.setDataHeaderApiName(WString("X1"));
    finder.reset();
    EXPECT_FALSE(finder.hasDataHeaderApiName());
    // The default pattern is back and X1 is gone, so the placeholder shows again between the kept
    // /fw/ and .api.
    EXPECT_EQ(text(finder.getResultFileName()), "/fw/%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.api");
}

struct ExtractRow {
    const char* name;
    const char* fileName;
    const char* apiName;
};

void PrintTo(const ExtractRow& row, std::ostream* out)
{
    *out << row.name;
}

class ApiNameFromFileName : public ::testing::TestWithParam<ExtractRow> {};

TEST_P(ApiNameFromFileName, IsThePartBetweenPrefixAndSuffix)
{
    FlashApiFileNameFinder finder;
    useFacadeSettings(finder);
    // The stored name must neither enter the prefix and suffix nor get lost in the extraction,
    // which the last check looks at.
    finder.setDataHeaderApiName(WString("STORED"));
    EXPECT_EQ(text(finder.extractDataHeaderApiName(WString(GetParam().fileName))), GetParam().apiName);
    EXPECT_EQ(text(finder.getResultApiFileName()), "C:\\flash/ModbusRS485\\STORED.api");
}

INSTANTIATE_TEST_SUITE_P(Table, ApiNameFromFileName,
                         ::testing::Values(ExtractRow{"FullName", "C:\\flash/ModbusRS485\\X1.api", "X1"},
                                           ExtractRow{"WithoutTheDirectory", "X1.api", ""},
                                           ExtractRow{"OtherDirectory", "D:\\other/ModbusRS485\\X1.api", ""},
                                           ExtractRow{"OtherEnding", "C:\\flash/ModbusRS485\\X1.ico", ""},
                                           ExtractRow{"NothingBetween", "C:\\flash/ModbusRS485\\.api", ""},
                                           ExtractRow{"NameWithDots", "C:\\flash/ModbusRS485\\X1.v2.api", "X1.v2"}),
                         [](const ::testing::TestParamInfo<ExtractRow>& info) { return std::string(info.param.name); });

// Even a file name equal to the whole pattern gives an empty text, since the pattern marks no
// place for an API name.
TEST(FlashApiFileNameFinder, APatternWithoutTheApiNameYieldsNoApiName)
{
    FlashApiFileFileNameFinder finder;
    finder.setFormatString(WString("fixed.api"));
    EXPECT_TRUE(finder.extractDataHeaderApiName(WString("fixed.api")).empty());
}

} // namespace
} // namespace Nexolink

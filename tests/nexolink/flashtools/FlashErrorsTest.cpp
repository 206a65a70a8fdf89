// Flash errors: numbers to codes and HRESULTs, their texts from the error
// dictionary, file errors that name their file, the last error per HRESULT
// and the readability check of flash files.

#include "FlashTestFiles.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashFileCheck.h"
#include "flashtools/FlashTranslation.h"
#include "flashtools/LastFlashExceptionMap.h"

#include "common/ErrorHandler.h"
#include "common/XmlDom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Nexolink {
namespace {

using corvane::WString;
using testing::TempFolder;

// Checks the way of a flash error from its number to a code, an HRESULT and a text, and from a
// code back to its number. The texts come from the shipped dictionary, loaded into the one shared
// error handler before a suite's tests run. A file error appends a sentence naming its file, taken
// from a translation source that is also global and that the fixture clears after each test. The
// last tests cover the map that keeps the latest error of an HRESULT and the check made on a flash
// file before it is read. Both number tables share this row type.
struct NumberRow {
    const char* name;
    int32_t number;
    int32_t code;
};

void PrintTo(const NumberRow& row, std::ostream* out)
{
    *out << row.name;
}

class FlashErrorNumbers : public ::testing::TestWithParam<NumberRow> {};

// A number without a row keeps its value but takes the code 0x0F00 of number 0, as 24, 25 and -1
// show. The HRESULT carries the code in its low 16 bits: number 17 has the code 0x0F10 and so
// gives 0x80040F10.
TEST_P(FlashErrorNumbers, CarryTheirCodeAndHResult)
{
    const NumberRow& row = GetParam();
    FlashException error(row.number);
    EXPECT_EQ(error.getNumber(), row.number);
    EXPECT_EQ(error.getErrorCode(), row.code);
    EXPECT_EQ(static_cast<uint32_t>(error.getHResult()), 0x80040000u | static_cast<uint32_t>(row.code));
}

// Codes do not follow from numbers by an offset: 8 gives 0x0F08, but 9 gives 0x0F15 and 12 gives
// 0x0F0A. That is why each pair is written out.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashErrorNumbers,
    ::testing::Values(NumberRow{"NoUsableDevice", 0, 0x0F00}, NumberRow{"ApiFileNotOpened", 1, 0x0F01},
                      NumberRow{"FirmwareDataEmpty", 8, 0x0F08}, NumberRow{"ApiFileFormat", 9, 0x0F15},
                      NumberRow{"FirmwareFileFormat", 10, 0x0F16}, NumberRow{"NotCompatible", 11, 0x0F0B},
                      NumberRow{"NoFirmware", 12, 0x0F0A}, NumberRow{"NoApiData", 13, 0x0F09},
                      NumberRow{"HeaderWithoutFirmware", 16, 0x0F0F}, NumberRow{"ProcessBusy", 17, 0x0F10},
                      NumberRow{"ThreadNotStarted", 21, 0x0F14}, NumberRow{"TelegramFailed", 23, 0x0F18},
                      NumberRow{"Unused5", 5, 0x0F05}, NumberRow{"Unused4358", 4358, 0x0F19},
                      NumberRow{"EraseTimedOut", 4359, 0x0F1A}, NumberRow{"NumberWithoutRow24", 24, 0x0F00},
                      NumberRow{"NumberWithoutRow25", 25, 0x0F00}, NumberRow{"NegativeNumber", -1, 0x0F00}),
    [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.name); });

class FlashErrorCodes : public ::testing::TestWithParam<NumberRow> {};

// The code given is kept even when no number belongs to it, and the number is then 0. Since 0 is
// also the number of 0x0F00, only the code tells the two cases apart.
TEST_P(FlashErrorCodes, GiveTheirNumber)
{
    const NumberRow& row = GetParam();
    FlashException error = FlashException::fromErrorCode(row.code);
    EXPECT_EQ(error.getErrorCode(), row.code);
    EXPECT_EQ(error.getNumber(), row.number);
}

INSTANTIATE_TEST_SUITE_P(Table, FlashErrorCodes,
                         ::testing::Values(NumberRow{"ProcessBusy", 17, 0x0F10}, NumberRow{"NoApiData", 13, 0x0F09},
                                           NumberRow{"FirmwareFileFormat", 10, 0x0F16},
                                           NumberRow{"EraseTimedOut", 4359, 0x0F1A},
                                           NumberRow{"CodeOfNoNumber", 0, 0x0F0E},
                                           NumberRow{"GenericFailure", 0, static_cast<int32_t>(0x80004005u)},
                                           NumberRow{"FieldbusProtocolCode", 0, 0x0601}),
                         [](const ::testing::TestParamInfo<NumberRow>& info) { return std::string(info.param.name); });

// The shipped error dictionary is loaded once for the texts below.
class FlashErrorTexts : public ::testing::Test {
protected:
    // Runs once per suite, so it runs again for FlashFileErrorTexts, which inherits it. It fills
    // the shared handler and no member of the fixture.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(corvane::ErrorHandler::getInstance().loadErrorFile(
            testing::fileText(testing::shippedXml() / "EN" / "Nexo_Err.xml")));
    }
};

TEST_F(FlashErrorTexts, EveryCodeIsRegisteredWithItsDictionaryTextOnceAnExceptionWasMade)
{
    // Has to come before the loop: making an exception is expected to register the codes, and the
    // loop asks for a registered text before it makes an exception of its own.
    FlashException first(FlashError::NO_FIRMWARE);
    corvane::ErrorHandler& handler = corvane::ErrorHandler::getInstance();
    for (const FlashErrorEntry& entry : kFlashErrorTable) {
        SCOPED_TRACE(entry.number);
        const WString registered = handler.getErrorText(entry.code);
        WString dictionary;
        ASSERT_TRUE(handler.lookupText(entry.code, dictionary));
        EXPECT_EQ(registered, dictionary);
        EXPECT_EQ(FlashException(entry.number).getText(), dictionary);
    }
}

// The code itself goes into the text, as four lower-case hexadecimal digits.
TEST_F(FlashErrorTexts, ACodeWithoutTextGivesTheUnknownErrorText)
{
    EXPECT_EQ(FlashException::fromErrorCode(0x0F0E).getText().toUtf8(), "!! Unknown Error 0x0f0e !!");
}

// File errors add the translated sentence that names the file.
class FlashFileErrorTexts : public FlashErrorTexts {
protected:
    // A dictionary left behind would reach the next test, and KeepThePlainTextWithoutAUsableLabel
    // starts from having none.
    void TearDown() override { setTranslationDomSource(nullptr); }

    // A translation dictionary whose file-name label is the text given (none: no label).
    void useLabel(const char* label)
    {
        std::string content = "<?xml version='1.0' encoding='UTF-8'?><Dictionary>";
        if (label) content += std::string("<Label id='LABEL_ERRORFLASHFILENAME'>") + label + "</Label>";
        // This label is there in every case, so a missing file-name label is not the same as an
        // empty dictionary.
        content += "<Label id='LABEL_OTHER'>other</Label></Dictionary>";
        const WString file = testing::writeFlashFile(folder_, "Nexo_Trans.xml", content);
        auto dom = std::make_shared<corvane::XmlDom>(file, WString());
        ASSERT_TRUE(dom->parseFile(false));
        // The source shares ownership of the document, which therefore outlives this function and
        // stays until the source is replaced.
        setTranslationDomSource([dom] { return dom; });
    }

    TempFolder folder_;
};

TEST_F(FlashFileErrorTexts, NameTheFileWhereTheLabelSaysSo)
{
    useLabel("in %V1% here");
    FlashFileException error(FlashError::FIRMWARE_FILE_NOT_OPENED, WString("/x/fw.s19"));
    // The sentence is appended just as the label gives it, with the file name in place of %V1% and
    // no blank added in between.
    EXPECT_EQ(error.getText(), FlashException(FlashError::FIRMWARE_FILE_NOT_OPENED).getText() + "in /x/fw.s19 here");
}

TEST_F(FlashFileErrorTexts, ReplaceOnlyTheFirstPlaceholder)
{
    useLabel("%V1% and %V1%");
    FlashFileException error(FlashError::API_FILE_FORMAT, WString("a.api"));
    EXPECT_EQ(error.getText(), FlashException(FlashError::API_FILE_FORMAT).getText() + "a.api and %V1%");
}

// No dictionary, no label and a label without %V1% all end alike: the error text stands alone and
// the file is not named.
TEST_F(FlashFileErrorTexts, KeepThePlainTextWithoutAUsableLabel)
{
    const WString plain = FlashException(FlashError::API_FILE_NOT_OPENED).getText();
    FlashFileException error(FlashError::API_FILE_NOT_OPENED, WString("a.api"));
    EXPECT_EQ(error.getText(), plain) << "no dictionary";
    useLabel(nullptr);
    EXPECT_EQ(error.getText(), plain) << "no label";
    useLabel("File without placeholder");
    EXPECT_EQ(error.getText(), plain) << "no placeholder";
}

TEST_F(FlashFileErrorTexts, TheShippedLabelKeepsItsLeadingSpace)
{
    auto dom = std::make_shared<corvane::XmlDom>(testing::fileText(testing::shippedXml() / "EN" / "Nexo_Trans.xml"),
                                                 WString());
    ASSERT_TRUE(dom->parseFile(false));
    setTranslationDomSource([dom] { return dom; });
    FlashFileException error(FlashError::FIRMWARE_FILE_FORMAT, WString("fw.s19"));
    // The shipped label starts with a no-break space, U+00A0. It is the only gap between the error
    // text and the sentence, so reading the label must not trim it.
    const std::u16string expected =
        FlashException(FlashError::FIRMWARE_FILE_FORMAT).getText().units() + u"\u00a0File: fw.s19";
    EXPECT_EQ(error.getText().units(), expected);
}

TEST_F(FlashFileErrorTexts, ACloneKeepsTheFile)
{
    useLabel("[%V1%]");
    FlashFileException error(FlashError::FIRMWARE_DATA_EMPTY, WString("fw.s19"));
    std::unique_ptr<FlashException> copy = error.clone();
    EXPECT_EQ(copy->getText(), error.getText());
    // The copy is held through the base class. Differing from the plain text shows that the file
    // name was cloned too, and not just the number.
    EXPECT_NE(copy->getText(), FlashException(FlashError::FIRMWARE_DATA_EMPTY).getText());
    EXPECT_EQ(copy->getNumber(), FlashError::FIRMWARE_DATA_EMPTY);
}

TEST_F(FlashFileErrorTexts, TheLastExceptionOfAnHResultKeepsItsFileName)
{
    useLabel("[%V1%]");
    LastFlashExceptionMap map;
    const int32_t hresult = FlashException(FlashError::FIRMWARE_FILE_NOT_OPENED).getHResult();
    EXPECT_EQ(map.getException(hresult), nullptr);
    {
        // Both errors end with this block, so what the map gives afterwards has to be a copy of
        // its own that still knows the file name.
        FlashFileException first(FlashError::FIRMWARE_FILE_NOT_OPENED, WString("first.s19"));
        FlashFileException second(FlashError::FIRMWARE_FILE_NOT_OPENED, WString("second.s19"));
        map.addException(first);
        // Has the same HRESULT as the first and replaces it; NO_FIRMWARE below goes under its own
        // HRESULT and leaves this entry alone.
        map.addException(second);
        map.addException(FlashException(FlashError::NO_FIRMWARE));
    }
    std::shared_ptr<const FlashException> stored = map.getException(hresult);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->getText().toUtf8().find("[second.s19]"), std::string::npos) << stored->getText().toUtf8();
    ASSERT_NE(map.getException(FlashException(FlashError::NO_FIRMWARE).getHResult()), nullptr);
    EXPECT_EQ(map.getException(FlashException(FlashError::NO_API_DATA).getHResult()), nullptr);
}

// The check judges no content: an empty file is READABLE too, and its lack of data is an error of
// the later reading.
TEST(FlashFileCheck, TellsMissingUnreadableAndReadableFilesApart)
{
    TempFolder folder;
    EXPECT_EQ(checkFlashFile(testing::fileText(folder.path() / "missing.s19")), FlashFileCheck::NOT_OPENED);
    // A folder opens here; its reading fails later.
    EXPECT_EQ(checkFlashFile(testing::fileText(folder.path())), FlashFileCheck::READABLE);
    EXPECT_EQ(checkFlashFile(testing::writeFlashFile(folder, "empty.s19", "")), FlashFileCheck::READABLE);
    // The umlaut checks that a name outside ASCII still finds its file.
    EXPECT_EQ(checkFlashFile(testing::writeFlashFile(folder, "Überblick.s19", "S9030000FC\n")),
              FlashFileCheck::READABLE);
}

} // namespace
} // namespace Nexolink

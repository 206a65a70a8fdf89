// Loading error dictionaries into the error handler. The handler is one per
// process, so every case uses error numbers of its own.

#include "nexolink/common/XmlTestFiles.h"

#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include "fixtures/RowNames.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane {
namespace {

using testing::pathText;
using testing::TempFolder;
using testing::writeText;
using testing::xmlFixture;

ErrorHandler& handler()
{
    return ErrorHandler::getInstance();
}

std::string textOf(int32_t number)
{
    return handler().getErrorText(number).toUtf8();
}

std::string placeholder(const std::string& file, const char* id)
{
    return std::string("!! No value found in '") + file + "' for " + id + " !!";
}

TEST(ErrorDictionary, LoadingResolvesTheTextsRegisteredBefore)
{
    handler().registerErrorCode(0x7201);
    ASSERT_TRUE(handler().getErrorText(0x7201).startsWith(ErrorHandler::kPlaceholderPrefix));

    const std::string first = xmlFixture("errors_first.xml").string();
    ASSERT_TRUE(handler().loadErrorFile(WString::fromUtf8(first)));
    EXPECT_EQ(textOf(0x7201), "Resolved when loaded");
    EXPECT_EQ(handler().getDictionaryFileName().toUtf8(), first);

    EXPECT_TRUE(handler().registerErrorCode(0x801));
    EXPECT_EQ(textOf(0x80040801), "Cannot write"); // trimmed
    handler().registerErrorCode(0x7205);
    EXPECT_EQ(textOf(0x7205), "First of two"); // the first of equal ids wins
}

TEST(ErrorDictionary, IdsAreMatchedExactly)
{
    const std::string first = xmlFixture("errors_first.xml").string();
    ASSERT_TRUE(handler().loadErrorFile(WString::fromUtf8(first)));
    EXPECT_FALSE(handler().registerErrorCode(0x0a03)); // the dictionary writes 0x0A03
    EXPECT_EQ(textOf(0x0a03), placeholder(first, "0x0a03"));
}

TEST(ErrorDictionary, TextsFoundEarlierSurviveASecondDictionary)
{
    const std::string first = xmlFixture("errors_first.xml").string();
    const std::string second = xmlFixture("errors_second.xml").string();
    ASSERT_TRUE(handler().loadErrorFile(WString::fromUtf8(first)));
    handler().registerErrorCode(0x7202);
    handler().registerErrorCode(0x7203);
    handler().registerErrorCode(0x7209); // in neither
    EXPECT_EQ(textOf(0x7203), placeholder(first, "0x7203"));

    ASSERT_TRUE(handler().loadErrorFile(WString::fromUtf8(second)));
    EXPECT_EQ(textOf(0x7202), "First text");
    EXPECT_EQ(textOf(0x7203), "Only in the second");
    EXPECT_EQ(textOf(0x7209), placeholder(second, "0x7209")); // now naming the second file

    // Registering again looks the number up again.
    handler().registerErrorCode(0x7202);
    EXPECT_EQ(textOf(0x7202), "Second text");
}

TEST(ErrorDictionary, TheDocumentsOwnCodesAreLookedUpInThePreviousDictionary)
{
    const std::string first = xmlFixture("errors_first.xml").string();
    ASSERT_TRUE(handler().loadErrorFile(WString::fromUtf8(first)));
    handler().registerErrorCode(0x905);
    ASSERT_EQ(textOf(0x905), "First fatal text");

    TempFolder folder;
    const std::string missing = (folder.path() / "Missing.xml").string();
    EXPECT_FALSE(handler().loadErrorFile(WString::fromUtf8(missing)));
    // Registered again while the new document was made, still from the first dictionary.
    EXPECT_EQ(textOf(0x905), "First fatal text");
    EXPECT_EQ(handler().getDictionaryFileName().toUtf8(), missing);
    handler().registerErrorCode(0x7202);
    EXPECT_EQ(textOf(0x7202), placeholder(missing, "0x7202"));
}

TEST(ErrorDictionary, AFileThatDoesNotValidateIsNotLoadedButServesWhatWasRead)
{
    handler().registerErrorCode(0x7204);
    const std::string invalid = xmlFixture("errors_invalid.xml").string();
    EXPECT_FALSE(handler().loadErrorFile(WString::fromUtf8(invalid)));
    // Registered before: no re-resolution after a failed load.
    EXPECT_TRUE(handler().getErrorText(0x7204).startsWith(ErrorHandler::kPlaceholderPrefix));
    // Registered after: the part of the document that was read answers.
    EXPECT_TRUE(handler().registerErrorCode(0x7204));
    EXPECT_EQ(textOf(0x7204), "Read before the fault");
}

// A dictionary with a fatal error part-way is not loaded, but stays as far
// as it was read: the labels completed before the fault answer later
// lookups; the label the fault cut (its end tag never read) and all after it
// do not, and their numbers keep the placeholder, never a cut or empty text.
struct CutDictionary {
    const char* name;
    int32_t before;     // completed before the fault
    int32_t cut;        // the label the fault lies in
    std::string broken; // the cut label's content and what follows it
};

using qoma::test::PrintTo;

class ErrorDictionaryCut : public ::testing::TestWithParam<CutDictionary> {};

TEST_P(ErrorDictionaryCut, ServesWhatWasReadBeforeTheFault)
{
    const CutDictionary& row = GetParam();
    TempFolder folder;
    std::filesystem::copy_file(xmlFixture("ErrorDictionary.xsd"), folder.path() / "ErrorDictionary.xsd");
    const auto file = folder.path() / "Broken.xml";
    const auto id = [](int32_t number) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(number));
        return std::string(text);
    };
    writeText(file, "<Dictionary xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                    "xsi:noNamespaceSchemaLocation='ErrorDictionary.xsd'><Label id='" +
                        id(row.before) + "'>Before the fault</Label><Label id='" + id(row.cut) + "'>" + row.broken);
    EXPECT_FALSE(handler().loadErrorFile(pathText(file)));
    EXPECT_TRUE(handler().registerErrorCode(row.before));
    EXPECT_EQ(textOf(row.before), "Before the fault");
    EXPECT_FALSE(handler().registerErrorCode(row.cut));
    EXPECT_EQ(textOf(row.cut), placeholder(file.string(), id(row.cut).c_str()));
    handler().registerErrorCode(row.cut + 1);
    EXPECT_EQ(textOf(row.cut + 1), placeholder(file.string(), id(row.cut + 1).c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    ErrorDictionary, ErrorDictionaryCut,
    ::testing::Values(
        CutDictionary{"NullCharacter", 0x720b, 0x720c, "&#0;</Label><Label id='0x720d'>After the fault</Label></Dictionary>"},
        CutDictionary{"CutInsideAText", 0x7210, 0x7211, "At the fa"},
        CutDictionary{"ControlByteRightAfterAText", 0x7213, 0x7214,
                      "At the fault\x01</Label><Label id='0x7215'>After the fault</Label></Dictionary>"},
        CutDictionary{"CutRightAfterTheStartTag", 0x7216, 0x7217, ""}),
    qoma::test::RowName());

TEST(ErrorDictionary, ValidationIsAlwaysOnAndSchemasAreNeverFetched)
{
    handler().registerErrorCode(0x7207);
    for (const char* name : {"errors_no_schema.xml", "errors_remote_schema.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(handler().loadErrorFile(pathText(xmlFixture(name))));
        EXPECT_TRUE(handler().getErrorText(0x7207).startsWith(ErrorHandler::kPlaceholderPrefix));
    }
}

TEST(ErrorDictionary, ASchemaOutsideTheDictionarysFolderIsNotUsed)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "dictionary");
    std::filesystem::copy_file(xmlFixture("ErrorDictionary.xsd"), folder.path() / "ErrorDictionary.xsd");
    const auto file = folder.path() / "dictionary" / "Errors.xml";
    writeText(file,
              "<Dictionary xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              "xsi:noNamespaceSchemaLocation='../ErrorDictionary.xsd'><Label id='0x720a'>x</Label></Dictionary>");
    EXPECT_FALSE(handler().loadErrorFile(pathText(file)));

    std::filesystem::copy_file(xmlFixture("ErrorDictionary.xsd"), folder.path() / "dictionary" / "ErrorDictionary.xsd");
    writeText(file,
              "<Dictionary xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              "xsi:noNamespaceSchemaLocation='ErrorDictionary.xsd'><Label id='0x720a'>x</Label></Dictionary>");
    EXPECT_TRUE(handler().loadErrorFile(pathText(file)));
}

} // namespace
} // namespace corvane

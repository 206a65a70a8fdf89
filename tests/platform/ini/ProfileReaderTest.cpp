/*
 * Checks how single values are looked up in an INI file. Each test gets its own temporary folder,
 * writes the file text with write() and reads it back through the two readers. readProfileValue
 * tells an absent value as nullopt, while readProfileString puts a default in its place and cuts
 * the result to a buffer size.
 */
#include "qoma/ini/ProfileReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qoma::ini::readProfileString;
using qoma::ini::readProfileValue;

class ProfileReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and dir_ can
        // be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "qoma-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "errcodes.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& text)
    {
        // The stream is closed when the function returns, so the text is on file before a test
        // reads it.
        std::ofstream out(file_, std::ios::binary);
        out << text;
    }

    fs::path dir_;
    fs::path file_;
};

// Section and key match without regard to case or surrounding blanks, and the value is trimmed.
// Only the first equals sign separates, so "E1A2B: value=with equals" stays whole.
TEST_F(ProfileReaderTest, FindsValueIgnoringCaseAndBlanks)
{
    write(
        "; comment\r\n"
        "[Other]\r\n"
        "E0012=wrong section\r\n"
        "  [ ErrorText ]  \r\n"
        "  e0012 =   E0012: Overcurrent   \r\n"
        "E1A2B=E1A2B: value=with equals\r\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Errortext", "E0012", "E0012: Overcurrent"},
        {"ERRORTEXT", "E0012", "E0012: Overcurrent"},
        {"Errortext", "e1a2b", "E1A2B: value=with equals"},
        {"Other", "E0012", "wrong section"},
        {"Errortext", "E0013", std::nullopt},
        {"Missing", "E0012", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readProfileValue(file_, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// A repeated section is not merged into the first: "only" stands in the second [A] and is
// therefore not found.
TEST_F(ProfileReaderTest, FirstSectionAndFirstKeyWin)
{
    write("[A]\nk=first\nk=second\n[B]\nk=b\n[A]\nk=third\nonly=later\n");
    EXPECT_EQ(readProfileValue(file_, "A", "k"), "first");
    EXPECT_EQ(readProfileValue(file_, "A", "only"), std::nullopt);
    EXPECT_EQ(readProfileValue(file_, "B", "k"), "b");
}

TEST_F(ProfileReaderTest, MissingFileGivesNothingAndTheDefault)
{
    EXPECT_EQ(readProfileValue(dir_ / "none.ini", "A", "k"), std::nullopt);
    EXPECT_EQ(readProfileString(dir_ / "none.ini", "A", "k", "fallback", 100), "fallback");
}

TEST_F(ProfileReaderTest, CutsValueToTheBufferSize)
{
    const std::string longText(400, 'x');
    write("[Errortext]\nE0001=" + longText + "\nE0002=\n");
    // The size counts a terminating null as a C buffer would: 255 leaves 254 characters and 1
    // leaves none. Size 0 must also give an empty string rather than wrap around.
    EXPECT_EQ(readProfileString(file_, "Errortext", "E0001", "", 255), std::string(254, 'x'));
    EXPECT_EQ(readProfileString(file_, "Errortext", "E0001", "", 1), "");
    EXPECT_EQ(readProfileString(file_, "Errortext", "E0001", "", 0), "");
    EXPECT_EQ(readProfileString(file_, "Errortext", "E0001", "", 1000), longText);
    // An empty value is a value: the default is not used.
    EXPECT_EQ(readProfileString(file_, "Errortext", "E0002", "fallback", 100), "");
}

} // namespace

// Reading the stamped version block back from library files by path.
#include "fixtures/TempFolder.h"
#include "common/VersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace corvane;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;

namespace {

// QOMA_PROGRAM_DIR must be defined by the build as the folder that holds the fixture libraries.
// The name is given without its "lib" prefix and ".so" ending.
std::string library(const char* name)
{
    return std::string(QOMA_PROGRAM_DIR) + "/lib" + name + ".so";
}

// Opens the file afresh for each call. The separator goes between the four numbers only; the "
// (Debug)" mark behind them does not change with it.
std::string versionOf(const std::string& path, const char* separator = ".")
{
    return VersionInfo(WString(path), WString(separator)).getVersionString().toNarrow();
}

} // namespace

TEST(VersionInfoTest, StampedLibrariesReadBack)
{
    // The wide fixture holds 65535, the largest 16-bit value, in its first and last place, which
    // would show a number read as signed or cut short.
    struct Case {
        const char* library;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"qoma_version_fixture_release", ".", "1.3.23.0"},
        {"qoma_version_fixture_debug", ".", "1.3.23.0 (Debug)"},
        {"qoma_version_fixture_release", ", ", "1, 3, 23, 0"},
        {"qoma_version_fixture_debug", ", ", "1, 3, 23, 0 (Debug)"},
        {"qoma_version_fixture_wide", ".", "65535.0.7.65535"},
    };
    for (const auto& c : cases) {
        const std::string path = library(c.library);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(versionOf(path, c.separator), c.expected) << c.library;
    }
}

TEST(VersionInfoTest, DebugFlagFollowsTheBuildUnlessForced)
{
    // The fixture is compiled with the same build type as this test.
#ifdef NDEBUG
    EXPECT_EQ(versionOf(library("qoma_version_fixture_default")), "2.0.0.1");
#else
    EXPECT_EQ(versionOf(library("qoma_version_fixture_default")), "2.0.0.1 (Debug)");
#endif
}

TEST(VersionInfoTest, FilesWithoutABlockGiveZeros)
{
    TempFolder folder;
    const auto text = folder.path() / "plain.txt";
    // The magic text alone must not be enough: this file begins with it but is not an ELF file.
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before it is read.
    std::ofstream(text) << "QOMA-VERSION-01 is only text here\n";
    const auto empty = folder.path() / "empty";
    std::ofstream(empty).flush();

    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {library("qoma_version_fixture_unstamped"), "a library that was not stamped"},
        {"/proc/self/exe", "a program without a block"},
        {text.string(), "not an ELF file"},
        {empty.string(), "an empty file"},
        {(folder.path() / "missing.so").string(), "no such file"},
        {folder.path().string(), "a folder"},
        {"", "an empty path"},
    };
    for (const auto& c : cases) EXPECT_EQ(versionOf(c.path), "0.0.0.0") << c.why;
    // The zeros stand for a normal version text and take the caller's separator too.
    EXPECT_EQ(versionOf(cases[0].path, ", "), "0, 0, 0, 0");
}

TEST(VersionInfoTest, DamagedFilesGiveZeros)
{
    // A stamped library cut short, and one whose magic text was overwritten.
    const std::string bytes = readBytes(library("qoma_version_fixture_release"));
    // Makes sure that there is a real file to damage; with next to no bytes, the cut copy would
    // fail for being empty.
    ASSERT_GT(bytes.size(), 1024u);
    TempFolder folder;

    const auto cut = folder.path() / "cut.so";
    // Keeps the first half, so the file still starts like a library but lacks what came after.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(versionOf(cut.string()), "0.0.0.0");

    std::string spoiled = bytes;
    const auto at = spoiled.find("QOMA-VERSION-01");
    // The text has to be found first, since the next step writes at that position. Changing its
    // first byte is enough to make the block unrecognised.
    ASSERT_NE(at, std::string::npos);
    spoiled[at] = 'X';
    const auto noMagic = folder.path() / "nomagic.so";
    std::ofstream(noMagic, std::ios::binary) << spoiled;
    EXPECT_EQ(versionOf(noMagic.string()), "0.0.0.0");

    // The intact copy still reads, so the two above fail for their damage alone.
    const auto copy = folder.path() / "copy.so";
    std::ofstream(copy, std::ios::binary) << bytes;
    EXPECT_EQ(versionOf(copy.string()), "1.3.23.0");
}

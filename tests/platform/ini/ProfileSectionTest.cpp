// A section read whole answers every key as the one-value reader does, and
// its cached form reads the file again only when the file changed.
#include "qoma/ini/ProfileReader.h"
#include "qoma/ini/ProfileSection.h"

#include "fixtures/FifoFeeder.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using qoma::ini::CachedProfileSection;
using qoma::ini::ProfileSection;
using qoma::ini::readProfileValue;

class ProfileSectionTest : public testing::Test {
protected:
    void write(const std::string& text, const fs::path& to = {})
    {
        std::ofstream out(to.empty() ? file_ : to, std::ios::binary | std::ios::trunc);
        out << text;
    }

    qoma::testing::TempFolder folder_{"qoma-ini"};
    const fs::path& dir_ = folder_.path();
    const fs::path file_ = dir_ / "errcodes.ini";
};

TEST_F(ProfileSectionTest, EveryKeyAnswersAsTheOneValueReader)
{
    const char* files[] = {
        "; comment\r\n[Other]\r\nE0012=wrong section\r\n  [ ErrorText ]  \r\n  e0012 =   E0012: Overcurrent   \r\n"
        "E1A2B=E1A2B: value=with equals\r\n;E0013=commented\r\nno equals here\r\n=empty key\r\nE0014=\r\n",
        "[Errortext]\nk=first\nK=second\n[B]\nk=b\n[errortext]\nk=third\nonly=later\n",
        "[Errortext\nk=unclosed head\n[Errortext]x\nk=after the head\n",
        "k=before any section\n[]\nk=empty name\n[Errortext]\n\tk\t=\ttabs\t\n",
        "",
    };
    const char* sections[] = {"Errortext", " ERRORTEXT ", "Other", "B", "", "Missing"};
    const char* keys[] = {"E0012", "e1a2b", "E1A2B", "E0013", "E0014", "", " k ", "K", "only", "no equals here",
                          "missing"};
    for (const char* text : files) {
        write(text);
        for (const char* section : sections) {
            const ProfileSection whole = ProfileSection::read(file_, section);
            for (const char* key : keys)
                EXPECT_EQ(whole.value(key), readProfileValue(file_, section, key))
                    << "file \"" << text << "\" section \"" << section << "\" key \"" << key << "\"";
        }
    }
    EXPECT_EQ(ProfileSection::read(dir_ / "none.ini", "Errortext").value("k"), std::nullopt);
}

TEST_F(ProfileSectionTest, TheCachedSectionReadsTheFileOnceUntilItChanges)
{
    CachedProfileSection texts(file_, "Errortext");
    // No file: nothing, and nothing read again while it stays away.
    EXPECT_EQ(texts.value("E0001"), std::nullopt);
    EXPECT_EQ(texts.value("E0002"), std::nullopt);
    const int withoutFile = texts.reads();

    write("[Errortext]\nE0001=E0001: first\n");
    EXPECT_EQ(texts.value("E0001"), "E0001: first");
    for (int k = 0; k < 1000; ++k) EXPECT_EQ(texts.value("e0001"), "E0001: first");
    EXPECT_EQ(texts.value("E0002"), std::nullopt);
    EXPECT_EQ(texts.reads(), withoutFile + 1);

    // Another length, then the same length with other text (a later write time).
    write("[Errortext]\nE0001=E0001: second text\n");
    EXPECT_EQ(texts.value("E0001"), "E0001: second text");
    const auto before = fs::last_write_time(file_);
    write("[Errortext]\nE0001=E0001: SECOND TEXT\n");
    fs::last_write_time(file_, before + std::chrono::seconds(1));
    EXPECT_EQ(texts.value("E0001"), "E0001: SECOND TEXT");
    // Another file put in its place with the same length and time.
    const fs::path other = dir_ / "other.ini";
    write("[Errortext]\nE0001=E0001: THIRD  TEXT\n", other);
    fs::last_write_time(other, fs::last_write_time(file_));
    fs::rename(other, file_);
    EXPECT_EQ(texts.value("E0001"), "E0001: THIRD  TEXT");

    fs::remove(file_);
    EXPECT_EQ(texts.value("E0001"), std::nullopt);
}

// A FIFO (or a folder) where the file should be reads as a missing file in
// every reader, without blocking on it: the watchdog's text would be read.
TEST_F(ProfileSectionTest, NoReaderOpensAnythingButARegularFile)
{
    using Reader = std::function<std::optional<std::string>(const fs::path&)>;
    const std::pair<const char*, Reader> readers[] = {
        {"readProfileValue", [](const fs::path& f) { return readProfileValue(f, "Errortext", "E0001"); }},
        {"readProfileString",
         [](const fs::path& f) {
             return std::optional(qoma::ini::readProfileString(f, "Errortext", "E0001", "fallback", 100));
         }},
        {"ProfileSection", [](const fs::path& f) { return ProfileSection::read(f, "Errortext").value("E0001"); }},
        // Its first lookup: nothing cached yet.
        {"CachedProfileSection",
         [](const fs::path& f) {
             CachedProfileSection cached(f, "Errortext");
             return cached.value("E0001");
         }},
    };
    const std::string fed = "[Errortext]\nE0001=from the FIFO\n";
    for (const auto& [name, read] : readers) {
        const std::optional<std::string> missing = read(file_);
        {
            const qoma::testing::FifoFeeder fifo(file_, fed);
            ASSERT_TRUE(fifo.made());
            EXPECT_EQ(read(file_), missing) << name << " read the FIFO";
        }
        fs::remove(file_);
        fs::create_directory(file_);
        EXPECT_EQ(read(file_), missing) << name << " read the folder";
        fs::remove(file_);
    }
}

} // namespace

// A write that is refused or fails on the way leaves the folder as it was:
// the old file with its old content and no temporary copy beside it, whether
// the refusal came before the temporary file was made or after.

#include "qoma/files/RegularFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/RowNames.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qoma::test::PrintTo;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;
using qoma::testing::writeText;

constexpr const char* kOldContent = "old content\n";

// What the folder holds, names only, sorted.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Outcome {
    bool finished = false; // the child came back within its time
    bool written = false;
    std::string reason;
};

// Replaces the file in a child process, so that a file-size limit applies to
// the write alone and a write that would block ends the child instead of the test.
Outcome replaceInChild(const std::string& path, const std::string& data, rlim_t fileSizeLimit)
{
    const auto message = qoma::testing::runInChild([&] {
        if (fileSizeLimit != RLIM_INFINITY) {
            // Past the limit a write fails with EFBIG instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string reason;
        const bool written = qoma::files::replaceRegularFile(path, data, 0644, reason);
        return (written ? "1" : "0") + reason;
    });
    Outcome outcome;
    outcome.finished = message && !message->empty();
    if (outcome.finished) {
        outcome.written = (*message)[0] == '1';
        outcome.reason = message->substr(1);
    }
    return outcome;
}

struct RefusedRow {
    const char* name;
    // Makes what the path names in the folder; returns the path written to.
    fs::path (*prepare)(const fs::path& folder);
    rlim_t fileSizeLimit;
    const char* refusal; // part of the reason
};

fs::path existingFile(const fs::path& folder)
{
    writeText(folder / "settings.xml", kOldContent);
    return folder / "settings.xml";
}

class RefusedWrite : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedWrite, LeavesTheFolderAsItWas)
{
    const RefusedRow& row = GetParam();
    TempFolder folder;
    const fs::path path = row.prepare(folder.path());
    const auto before = entriesOf(folder.path());
    const bool hadAFile = fs::is_regular_file(fs::symlink_status(path));

    const Outcome outcome = replaceInChild(path.string(), std::string(64 * 1024, 'x'), row.fileSizeLimit);

    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.written);
    EXPECT_NE(outcome.reason.find(row.refusal), std::string::npos) << outcome.reason;
    EXPECT_EQ(entriesOf(folder.path()), before) << "something was left beside the file";
    if (hadAFile) {
        EXPECT_EQ(readBytes(path), kOldContent);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RefusedWrite,
    ::testing::Values(
        RefusedRow{"FolderInItsPlace",
                   [](const fs::path& folder) {
                       fs::create_directory(folder / "settings.xml");
                       return folder / "settings.xml";
                   },
                   RLIM_INFINITY, "is a folder"},
        RefusedRow{"Fifo",
                   [](const fs::path& folder) {
                       ::mkfifo((folder / "settings.xml").c_str(), 0600);
                       return folder / "settings.xml";
                   },
                   RLIM_INFINITY, "is a FIFO"},
        RefusedRow{"ReadOnlyFile",
                   [](const fs::path& folder) {
                       const fs::path file = existingFile(folder);
                       fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
                       return file;
                   },
                   RLIM_INFINITY, "is read-only"},
        RefusedRow{"LinkLoop",
                   [](const fs::path& folder) {
                       fs::create_symlink(folder / "b.xml", folder / "a.xml");
                       fs::create_symlink(folder / "a.xml", folder / "b.xml");
                       return folder / "a.xml";
                   },
                   RLIM_INFINITY, "Cannot follow"},
        RefusedRow{"MissingFolder", [](const fs::path& folder) { return folder / "missing" / "settings.xml"; },
                   RLIM_INFINITY, "Cannot create a temporary file"},
        // The temporary file is made, then its write fails.
        RefusedRow{"ExistingFileOverTheSizeLimit", existingFile, 4096, "Cannot write"},
        RefusedRow{"NewFileOverTheSizeLimit", [](const fs::path& folder) { return folder / "settings.xml"; }, 4096,
                   "Cannot write"}),
    qoma::test::RowName());

} // namespace

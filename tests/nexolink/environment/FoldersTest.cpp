// The language folder and the module directory, from the path of the
// running program and of the code itself.

#include "EnvironmentTestSupport.h"

#include "environment/ComponentFolders.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <vector>

namespace Nexolink {
namespace {

namespace fs = std::filesystem;
using corvane::WString;
using testing::folderText;
using testing::TempFolder;

// Bounds the reading of the probe's output as a whole, not each single read.
constexpr int kProbeTimeoutMs = 30000;

struct LanguageCase {
    const char* name;
    const char* programPath;
    const char* language;
};

// GoogleTest finds this by its argument type and prints the row's name in messages instead of its
// raw bytes.
void PrintTo(const LanguageCase& row, std::ostream* out)
{
    *out << row.name;
}

class LanguageFolderTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageFolderTest, TakesATwoCharacterProgramFolderAsTheLanguage)
{
    EXPECT_EQ(languageDirectoryForProgram(GetParam().programPath).toUtf8(), GetParam().language);
}

// The folder directly above the program decides: exactly two characters are taken as they are,
// anything else gives "EN/". In "/opt/de/tool/qoma" that folder is "tool", so the "de" further up
// has no effect.
INSTANTIATE_TEST_SUITE_P(ProgramPaths, LanguageFolderTest,
                         ::testing::Values(LanguageCase{"TwoLetters", "/opt/tool/de/qoma", "de/"},
                                           LanguageCase{"CaseKept", "/opt/tool/DE/qoma", "DE/"},
                                           LanguageCase{"OtherName", "/opt/tool/bin/qoma", "EN/"},
                                           LanguageCase{"OneLetter", "/opt/tool/d/qoma", "EN/"},
                                           LanguageCase{"ThreeLetters", "/opt/tool/deu/qoma", "EN/"},
                                           // only the program's own folder counts
                                           LanguageCase{"TwoLettersHigherUp", "/opt/de/tool/qoma", "EN/"},
                                           LanguageCase{"InTheRoot", "/qoma", "EN/"},
                                           LanguageCase{"NoFolder", "qoma", "EN/"}, LanguageCase{"NoPath", "", "EN/"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LanguageFolder, TheOverrideStandsForTheRunningProgram)
{
    setProgramPathOverride("/opt/tool/fr/qoma");
    EXPECT_EQ(getLanguageDirectory().toUtf8(), "fr/");
    // The override holds for the whole process and would otherwise reach the tests that follow.
    setProgramPathOverride(WString());
}

// Runs a program and returns what it printed; waits at most kProbeTimeoutMs.
std::string runProgram(const fs::path& program)
{
    int out[2];
    // The text matches no expected folder, so the caller's comparisons fail and show the reason.
    if (pipe(out) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        // The child's standard output becomes the pipe's write end. Both original descriptors can
        // then be closed, as the duplicate survives the exec.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test program, which would otherwise run or be written twice.
        _exit(127);
    }
    // As long as the parent held its own write end open, read would not report the end of the
    // output and the loop would run into the timeout.
    close(out[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeTimeoutMs);
    for (;;) {
        // Computed anew on each pass: after 10000 ms, 20000 are left, so a program that prints
        // little by little cannot extend the limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{out[0], POLLIN, 0};
        // poll gives 0 on timeout and a negative value on failure; both end the child, so that the
        // wait below does not hang on it.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            kill(child, SIGKILL);
            output += "<timed out>";
            break;
        }
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        // 0 means that the write end is closed, normally because the program has ended.
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // Collects the child, killed or not, so that no zombie stays behind. The status is not
    // evaluated; a failed start shows up as missing lines.
    waitpid(child, &status, 0);
    return output;
}

TEST(LanguageFolder, ComesFromTheFolderOfTheRunningProgram)
{
    TempFolder root;
    struct Case {
        const char* folder;
        const char* language;
    };
    for (const Case& c : {Case{"de", "de/"}, Case{"bin", "EN/"}, Case{"deu", "EN/"}, Case{"d", "EN/"}}) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = root.path() / c.folder;
        fs::create_directories(folder);
        // A copy, not a link: the running program's path is the resolved one.
        fs::copy_file(LANGUAGE_PROBE, folder / "probe");
        // The probe prints three lines. If one is missing, getline leaves its string empty and the
        // comparison below fails.
        std::istringstream lines(runProgram(folder / "probe"));
        std::string language, moduleDirectory, agreement;
        std::getline(lines, language);
        std::getline(lines, moduleDirectory);
        std::getline(lines, agreement);
        EXPECT_EQ(language, c.language);
        // The code is linked into the probe, so its module is the probe itself;
        // it is found on first use, with no other object of the component built.
        EXPECT_EQ(moduleDirectory, folderText(folder));
        EXPECT_EQ(agreement, "same");
    }
}

TEST(ModuleDirectory, TheOverrideIsTakenWithATrailingSlashWheneverItIsSet)
{
    // /proc/self/exe is a link to the running program, and canonical resolves it. The code under
    // test is linked into this program, so that folder is the expected one.
    const std::string real = folderText(fs::canonical("/proc/self/exe").parent_path());
    EXPECT_EQ(getModuleDirectory().toUtf8(), real);
    // Set after the directory has already been asked for once, which shows that an earlier answer
    // does not stick. The missing slash is added.
    setModuleDirectoryOverride("/opt/component");
    EXPECT_EQ(getModuleDirectory().toUtf8(), "/opt/component/");
    // An empty override gives the real directory back, and leaves nothing behind for other tests.
    setModuleDirectoryOverride(WString());
    EXPECT_EQ(getModuleDirectory().toUtf8(), real);
}

} // namespace
} // namespace Nexolink

// qoma-regsvr as a user meets it: its help, what it says when there is
// nothing to unregister, two copies of one library, the comments and the
// lock file of the registration file, and where that file may be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <set>
#include <vector>

#include "com/Guid.h"
#include "com/Registry.h"
#include "platform/com/support/TempRegistry.h"
#include "platform/com/toyserver/ToyInterfaces.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn is what carries the
// test's QOMA_COM_REGISTRY to the tool.
extern char** environ;

using namespace qoma::com;

namespace {

// Removes links from a path, because the tests compare paths with what the tool prints and
// registers. A path that cannot be resolved comes back unchanged.
std::string resolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? resolved : path;
}

std::string programPath(const std::string& file)
{
    return resolvedPath(std::string(QOMA_PROGRAM_DIR) + "/" + file);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolRun {
    // Stays -1 when the tool could not be started or was ended by a signal, so it cannot be
    // mistaken for one of the tool's own codes.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class RegsvrTool : public TempRegistry {
protected:
    // Runs the tool to its end and gives its exit code and both outputs. Output goes to files, not
    // pipes, so waiting first and reading afterwards cannot deadlock on a full pipe.
    ToolRun run(std::vector<std::string> args) const
    {
        const std::string program = programPath("qoma-regsvr");
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        // The pointers are taken after the program name has been inserted, since inserting moves
        // the strings. The null pointer after them ends the list for posix_spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Each run truncates these files, so a second run in one test sees nothing of the first.
        // filesBesideTheRegistry leaves them out by their "std" prefix.
        const std::string outFile = folder + "/stdout.txt", errFile = folder + "/stderr.txt";
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ToolRun result;
        if (spawned != 0) return result;
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = fileText(outFile);
        result.err = fileText(errFile);
        return result;
    }

    // A second copy of the toy server, the same classes at another path.
    std::string copyOfToyServer() const
    {
        // The file name stays the same and the folder alone differs, so telling the copies apart
        // takes the full path.
        const std::string copy = folder + "/copy/" + kToyServerFile;
        std::filesystem::create_directories(folder + "/copy");
        std::filesystem::copy_file(toyServer, copy);
        return resolvedPath(copy);
    }
    // Gives the library path registered for the toy counter; nullopt stands both for an unreadable
    // registry and for a missing class.
    std::optional<std::string> registeredPath() const
    {
        const auto data = readRegistry();
        if (!data) return std::nullopt;
        return data->value("CLSID\\" + guidToString(CLSID_ToyCounter) + "\\InprocServer32");
    }
    // Names the regular files directly in the folder. The copy's folder and the captured outputs
    // are left out, so what remains is what the registry made.
    std::set<std::string> filesBesideTheRegistry() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("std", 0) != 0)
                names.insert(entry.path().filename().string());
        return names;
    }

    const std::string toyServer = programPath(kToyServerFile);
};

// Asking for help succeeds with 0, wrong use gives 2, and the other tests see 1 for a request that
// failed. The rfind with position 0 tests whether the text starts with the usage line.
TEST_F(RegsvrTool, HelpGoesToStandardOutputAndWrongUseToStandardError)
{
    for (const char* help : {"--help", "-h", "/?"}) {
        const ToolRun asked = run({help});
        EXPECT_EQ(asked.exitCode, 0) << help;
        EXPECT_EQ(asked.out.rfind("usage: qoma-regsvr", 0), 0u) << help << ": " << asked.out;
        EXPECT_EQ(asked.err, "") << help;
    }
    // No argument at all, an unknown option, and two libraries at once.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{}, {"-x", toyServer}, {"a.so", "b.so"}}) {
        const ToolRun refused = run(wrong);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err.rfind("usage: qoma-regsvr", 0), 0u) << refused.err;
    }
}

TEST_F(RegsvrTool, UnregisteringALibraryThatWasNeverRegisteredSaysSo)
{
    writeRegistryText("; mine\n[Other.Class]\n@=keep\n");
    const ToolRun run1 = run({"-u", toyServer});
    EXPECT_EQ(run1.exitCode, 1);
    EXPECT_EQ(run1.out, "");
    EXPECT_EQ(run1.err, "qoma-regsvr: '" + toyServer + "' is not registered\n");
    EXPECT_EQ(registryText(), "; mine\n[Other.Class]\n@=keep\n"); // not even rewritten
}

// The registered path decides who owns the classes, not the class ids, which both copies share.
// First the original is registered and unregistering the copy must fail; then the copy takes the
// classes over and may remove them.
TEST_F(RegsvrTool, UnregisteringOneCopyLeavesTheOtherCopysRegistration)
{
    const std::string copy = copyOfToyServer();
    ASSERT_EQ(run({"-s", toyServer}).exitCode, 0);

    const ToolRun ofTheCopy = run({"-u", copy});
    EXPECT_EQ(ofTheCopy.exitCode, 1);
    EXPECT_EQ(ofTheCopy.err, "qoma-regsvr: '" + copy + "' is not registered; its classes are registered for '" +
                                 toyServer + "', which stays\n");
    EXPECT_EQ(registeredPath(), toyServer);
    // The type library entry is shared in the same way, so it must survive the refused request
    // too.
    EXPECT_TRUE(readRegistry()->hasKey("TypeLib\\" + guidToString(LIBID_ToyLib) + "\\1.0"));

    // The copy registered last owns the classes; unregistering it names it.
    ASSERT_EQ(run({"-s", copy}).exitCode, 0);
    const ToolRun again = run({"-u", copy});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "Unregistered " + copy + "\n");
    EXPECT_EQ(registeredPath(), std::nullopt);
    EXPECT_FALSE(readRegistry()->hasKey("TypeLib\\" + guidToString(LIBID_ToyLib) + "\\1.0"));
}

// The class's section already exists between two comments. Registering overwrites its old value
// and unregistering removes the section, so comments are tested around a changed, a removed and a
// foreign section.
TEST_F(RegsvrTool, CommentLinesSurviveRegisteringAndUnregistering)
{
    const std::string clsidKey = "CLSID\\" + guidToString(CLSID_ToyCounter);
    writeRegistryText("; registration file of the test\n"
                      "[" + clsidKey + "]\n@=old\n"
                      "; before the other class\n[Other.Class]\n; its value\n@=keep\n"
                      "; the end\n");
    const std::vector<std::string> comments = {"; registration file of the test", "; before the other class",
                                               "; its value", "; the end"};
    // Collects the lines that start with a semicolon in file order; comparing the lists catches a
    // lost, doubled or moved comment.
    const auto commentsInOrder = [&] {
        std::vector<std::string> found;
        std::istringstream lines(registryText());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(';', 0) == 0) found.push_back(line);
        return found;
    };
    ASSERT_EQ(run({"-s", toyServer}).exitCode, 0);
    EXPECT_EQ(commentsInOrder(), comments) << registryText();
    EXPECT_EQ(registryText().rfind("; registration file of the test\n", 0), 0u) << registryText();
    // Order alone would not show a comment cut off from its neighbours, so the foreign section is
    // looked for as one piece.
    EXPECT_NE(registryText().find("; before the other class\n[Other.Class]\n; its value\n@=keep\n"),
              std::string::npos)
        << registryText();
    ASSERT_EQ(run({"-u", "-s", toyServer}).exitCode, 0);
    EXPECT_EQ(commentsInOrder(), comments) << registryText();
}

// Both directions update the file and thus take the lock, so the folder is checked after each.
TEST_F(RegsvrTool, NoLockFileIsLeftBehind)
{
    ASSERT_EQ(run({"-s", toyServer}).exitCode, 0);
    EXPECT_EQ(filesBesideTheRegistry(), std::set<std::string>{"com-registry.ini"});
    ASSERT_EQ(run({"-u", "-s", toyServer}).exitCode, 0);
    EXPECT_EQ(filesBesideTheRegistry(), std::set<std::string>{"com-registry.ini"});
}

TEST_F(RegsvrTool, ARelativeRegistryPathIsRefused)
{
    ::setenv("QOMA_COM_REGISTRY", "relative/com-registry.ini", 1);
    std::string reason;
    // An empty path stands for failure, and the reason goes to the optional argument.
    EXPECT_EQ(registryPath(&reason), "");
    EXPECT_NE(reason.find("QOMA_COM_REGISTRY is not an absolute path ('relative/com-registry.ini')"),
              std::string::npos)
        << reason;

    const auto before = std::filesystem::current_path();
    // With the temporary folder as the working directory, a tool that accepted the relative path
    // would create "relative" there, where the last check finds it. The old directory is restored
    // straight after the run, as it holds for the whole process.
    std::filesystem::current_path(folder);
    const ToolRun refused = run({toyServer});
    std::filesystem::current_path(before);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("QOMA_COM_REGISTRY is not an absolute path"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/relative"));
}

} // namespace

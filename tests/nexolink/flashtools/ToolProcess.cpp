/*
 * Spawns a program found through PATH, with its output going to a file in the work folder. It then
 * waits on a pidfd, kills a child that overruns the bound, reaps it and only then reads the file
 * back.
 */
#include "ToolProcess.h"

#include "fixtures/TempFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Nexolink::testing {

// The command must hold at least the program's name, since argv[0] is what gets spawned.
ToolResult runTool(const std::vector<std::string>& command, const std::filesystem::path& workFolder,
                   std::chrono::milliseconds bound)
{
    ToolResult result;
    const std::filesystem::path outputFile = workFolder / "tool-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened before it is copied to 2: in the other order, standard error would go
    // to the caller's standard output.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;

    // A pidfd becomes readable when the child ends: the wait is bounded without polling.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool ended = true;
    if (pidfd >= 0) {
        pollfd entry{pidfd, POLLIN, 0};
        ended = poll(&entry, 1, static_cast<int>(bound.count())) == 1;
        close(pidfd);
    }
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, ours or another, reports ended false and exit code -1.
    result.ended = ended && WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = qoma::testing::readBytes(outputFile);
    return result;
}

} // namespace Nexolink::testing

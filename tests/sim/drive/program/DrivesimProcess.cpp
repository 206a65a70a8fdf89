/*
 * Runs qoma-drivesim as a child process and gathers what it prints. The constructor makes two
 * pipes, a changed environment and the spawn; after that pump() alone reads the pipes, into
 * output_ and errors_. lineStartingWith() and finish() call it in a loop until a deadline of
 * kWait, and finish() then reaps the child and resets pid_.
 */
#include "DrivesimProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qoma::testing {

using Clock = std::chrono::steady_clock;

std::string drivesimProgram()
{
    return std::string(QOMA_PROGRAM_DIR) + "/qoma-drivesim";
}

DrivesimProcess::DrivesimProcess(std::vector<std::string> arguments, const std::filesystem::path& portFolder)
{
    int out[2];
    int err[2];
    // Close-on-exec keeps these ends out of other children: one that held a copy of the write end
    // would keep this pipe from reaching its end.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    std::vector<std::string> environment;
    const std::string portVariable = "QOMA_PORT_DIR=";
    // An inherited QOMA_PORT_DIR is dropped, so the entry added below is the one the child finds.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, portVariable.c_str(), portVariable.size()) != 0) environment.emplace_back(*entry);
    environment.push_back(portVariable + portFolder.string());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Goes in before the pointers are taken, since an insert can move the strings.
    arguments.insert(arguments.begin(), drivesimProgram());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child starts with no signal blocked, whatever the test's threads do.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    if (::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // With the parent's write ends closed, the child's exit shows as end of file here.
    out_ = out[0];
    err_ = err[0];
}

DrivesimProcess::~DrivesimProcess()
{
    // The guard matters: kill() with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_})
        if (fd >= 0) ::close(fd);
}

bool DrivesimProcess::pump(Clock::time_point until)
{
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    // A timeout is no end of the pipes, so it returns true and the caller's own clock check stops
    // the loop. poll() skips a descriptor of -1.
    if (left <= 0 || ::poll(fds, 2, static_cast<int>(left)) <= 0) return true;
    int* ends[2] = {&out_, &err_};
    std::string* texts[2] = {&output_, &errors_};
    for (int i = 0; i < 2; ++i) {
        if (*ends[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[1024];
        const auto n = ::read(*ends[i], buffer, sizeof buffer);
        if (n > 0) {
            texts[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(*ends[i]);
            *ends[i] = -1;
        }
    }
    return out_ >= 0 || err_ >= 0;
}

std::optional<std::string> DrivesimProcess::lineStartingWith(const std::string& start)
{
    const auto until = Clock::now() + kWait;
    for (;;) {
        // Skipped lines are used up too, so ask in the order of printing: with "A: 1" and "B: 2"
        // printed, asking for "B: " leaves scanned_ at 10, and "A: " is not found afterwards.
        for (auto end = output_.find('\n', scanned_); end != std::string::npos; end = output_.find('\n', scanned_)) {
            std::string line = output_.substr(scanned_, end - scanned_);
            scanned_ = end + 1;
            if (line.rfind(start, 0) == 0) return line;
        }
        if (Clock::now() >= until || !pump(until)) return std::nullopt;
    }
}

std::optional<int> DrivesimProcess::finish(int signal)
{
    if (pid_ <= 0) return std::nullopt;
    if (signal != 0) ::kill(pid_, signal);
    // The pipes reach their end when the program does.
    const auto until = Clock::now() + kWait;
    // Reading on while waiting also keeps the child from blocking on a full pipe.
    while (Clock::now() < until && pump(until)) {}
    if (out_ >= 0 || err_ >= 0) ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Reaped: the destructor must not signal a number the system may have given to another
    // process.
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace qoma::testing

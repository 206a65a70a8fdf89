/*
 * Starts the real qoma-drivesim program and checks it from outside, by its printed lines, its
 * socket and its exit status. The first test reads the output through a pipe until the bus line
 * appears, then ends the program with SIGTERM and looks for what it leaves behind. The second runs
 * it through the shell with bad option values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// qoma-drivesim started with the ASCII and vendor-bus options prints the
// paths it serves and removes its socket when it ends.
TEST(DrivesimProgramTest, ServesAndPrintsTheAsciiDeviceAndTheBusSocket)
{
    char folder[] = "/tmp/qoma-drivesim-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string socket = std::string(folder) + "/bus";
    const std::string program = std::string(QOMA_PROGRAM_DIR) + "/qoma-drivesim";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The argv pointers lead into these strings, so the array has to live until posix_spawn has
    // returned.
    std::string args[] = {program, "--ascii", "--ascii-address", "7", "--bus", socket, "--can-node", "5"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                    args[5].data(), args[6].data(), args[7].data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // The parent's write end is closed by now, so if the program ends early fgets meets the end of
    // the output instead of waiting forever.
    FILE* output = ::fdopen(out[0], "r");
    std::string printed;
    char line[512];
    while (printed.find("Vendor bus:") == std::string::npos && std::fgets(line, sizeof line, output)) printed += line;
    EXPECT_NE(printed.find("Maker ASCII: /dev/pts/"), std::string::npos) << printed;
    EXPECT_NE(printed.find("(address 7, 19200 baud)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Vendor bus: " + socket + " "), std::string::npos) << printed;
    EXPECT_NE(printed.find("CANopen node 5 at 125 kbit/s"), std::string::npos) << printed;
    EXPECT_TRUE(std::filesystem::is_socket(socket));

    ::kill(pid, SIGTERM);
    int status = 0;
    // Waiting for the exit comes before the check that the socket is gone, as the program removes
    // it while ending.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::fclose(output);
    EXPECT_FALSE(std::filesystem::exists(socket));
    std::filesystem::remove_all(folder);
}

TEST(DrivesimProgramTest, RefusesValuesOutOfRange)
{
    const std::string program = std::string(QOMA_PROGRAM_DIR) + "/qoma-drivesim";
    for (const char* option :
         {"--ascii-address 32", "--can-node 0", "--can-bitrate 750", "--devicenet-baud 1000", "--ascii-baud 12345"}) {
        const std::string command = program + " " + option + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // The shell passes on the program's own status. Asking for exactly 2 keeps a program that
        // was not found, status 127, from counting as a refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << option;
    }
}

} // namespace

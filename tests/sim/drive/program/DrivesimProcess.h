#pragma once
// qoma-drivesim run as a child process for a test: its own port folder, its
// standard output and error read through pipes, every wait bounded (a
// program still running at the end is killed).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qoma::testing {

class DrivesimProcess {
public:
    static constexpr std::chrono::milliseconds kWait{10000};

    DrivesimProcess(std::vector<std::string> arguments, const std::filesystem::path& portFolder);
    ~DrivesimProcess();
    DrivesimProcess(const DrivesimProcess&) = delete;
    DrivesimProcess& operator=(const DrivesimProcess&) = delete;

    // Reads until a line of standard output starts with `start`; that line
    // without its end, or nothing when the program ended or time ran out.
    std::optional<std::string> lineStartingWith(const std::string& start);
    // Sends the signal (0: none) and waits for the end; the exit code, or
    // nothing when the program did not exit by itself (a signal killed it or
    // time ran out).
    std::optional<int> finish(int signal = 0);

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    // Reads what is there; false once both pipes are at their end.
    bool pump(std::chrono::steady_clock::time_point until);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::string errors_;
    std::size_t scanned_ = 0; // output_ before this is looked at
};

// The path of qoma-drivesim in the program folder.
std::string drivesimProgram();

} // namespace qoma::testing

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qoma::simvendor {

// What a stand-in library's test hooks keep: calls to fail on purpose and a
// log of every call made into the library with its arguments, one line each
// ("CAN_RegisterNet(1,Nexolink_Network,1,0x031C)"). Thread-safe.
class TestHooks {
public:
    // Makes the next `times` calls of the function return `status` (times
    // below 0: every call from now on; 0: no longer).
    void fail(const std::string& function, std::int64_t status, int times);
    // qomasim_<lib>_fail as every library exports it: fail(), or -1 without
    // a function's name.
    std::int32_t failHook(const char* function, std::int64_t status, std::int32_t times);
    // The status to return when the call is to fail; counts the failure.
    std::optional<std::int64_t> failure(const std::string& function);

    void log(const std::string& line);
    // The same for a call a program polls in a tight loop (a read of the
    // bus's input): a line that repeats the one logged just before is not
    // logged again, so a wait of many looks keeps the log short.
    void logPoll(const std::string& line);
    // Copies the log, zero-ended and cut to the buffer, and clears it;
    // returns the log's full length (without a buffer: only the length, the
    // log is kept).
    std::size_t takeLog(char* buffer, std::size_t size);

    void reset();

private:
    struct Failure {
        std::int64_t status = 0;
        int times = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Failure> failures_;
    std::string log_;
    // The log ends with this poll's line (empty: with no poll's line).
    std::string lastPoll_;
};

// printf into a std::string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

} // namespace qoma::simvendor

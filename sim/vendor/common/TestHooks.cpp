/*
 * Keeps planned failures by function name and a text log of calls, both under one mutex, since
 * test and library threads may use them at once. An entry point logs its call and then asks
 * failure whether to return early, so a call made to fail is still in the log.
 */
#include "TestHooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qoma::simvendor {

void TestHooks::fail(const std::string& function, std::int64_t status, int times)
{
    std::lock_guard lock(mutex_);
    if (times == 0)
        failures_.erase(function);
    else
        failures_[function] = {status, times};
}

std::int32_t TestHooks::failHook(const char* function, std::int64_t status, std::int32_t times)
{
    if (!function) return -1;
    fail(function, status, times);
    return 0;
}

std::optional<std::int64_t> TestHooks::failure(const std::string& function)
{
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(function);
    if (it == failures_.end()) return std::nullopt;
    const auto status = it->second.status;
    // With times 2, the first call leaves 1 and the second erases the entry; a negative count is
    // not touched and so lasts.
    if (it->second.times > 0 && --it->second.times == 0) failures_.erase(it);
    return status;
}

void TestHooks::log(const std::string& line)
{
    std::lock_guard lock(mutex_);
    log_ += line;
    log_ += '\n';
    // Another call in between makes the next poll worth logging again, even with the same text.
    lastPoll_.clear();
}

void TestHooks::logPoll(const std::string& line)
{
    std::lock_guard lock(mutex_);
    if (!lastPoll_.empty() && line == lastPoll_) return;
    log_ += line;
    log_ += '\n';
    lastPoll_ = line;
}

std::size_t TestHooks::takeLog(char* buffer, std::size_t size)
{
    std::lock_guard lock(mutex_);
    const std::size_t length = log_.size();
    if (!buffer) return length;
    if (size > 0) {
        // Ten characters into a buffer of 4 give 3 and the zero byte; the return value is still
        // 10.
        const std::size_t n = std::min(length, size - 1);
        std::memcpy(buffer, log_.data(), n);
        buffer[n] = '\0';
    }
    // Its room goes too: a long run taken in parts keeps no more than one part.
    std::string().swap(log_);
    lastPoll_.clear();
    return length;
}

void TestHooks::reset()
{
    std::lock_guard lock(mutex_);
    failures_.clear();
    log_.clear();
    lastPoll_.clear();
}

std::string format(const char* pattern, ...)
{
    // Longer text is cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

} // namespace qoma::simvendor

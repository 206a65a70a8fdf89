/*
 * Answers a master from a thread of its own, one scripted exchange after another, stamping each
 * step. While it runs, only the atomic trailer count may be read from outside; the notes wait for
 * finish() to join.
 */
#include "ScriptedSlave.h"

#include <algorithm>

namespace rtutest {

void ScriptedSlave::play(std::vector<Exchange> script, std::chrono::nanoseconds charTime)
{
    // Assigning to a std::thread still joinable would terminate the program.
    finish();
    heard_.clear();
    trailersSent_ = 0;
    thread_ = std::thread([this, charTime, script = std::move(script)] {
        for (const auto& exchange : script) {
            Heard heard;
            heard.request = pty_.receive(exchange.requestBytes, kRequestWait);
            heard.arrived = Clock::now();
            const bool whole = heard.request.size() == exchange.requestBytes;
            if (whole && !exchange.reply.empty()) {
                // With 1 ms characters, 8 bytes asked and 9 answered go out 17 ms after arrival.
                const auto onTheLine = charTime * static_cast<long>(exchange.requestBytes + exchange.reply.size());
                std::this_thread::sleep_until(heard.arrived + onTheLine);
                heard.replied = Clock::now();
                pty_.send(exchange.reply);
            }
            if (whole && !exchange.trailer.empty()) {
                const auto after = exchange.reply.empty() ? heard.arrived : heard.replied;
                std::this_thread::sleep_until(after +
                                              std::max<std::chrono::nanoseconds>(charTime, exchange.trailerAfter));
                heard.trailed = Clock::now();
                pty_.send(exchange.trailer);
                // Counted after the send, so a waiter knows the bytes were handed over.
                ++trailersSent_;
            }
            heard_.push_back(std::move(heard));
            // The short request stays in the notes as the last entry.
            if (!whole) return;
        }
    });
}

std::vector<ScriptedSlave::Heard> ScriptedSlave::finish()
{
    if (thread_.joinable()) thread_.join();
    // A copy, so finishing again gives the same notes.
    return heard_;
}

bool ScriptedSlave::waitForTrailers(int count, std::chrono::milliseconds wait) const
{
    const auto deadline = Clock::now() + wait;
    while (trailersSent_.load() < count) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace rtutest

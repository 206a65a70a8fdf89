/*
 * Serves the ASCII protocol on a pseudo-terminal from a thread of its own. serve() cuts the
 * incoming bytes into telegrams at carriage returns, and handle() gets each reply from the
 * responder, bends it according to the drive's and the line's fault switches, and sends it. The
 * mutex guards the line faults and the telegram counter, which other threads set or wait on.
 */
#include "qoma/sim/AsciiFrontEnd.h"

#include "qoma/serial/BaudRate.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace qoma::sim {

AsciiFrontEnd::AsciiFrontEnd(DriveCore& drive, AsciiSettings settings)
    : drive_(drive), responder_(drive, settings.address), settings_(settings)
{
    // Checked once here because atDriveSpeed() dereferences the same lookup without testing it.
    if (!serial::speedFor(settings_.baud)) throw std::invalid_argument("baud rate the system does not know");
    // Started last, when the members that serve() uses are all constructed.
    thread_ = std::thread([this] { serve(); });
}

AsciiFrontEnd::~AsciiFrontEnd()
{
    stop();
}

void AsciiFrontEnd::stop()
{
    // Makes a second call do nothing, as when the destructor follows an explicit stop().
    if (!thread_.joinable()) return;
    line_.requestStop();
    thread_.join();
}

void AsciiFrontEnd::serve()
{
    std::string pending;
    // A line that outgrew the longest telegram is noise up to its carriage
    // return: its tail must not pass for a telegram of its own.
    bool overlong = false;
    for (;;) {
        if (!line_.waitReadable()) return;
        char buffer[256];
        const auto n = ::read(line_.master(), buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r') {
                if (!overlong) handle(pending);
                // Counted after handle() and also for unanswered or overlong lines, so a waiter
                // knows the line is fully dealt with, not that a reply was sent.
                telegramDone();
                pending.clear();
                overlong = false;
            } else if (!overlong && pending.size() < kLongestTelegram) {
                pending.push_back(buffer[i]);
            } else {
                pending.clear();
                overlong = true;
            }
        }
    }
}

// The pseudo-terminal's master reports the baud rate its client set.
bool AsciiFrontEnd::atDriveSpeed() const
{
    termios tio{};
    if (::tcgetattr(line_.master(), &tio) != 0) return false;
    return ::cfgetospeed(&tio) == *serial::speedFor(settings_.baud);
}

void AsciiFrontEnd::handle(const std::string& telegram)
{
    // At the wrong baud rate the responder never sees the telegram, so its selection does not
    // change either.
    if (!atDriveSpeed()) return;
    auto reply = responder_.answer(telegram);
    if (!reply) return;
    const auto faults = drive_.faults();
    if (!drive_.takeAnswer() || faults.noAnswer) return;
    applyAsciiFaults(*reply, faults);
    reply->push_back('\r');
    // The limit counts the carriage return: a 16-character reply is 17 bytes, and a limit of 16
    // drops just its end mark.
    if (faults.answerBytes && *faults.answerBytes < reply->size()) reply->resize(*faults.answerBytes);
    if (faults.lateAnswer.count() > 0 && !waitFor(faults.lateAnswer)) return;
    AsciiLineFaults lineFaults;
    {
        // Copied under the lock so that sending and waiting happen without holding it.
        const std::lock_guard lock(mutex_);
        lineFaults = lineFaults_;
    }
    if (lineFaults.junkLines > 0) {
        std::string junk;
        for (unsigned i = 0; i < lineFaults.junkLines; ++i) junk += "?!\r";
        send(junk);
        return;
    }
    send(*reply);
    if (faults.lateAnswer.count() > 0) drive_.countStraySend();
    const auto junk = junkBytes(faults.junkAfterAnswer);
    // The repeat is a copy of the reply as sent, shortened or altered included, and goes out
    // before the junk.
    for (const auto& stray : {faults.answerTwice ? *reply : std::string(), std::string(junk.begin(), junk.end())}) {
        if (stray.empty()) continue;
        if (!waitFor(faults.strayGap)) return;
        send(stray);
        drive_.countStraySend();
    }
}

void AsciiFrontEnd::setLineFaults(const AsciiLineFaults& faults)
{
    const std::lock_guard lock(mutex_);
    lineFaults_ = faults;
}

void AsciiFrontEnd::telegramDone()
{
    {
        const std::lock_guard lock(mutex_);
        ++telegramsDone_;
    }
    done_.notify_all();
}

std::size_t AsciiFrontEnd::telegramsDone()
{
    const std::lock_guard lock(mutex_);
    return telegramsDone_;
}

bool AsciiFrontEnd::waitTelegramsDone(std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // count is a total since the start, not a number of further telegrams: read telegramsDone()
    // before sending and wait for that plus one.
    return done_.wait_for(lock, limit, [&] { return telegramsDone_ >= count; });
}

bool AsciiFrontEnd::waitFor(std::chrono::milliseconds delay)
{
    return line_.waitFor(delay);
}

void AsciiFrontEnd::send(const std::string& bytes)
{
    line_.writeAll(bytes.data(), bytes.size());
}

} // namespace qoma::sim

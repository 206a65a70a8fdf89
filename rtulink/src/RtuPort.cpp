#include "RtuPort.h"

#include "qoma/serial/PortMap.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace rtulink {
namespace {

using Clock = std::chrono::steady_clock;

} // namespace

std::uint32_t RtuPort::readIntervalFor(std::uint32_t baud)
{
    switch (baud) {
        case 1200:
            return 320;
        case 2400:
            return 160;
        case 4800:
            return 80;
        case 9600:
            return 40;
        default:
            return 20;
    }
}

MbText RtuPort::open(std::uint16_t number, std::uint32_t baud, std::uint16_t mode)
{
    // The counter behind the line timing is the monotonic clock; its
    // resolution is reported as the frequency, on standard output at every open.
    timespec resolution{};
    clock_getres(CLOCK_MONOTONIC, &resolution);
    const long long frequency = resolution.tv_nsec > 0 ? 1000000000LL / resolution.tv_nsec : 1000000000LL;
    std::printf("rtulink: PerformanceFrequency = %lld Hz\n", frequency);
    std::fflush(stdout);

    line_->close();
    const auto device = qoma::serial::PortMap().devicePath(number);
    if (!device) return composeNumbered(text::kOpenFailed, ENOENT);
    if (const int error = line_->open(*device); error != 0) return composeNumbered(text::kOpenFailed, error);

    qoma::serial::LineSettings settings;
    settings.baud = baud;
    settings.dataBits = 8;
    settings.parity = (mode & 6) == 4   ? qoma::serial::Parity::Even
                      : (mode & 6) == 6 ? qoma::serial::Parity::Odd
                                        : qoma::serial::Parity::None;
    settings.stopBits = (mode & 1) ? 2 : 1;
    // Refused settings leave the port open; mbClose closes it.
    if (const int error = line_->configure(settings); error != 0) return composeNumbered(text::kOpenFailed, error);

    const auto bits = 11LL * 1000000000LL;
    charTime_ = std::chrono::nanoseconds(bits / std::max<std::uint32_t>(baud, 1));
    silentInterval_ = std::chrono::nanoseconds(bits * 7 / 2 / std::max<std::uint32_t>(baud, 1));
    lastActivity_ = Clock::now();
    return setTimeouts(readIntervalFor(baud), kReadTotalMs, kWriteTotalMs);
}

MbText RtuPort::close()
{
    if (!line_->isOpen()) return text::kCloseFailed;
    if (const int error = line_->close(); error != 0) return composeNumbered(text::kCloseFailed, error);
    return nullptr;
}

MbText RtuPort::setTimeouts(std::uint32_t readInterval, std::uint32_t readTotal, std::uint32_t writeTotal)
{
    if (!line_->isOpen()) return text::kNotOpened;
    if (readTotal == 0) return composeNumbered(text::kReadTotalNotAllowed, 0);
    if (const int error = line_->purge(true, true); error != 0) return composeNumbered(text::kWrongParameter, error);
    line_->setTimeouts({readInterval, readTotal, writeTotal});
    std::this_thread::sleep_for(kTimeoutSettle);
    return nullptr;
}

MbText RtuPort::getTimeouts(std::uint32_t* readInterval, std::uint32_t* readTotal, std::uint32_t* writeTotal) const
{
    if (!line_->isOpen()) return text::kNotOpened;
    const auto t = line_->timeouts();
    if (readInterval) *readInterval = t.readInterval;
    if (readTotal) *readTotal = t.readTotal;
    if (writeTotal) *writeTotal = t.writeTotal;
    return nullptr;
}

// The line must stay silent 3.5 characters after the last frame on it before
// a request may start; that silence began when the reply's last byte came.
// Every request first looks at the line, also long after a reply read whole:
// a drive may answer twice or send noise after its reply, and that input must
// not pass for the next reply. What is there is discarded, and as line
// activity it starts the silence again, until the read total time-out has
// passed (a line that never falls silent then gets the request all the same).
// After a read that got nothing the silence lasts at least until its reply
// can no longer come late (lateUntil_), for the same reason.
// A line whose other end is gone ends the wait at once: it reports input on
// every look and gives none, so dropping it would go on until the give-up.
bool RtuPort::waitSilentInterval()
{
    const auto start = Clock::now();
    const auto giveUp = start + std::chrono::milliseconds(line_->timeouts().readTotal);
    bool lineUp = true;
    for (;;) {
        const auto found = line_->waitForInput(std::max(lastActivity_ + silentInterval_, lateUntil_));
        if (found == qoma::serial::LineWait::HungUp) lineUp = false;
        if (found != qoma::serial::LineWait::Input) break;
        const auto now = Clock::now();
        line_->purge(true, false);
        lastActivity_ = now;
        if (now >= giveUp) break;
    }
    if (measuredWait_.load() == 0)
        measuredWait_.store(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
    return lineUp;
}

MbText RtuPort::send(const std::uint8_t* bytes, std::size_t count, bool* shortWrite)
{
    if (shortWrite) *shortWrite = false;
    if (!waitSilentInterval()) return composeNumbered(text::kSendFailed, EIO);
    // Whatever came since the last look is stale too: discarded unconditionally
    // right before the request, so nothing that came before it is its reply.
    line_->purge(true, false);
    const auto written = line_->write(bytes, count);
    // The line is busy until the last character has gone out.
    lastActivity_ = Clock::now() + charTime_ * static_cast<long>(written.count);
    if (written.error != 0) {
        if (auto flags = lineErrorText()) return flags;
        return composeNumbered(text::kSendFailed, written.error);
    }
    if (written.count != count) {
        if (shortWrite) *shortWrite = true;
        return composeNumbered(text::kSendShort, -1);
    }
    return nullptr;
}

RtuPort::Received RtuPort::receive(std::uint8_t* bytes, std::size_t count)
{
    Received received;
    const auto result = line_->read(bytes, count);
    received.count = result.count;
    // The frame ended on the line when its last byte came, not when the read
    // returned: a read that ends on a time-out returns long after that.
    if (result.count > 0) lastActivity_ = std::max(lastActivity_, result.lastDataAt);
    // Nothing came at all: the reply may still be on its way.
    if (result.count == 0 && result.error == 0 && count > 0)
        lateUntil_ = Clock::now() + std::chrono::milliseconds(line_->timeouts().readTotal);
    if (result.error != 0) {
        received.error = lineErrorText();
        received.lineError = received.error != nullptr;
        if (!received.error) received.error = composeNumbered(text::kReceiveFailed, result.error);
    }
    return received;
}

MbText RtuPort::lineErrorText()
{
    const auto errors = line_->takeCommErrors();
    if (!errors.any()) return nullptr;
    std::string flags;
    if (errors.breakCondition) flags += text::kBreak;
    if (errors.framing) flags += text::kFrame;
    if (errors.overrun) flags += text::kOverrun;
    if (errors.inputOverflow) flags += text::kRxOverrun;
    if (errors.parity) flags += text::kParity;
    return composeText(flags);
}

} // namespace rtulink

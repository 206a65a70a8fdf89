#include "RtuPort.h"

#include "qoma/serial/PortMap.h"

#include <algorithm>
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

    preSendWait_ = preSendWaitFor(baud);
    lateUntil_ = {};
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

std::uint32_t RtuPort::preSendWaitFor(std::uint32_t baud)
{
    switch (baud) {
        case 1200:
            return 32;
        case 2400:
            return 16;
        case 4800:
            return 8;
        case 9600:
            return 4;
        case 19200:
            return 2;
        default:
            return 1;
    }
}

// After a reply that was not taken (nothing came, or junk, a short frame, a
// bad CRC) the reply, or its rest, may still come, and it would look like the
// reply to the next request (a read reply does not name its registers): a
// plainly wrong result. Until it can no longer come, what comes is discarded.
// False when the line hung up meanwhile.
bool RtuPort::waitOutLateReply()
{
    while (Clock::now() < lateUntil_) {
        const auto found = line_->waitForInput(lateUntil_);
        if (found == qoma::serial::LineWait::HungUp) return false;
        if (found != qoma::serial::LineWait::Input) break;
        line_->purge(true, false);
    }
    lateUntil_ = {};
    return true;
}

// The pre-send wait: a busy loop on the clock until more whole milliseconds
// than the wait have passed; the first wait's elapsed value is kept for
// mbGetDebugInfos.
void RtuPort::waitSilentInterval()
{
    const auto start = Clock::now();
    for (;;) {
        const auto elapsed = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        if (measuredWait_.load() == 0) measuredWait_.store(elapsed);
        if (elapsed > preSendWait_) break;
    }
}

MbText RtuPort::send(const std::uint8_t* bytes, std::size_t count, bool* shortWrite)
{
    if (shortWrite) *shortWrite = false;
    line_->purge(true, false);
    if (!waitOutLateReply()) return composeNumbered(text::kSendFailed, EIO);
    waitSilentInterval();
    // What came during the wait is stale as well: discarded right before the
    // request, so nothing that came before it is its reply (a plainly wrong
    // result otherwise).
    line_->purge(true, false);
    const auto written = line_->write(bytes, count);
    sentAt_ = Clock::now();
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
    // Whatever came, the reply may still be on its way until it is taken.
    lateUntil_ = lateReplyDeadline();
    if (result.error != 0) {
        received.error = lineErrorText();
        received.lineError = received.error != nullptr;
        if (!received.error) received.error = composeNumbered(text::kReceiveFailed, result.error);
    }
    return received;
}

// A read reply does not name its registers: the request's own reply coming
// behind a refused frame, junk or a broken frame would pass for the next
// request's. A reply that does not come at all is waited for one read total
// time and then waited out for one more; a refused frame or junk that came at
// once is waited out just as long (plainly wrong result otherwise: counted
// from the refused frame alone, a reply later than one read total time would
// be dropped when nothing came before it, but taken by the next request when
// something did).
Clock::time_point RtuPort::lateReplyDeadline() const
{
    const std::chrono::milliseconds readTotal(line_->timeouts().readTotal);
    return std::max(Clock::now(), sentAt_ + readTotal) + readTotal;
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

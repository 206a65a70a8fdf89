/*
 * Answers Modbus RTU requests on a pseudo-terminal from one thread, which starts in the
 * constructor and ends through stop(). serve() collects bytes, lets RtuFramer cut them into frames
 * and passes each to handle(), which checks baud rate, CRC and address before the responder sees
 * the request. The reply is then altered by the drive's fault switches and held back until a real
 * line would have delivered it. lineFreeAt_ carries the end of the last exchange into the timing
 * of the next one.
 */
#include "qoma/sim/RtuFrontEnd.h"

#include "qoma/sim/ModbusCodes.h"
#include "qoma/sim/RtuFramer.h"
#include "qoma/sim/RtuRequest.h"
#include "qoma/serial/BaudRate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace qoma::sim {
namespace {

timespec toTimespec(std::chrono::nanoseconds d)
{
    // A deadline already past gives a negative duration, which ppoll rejects with EINVAL, and
    // serve() would then end. Zero makes it poll once and return.
    if (d.count() < 0) d = std::chrono::nanoseconds(0);
    return {static_cast<time_t>(d.count() / 1000000000), static_cast<long>(d.count() % 1000000000)};
}

// A frame with a good CRC that is not the answer to an identification
// request of this address.
std::vector<std::uint8_t> foreignIdentificationFrame(std::uint8_t address,
                                                     FaultSwitches::ForeignIdentificationFrame kind)
{
    using Kind = FaultSwitches::ForeignIdentificationFrame;
    // The caller sends this ahead of the true reply. The CRC added at the end is correct, so a
    // master can tell the frame is foreign only by its content or length.
    std::vector<std::uint8_t> frame;
    switch (kind) {
        case Kind::AnotherRequestsReply:
            frame = {address, modbus::kReadHoldingRegisters, 4, 0, 0, 0, 0};
            break;
        case Kind::AnotherMeiType:
            frame = {address, modbus::kEncapsulatedInterface, 0x0D, 0x01, 0x01, 0x00, 0x00, 0x00};
            break;
        case Kind::CutIdentification:
            frame = {address, modbus::kEncapsulatedInterface, modbus::kReadDeviceIdentification, 0x01, 0x01};
            break;
    }
    appendRtuCrc(frame);
    return frame;
}

} // namespace

RtuFrontEnd::RtuFrontEnd(DriveCore& drive, RtuSettings settings) : drive_(drive), responder_(drive), settings_(settings)
{
    // atOwnBaud() dereferences speedFor() without a check, which holds only because an unknown
    // rate is turned away here.
    if (settings_.onlyAtOwnBaud && !serial::speedFor(settings_.baud))
        throw std::invalid_argument("baud rate the system does not know");
    // Started last, since serve() uses the members at once.
    thread_ = std::thread([this] { serve(); });
}

RtuFrontEnd::~RtuFrontEnd()
{
    stop();
}

void RtuFrontEnd::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!thread_.joinable()) return;
    line_.requestStop();
    thread_.join();
}

RtuFrontEnd::Clock::duration RtuFrontEnd::charTime() const
{
    // Eleven bits per character: at 9600 baud about 1.146 ms, so 3.5 characters last about 4 ms.
    // The max() keeps a baud of 0 from dividing by zero.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(11LL * 1000000000LL / std::max<std::uint32_t>(settings_.baud, 1)));
}

void RtuFrontEnd::serve()
{
    RtuFramer framer;
    Clock::time_point firstByte{};
    Clock::time_point lastByte{};
    for (;;) {
        pollfd fds[2] = {{line_.stopEvent(), POLLIN, 0}, {line_.master(), POLLIN, 0}};
        timespec gap{};
        const timespec* timeout = nullptr;
        // The timeout runs only while bytes are waiting, because only then does silence end a
        // frame. With an empty framer the thread sleeps until data or the stop event.
        if (!framer.empty()) {
            gap = toTimespec(lastByte + settings_.frameGap - Clock::now());
            timeout = &gap;
        }
        if (::ppoll(fds, 2, timeout, nullptr) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) return;
        if (PtyLine::lineGone(fds[1].revents)) return;
        if (fds[1].revents & POLLIN) {
            std::uint8_t buffer[512];
            const auto n = ::read(line_.master(), buffer, sizeof buffer);
            if (n > 0) {
                // Must be tested before push(), which makes the framer non-empty; a request
                // arriving in several reads keeps the time of its first.
                if (framer.empty()) firstByte = Clock::now();
                lastByte = Clock::now();
                framer.push(buffer, static_cast<std::size_t>(n));
            }
        }
        const bool silent = !framer.empty() && Clock::now() >= lastByte + settings_.frameGap;
        while (auto frame = framer.next(silent)) {
            handle(std::move(*frame), firstByte);
            // Bytes left in the framer belong to a later request, whose own arrival time is
            // unknown; the end of the previous handling stands in for it.
            firstByte = Clock::now();
        }
    }
}

// The pseudo-terminal's master reports the baud rate its client set.
bool RtuFrontEnd::atOwnBaud() const
{
    if (!settings_.onlyAtOwnBaud) return true;
    termios tio{};
    if (::tcgetattr(line_.master(), &tio) != 0) return false;
    return ::cfgetospeed(&tio) == *serial::speedFor(settings_.baud);
}

void RtuFrontEnd::handle(std::vector<std::uint8_t> frame, Clock::time_point firstByte)
{
    // At another baud rate the request is noise on a real line.
    if (!atOwnBaud() || !rtuCrcValid(frame)) return;
    const bool broadcast = frame[0] == modbus::kBroadcast;
    if (frame[0] != settings_.address && frame[0] != modbus::kCommonAddress && !broadcast) return;
    const std::size_t requestBytes = frame.size();
    frame.resize(frame.size() - 2);
    // With line timing, a request that comes before the line is free counts as starting when it
    // becomes free.
    const auto start = settings_.lineTiming ? std::max(firstByte, lineFreeAt_) : firstByte;
    // When no answer follows, the line is free 3.5 characters after the request.
    const auto freeWithoutAnswer = start + charTime() * requestBytes + charTime() * 7 / 2;
    if (broadcast) {
        // Every slave carries out a broadcast write and none answers; a
        // broadcast of anything else is no request.
        if (frame[1] == modbus::kWriteMultipleRegisters) responder_.answer(frame);
        lineFreeAt_ = freeWithoutAnswer;
        return;
    }
    auto reply = responder_.answer(frame);
    const auto faults = drive_.faults();
    // Called after the responder has run, so a request that gets no reply because of a fault is
    // still carried out.
    const bool alive = drive_.takeAnswer();
    if (!alive || faults.noAnswer || reply.empty()) {
        lineFreeAt_ = freeWithoutAnswer;
        return;
    }
    // The order matters: object and header faults come before the CRC, so the altered reply still
    // carries a valid one. badCrc then flips its last byte, and answerBytes cuts the finished
    // frame, CRC included.
    applyObjectFaults(reply, faults);
    applyHeaderFaults(reply, faults);
    appendRtuCrc(reply);
    if (faults.badCrc) reply.back() ^= 0xFF;
    if (faults.answerBytes && *faults.answerBytes < reply.size()) reply.resize(*faults.answerBytes);
    if (faults.junkBeforeAnswer > 0) send(junkBytes(faults.junkBeforeAnswer));
    // The drive is asked only for encapsulated interface requests, as && stops at the first false
    // operand.
    const bool foreignFirst =
        frame[1] == modbus::kEncapsulatedInterface && drive_.takeIdentificationBehindForeignFrame();
    if (foreignFirst) send(foreignIdentificationFrame(frame[0], faults.identificationForeignFrame));
    auto sendAt = Clock::now();
    // The pseudo-terminal delivers bytes at once, so the reply waits until its last character
    // would have arrived. At 9600 baud an 8-byte request and a 7-byte reply take 15 characters,
    // about 17.2 ms from start.
    if (settings_.lineTiming) sendAt = start + charTime() * (requestBytes + reply.size());
    sendAt += faults.lateAnswer;
    if (foreignFirst) sendAt += faults.identificationLateBy;
    if (!waitUntil(sendAt)) return;
    // The silence after the reply counts from when it went out: a drive woken
    // late has its reply on the line late, and a master that asks again at once
    // must not be given that time as silence.
    const auto wentOut = std::max(sendAt, Clock::now());
    send(reply);
    lineFreeAt_ = wentOut + charTime() * 7 / 2;
    if (faults.lateAnswer.count() > 0) drive_.countStraySend();
    sendStray(reply, faults);
}

void RtuFrontEnd::sendStray(const std::vector<std::uint8_t>& reply, const FaultSwitches& faults)
{
    // The repeated reply goes before the junk, each after its own strayGap; an empty entry means
    // that fault is off.
    for (const auto& stray :
         {faults.answerTwice ? reply : std::vector<std::uint8_t>{}, junkBytes(faults.junkAfterAnswer)}) {
        if (stray.empty()) continue;
        if (!waitUntil(Clock::now() + faults.strayGap)) return;
        send(stray);
        // Unlike the reply, a stray is written without waiting out its transmission time, so its
        // characters are added here.
        lineFreeAt_ = Clock::now() + charTime() * stray.size() + charTime() * 7 / 2;
        drive_.countStraySend();
    }
}

bool RtuFrontEnd::waitUntil(Clock::time_point when)
{
    return line_.waitFor(when - Clock::now());
}

void RtuFrontEnd::send(const std::vector<std::uint8_t>& bytes)
{
    line_.writeAll(bytes.data(), bytes.size());
}

} // namespace qoma::sim

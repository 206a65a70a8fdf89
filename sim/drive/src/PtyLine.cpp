/*
 * Runs the drive's end of a serial line on the master side of a pseudo-terminal. Waits and blocked
 * writes also watch an eventfd, so that requestStop() can end them from another thread. The device
 * side is held open as well, for its settings and to see whether a client has read what was sent.
 */
#include "qoma/sim/PtyLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace qoma::sim {

PtyLine::PtyLine()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        // The destructor doesn't run when a constructor throws, so each failure closes what is
        // open so far.
        closeAll();
        throw std::runtime_error("cannot make a pseudo-terminal");
    }
    devicePath_ = ptsname(master_);
    // While this descriptor is open, a client closing the device doesn't hang up the master, and
    // the raw settings made below stay in force between clients.
    deviceKeeper_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (deviceKeeper_ < 0) {
        closeAll();
        throw std::runtime_error("cannot open the pseudo-terminal's device");
    }
    termios tio{};
    ::tcgetattr(deviceKeeper_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(deviceKeeper_, TCSANOW, &tio);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) {
        closeAll();
        throw std::runtime_error("eventfd failed");
    }
}

PtyLine::~PtyLine()
{
    closeAll();
}

void PtyLine::closeAll()
{
    for (int* fd : {&stopEvent_, &deviceKeeper_, &master_}) {
        // Setting each descriptor to -1 makes a second call do nothing.
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void PtyLine::requestStop()
{
    // An eventfd takes writes of eight bytes. Nothing here reads the count back, so a stop lasts:
    // later waits end at once too.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
}

bool PtyLine::waitReadable()
{
    for (;;) {
        pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {master_, POLLIN, 0}};
        // After an interrupted poll both revents are still 0, so the loop goes round again.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
        // Looked at first, so a stop wins over bytes that are waiting.
        if (fds[0].revents & POLLIN) return false;
        if (fds[1].revents & POLLIN) return true;
        // A line that hung up would wake every poll at once: the drive's line
        // is gone, and serving ends rather than spinning.
        if (lineGone(fds[1].revents)) return false;
    }
}

bool PtyLine::lineGone(short revents)
{
    // Bytes that are still readable count before a hang-up, so the rest of the input is not lost.
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (revents & POLLIN) == 0;
}

bool PtyLine::waitFor(std::chrono::nanoseconds delay)
{
    // The end is fixed once, so an interrupted wait goes on with the time left instead of starting
    // over.
    const auto until = std::chrono::steady_clock::now() + delay;
    for (;;) {
        auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // ppoll() takes seconds and nanoseconds: 1.5 s left becomes {1, 500000000}.
        const timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd fd{stopEvent_, POLLIN, 0};
        if (::ppoll(&fd, 1, &ts, nullptr) > 0) return false;
    }
}

void PtyLine::writeAll(const void* bytes, std::size_t count)
{
    const auto* data = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const auto n = ::write(master_, data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The master doesn't block, so a full buffer gives EAGAIN. This waits for room; a stop
            // ends the wait and leaves the rest unsent.
            pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {master_, POLLOUT, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN)) return;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

bool PtyLine::waitDeviceReadable(std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd fd{deviceKeeper_, POLLIN, 0};
        // Never below 0, because poll() takes a negative timeout as no limit.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0) return (fd.revents & POLLIN) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

} // namespace qoma::sim

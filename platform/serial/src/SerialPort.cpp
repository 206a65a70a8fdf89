#include "qoma/serial/SerialPort.h"

#include "qoma/serial/BaudRate.h"
#include "qoma/serial/LineTermios.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace qoma::serial {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now until the deadline for poll(), rounded up so that
// poll() never returns before it; -1 for no deadline.
int pollTimeout(const std::optional<Clock::time_point>& deadline, Clock::time_point now)
{
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The calling thread's timer slack set to its least while held, and given
// back after.
class TimerSlack {
public:
    TimerSlack() : before_(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0))
    {
        if (before_ > 1) ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    }
    ~TimerSlack()
    {
        if (before_ > 1) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before_), 0, 0, 0);
    }
    TimerSlack(const TimerSlack&) = delete;
    TimerSlack& operator=(const TimerSlack&) = delete;

private:
    const int before_;
};

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a, std::optional<Clock::time_point> b)
{
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Pseudo-terminal device sides: the Unix98 majors and the legacy BSD one.
bool isPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const auto deviceMajor = major(st.st_rdev);
    return (deviceMajor >= 136 && deviceMajor <= 143) || deviceMajor == 3;
}

// Whether the device holds everything asked for except the character format,
// which a pseudo-terminal always forces to 8 data bits without parity.
bool keptAllButFormat(int fd, const termios& wanted)
{
    termios kept{};
    if (::tcgetattr(fd, &kept) != 0) return false;
    constexpr tcflag_t kFormat = CSIZE | PARENB | PARODD;
    return kept.c_iflag == wanted.c_iflag && kept.c_oflag == wanted.c_oflag && kept.c_lflag == wanted.c_lflag &&
           (kept.c_cflag & ~kFormat) == (wanted.c_cflag & ~kFormat) && ::cfgetispeed(&kept) == ::cfgetispeed(&wanted) &&
           ::cfgetospeed(&kept) == ::cfgetospeed(&wanted) && kept.c_cc[VMIN] == wanted.c_cc[VMIN] &&
           kept.c_cc[VTIME] == wanted.c_cc[VTIME];
}

// What poll() reports for a line whose other end is gone. Such a line also
// reports itself readable on every look, though a read gives nothing.
constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL;

// The errno of a read or write on a line whose other end is gone.
bool isHangUpError(int error)
{
    return error == EIO;
}

void markHungUp(IoResult& result)
{
    result.hungUp = true;
    result.error = EIO;
}

// Whether a look at the line, without waiting, finds it hung up.
bool looksHungUp(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & kHangUpEvents) != 0;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

int SerialPort::open(const std::filesystem::path& device)
{
    if (fd_ >= 0) return EBUSY;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // Both locks: flock keeps out cooperating processes (also when running as
    // root, which TIOCEXCL does not stop), TIOCEXCL everybody else.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    serial_icounter_struct counts{};
    countersKnown_ = ::ioctl(fd_, TIOCGICOUNT, &counts) == 0;
    if (countersKnown_) counters_ = {counts.frame, counts.overrun, counts.parity, counts.brk, counts.buf_overrun};
    return 0;
}

int applyLineSettings(const LineSettings& settings, termios& tio)
{
    const auto speed = speedFor(settings.baud);
    if (!speed || settings.dataBits < 5 || settings.dataBits > 8 || (settings.stopBits != 1 && settings.stopBits != 2))
        return EINVAL;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[settings.dataBits - 5];
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    if (settings.parity != Parity::None) {
        tio.c_cflag |= PARENB;
        if (settings.parity == Parity::Odd) tio.c_cflag |= PARODD;
        tio.c_iflag |= INPCK;
    }
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0) return errno;
    return 0;
}

int SerialPort::configure(const LineSettings& settings)
{
    if (fd_ < 0) return EBADF;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return errno;
    if (const int error = applyLineSettings(settings, tio); error != 0) return error;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        const int error = errno;
        // The C library fails a change of which the driver kept nothing. On a
        // pseudo-terminal a change of only data bits or parity is such a
        // change, though the line is then set as far as it can be.
        if (error != EINVAL || !isPseudoTerminal(fd_) || !keptAllButFormat(fd_, tio)) return error;
    }
    return 0;
}

int SerialPort::close()
{
    if (fd_ < 0) return 0;
    ::ioctl(fd_, TIOCNXCL);
    const int rc = ::close(fd_);
    fd_ = -1;
    ahead_ = {};
    countersKnown_ = false;
    return rc == 0 ? 0 : errno;
}

int SerialPort::purge(bool input, bool output)
{
    if (fd_ < 0) return EBADF;
    if (!input && !output) return 0;
    if (input) ahead_.begin = ahead_.end = 0;
    const int which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return ::tcflush(fd_, which) == 0 ? 0 : errno;
}

IoResult SerialPort::write(const std::uint8_t* data, std::size_t size)
{
    IoResult result;
    if (fd_ < 0) {
        result.error = EBADF;
        return result;
    }
    std::optional<Clock::time_point> deadline;
    if (timeouts_.writeTotal != 0) deadline = Clock::now() + std::chrono::milliseconds(timeouts_.writeTotal);
    while (result.count < size) {
        const auto n = ::write(fd_, data + result.count, size - result.count);
        if (n > 0) {
            result.count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && isHangUpError(errno)) {
            markHungUp(result);
            return result;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            result.error = errno;
            return result;
        }
        pollfd pfd{fd_, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, pollTimeout(deadline, Clock::now()));
        if (ready < 0 && errno != EINTR) {
            result.error = errno;
            return result;
        }
        if (ready == 0) return result; // the write time-out passed: a short write
    }
    return result;
}

void SerialPort::takeAhead(std::uint8_t* data, std::size_t size, IoResult& result)
{
    const std::size_t taken = std::min(size - result.count, ahead_.size());
    if (taken == 0) return;
    std::memcpy(data + result.count, ahead_.bytes.data() + ahead_.begin, taken);
    ahead_.begin += taken;
    result.count += taken;
    result.lastDataAt = ahead_.cameAt;
}

IoResult SerialPort::read(std::uint8_t* data, std::size_t size)
{
    IoResult result;
    if (fd_ < 0) {
        result.error = EBADF;
        return result;
    }
    takeAhead(data, size, result);
    if (result.count == size) return result;
    // Each deadline comes from one reading of the clock; the reading after
    // each wake serves for the next.
    auto now = Clock::now();
    std::optional<Clock::time_point> totalDeadline;
    if (timeouts_.readTotal != 0) totalDeadline = now + std::chrono::milliseconds(timeouts_.readTotal);
    std::optional<Clock::time_point> gapDeadline;
    if (result.count > 0 && timeouts_.readInterval != 0)
        gapDeadline = result.lastDataAt + std::chrono::milliseconds(timeouts_.readInterval);
    while (result.count < size) {
        const auto deadline = earliest(totalDeadline, gapDeadline);
        if (deadline && now >= *deadline) return result;
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, pollTimeout(deadline, now));
        now = Clock::now();
        if (ready < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            return result;
        }
        if (ready == 0) return result;
        if ((pfd.revents & kHangUpEvents) && !(pfd.revents & POLLIN)) {
            markHungUp(result);
            return result;
        }
        const auto n = ::read(fd_, ahead_.bytes.data(), ahead_.bytes.size());
        if (n > 0) {
            // They came before the wake that found them, not when they were read.
            ahead_.begin = 0;
            ahead_.end = static_cast<std::size_t>(n);
            ahead_.cameAt = now;
            takeAhead(data, size, result);
            if (timeouts_.readInterval != 0) gapDeadline = now + std::chrono::milliseconds(timeouts_.readInterval);
            continue;
        }
        // Woken for input that is not there: a terminal whose other end is
        // gone reads end of file (or EIO) on every try.
        if (n == 0 || isHangUpError(errno)) {
            markHungUp(result);
            return result;
        }
        if (errno != EAGAIN && errno != EINTR) {
            result.error = errno;
            return result;
        }
    }
    return result;
}

IoResult SerialPort::readAvailable(std::uint8_t* data, std::size_t size)
{
    IoResult result;
    if (fd_ < 0) {
        result.error = EBADF;
        return result;
    }
    takeAhead(data, size, result);
    if (result.count == size) return result;
    for (;;) {
        const auto n = ::read(fd_, ahead_.bytes.data(), ahead_.bytes.size());
        if (n > 0) {
            ahead_.begin = 0;
            ahead_.end = static_cast<std::size_t>(n);
            ahead_.cameAt = Clock::now();
            takeAhead(data, size, result);
            return result;
        }
        if (n < 0 && errno == EINTR) continue;
        // A raw line without a time-out reads 0 when nothing is there, and so
        // does one whose other end is gone: one look tells them apart.
        if ((n < 0 && isHangUpError(errno)) || (n == 0 && looksHungUp(fd_)))
            markHungUp(result);
        else if (n < 0 && errno != EAGAIN)
            result.error = errno;
        return result;
    }
}

LineWait SerialPort::waitForInput(Clock::time_point until)
{
    if (fd_ < 0) return LineWait::TimedOut;
    if (ahead_.size() > 0) return LineWait::Input;
    // The thread's timer slack (50 µs unless set) would let the wake come that
    // much late: a silence on the line is waited to the microsecond. A time
    // already past only looks.
    std::optional<TimerSlack> precise;
    if (until > Clock::now()) precise.emplace();
    for (;;) {
        // One call: ppoll() keeps the moment to the nanosecond (never early),
        // where poll() would round it up to whole milliseconds.
        const auto left = std::max(Clock::duration::zero(), until - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::ppoll(&pfd, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        // A line that cannot be looked at is as good as gone: a caller that
        // looked again would only be failed again at once.
        if (ready < 0) return LineWait::HungUp;
        if (ready == 0) return LineWait::TimedOut;
        if ((pfd.revents & kHangUpEvents) == 0) return LineWait::Input;
        if ((pfd.revents & POLLIN) == 0) return LineWait::HungUp;
        // Gone, though what came before the other end went may still be
        // there to read (a pseudo-terminal's controlling side keeps it): it
        // is input, and the look after it finds the line hung up.
        const auto n = ::read(fd_, ahead_.bytes.data(), ahead_.bytes.size());
        if (n <= 0) return LineWait::HungUp;
        ahead_.begin = 0;
        ahead_.end = static_cast<std::size_t>(n);
        ahead_.cameAt = Clock::now();
        return LineWait::Input;
    }
}

CommErrors SerialPort::takeCommErrors()
{
    CommErrors errors;
    if (fd_ < 0 || !countersKnown_) return errors;
    serial_icounter_struct counts{};
    if (::ioctl(fd_, TIOCGICOUNT, &counts) != 0) return errors;
    errors.framing = counts.frame != counters_.frame;
    errors.overrun = counts.overrun != counters_.overrun;
    errors.parity = counts.parity != counters_.parity;
    errors.breakCondition = counts.brk != counters_.brk;
    errors.inputOverflow = counts.buf_overrun != counters_.bufOverrun;
    counters_ = {counts.frame, counts.overrun, counts.parity, counts.brk, counts.buf_overrun};
    return errors;
}

} // namespace qoma::serial

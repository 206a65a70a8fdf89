#include "qoma/sim/AsciiFrontEnd.h"

#include "PseudoTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace qoma::sim {

AsciiFrontEnd::AsciiFrontEnd(DriveCore& drive, AsciiSettings settings)
    : drive_(drive), responder_(drive, settings.address), settings_(settings)
{
    if (!speedOf(settings_.baud))
        throw std::invalid_argument("baud rate the system does not know");
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    devicePath_ = ptsname(master_);
    deviceKeeper_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (deviceKeeper_ < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's device");
    termios tio{};
    ::tcgetattr(deviceKeeper_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(deviceKeeper_, TCSANOW, &tio);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0)
        throw std::runtime_error("eventfd failed");
    thread_ = std::thread([this] { serve(); });
}

AsciiFrontEnd::~AsciiFrontEnd()
{
    stop();
    ::close(stopEvent_);
    ::close(deviceKeeper_);
    ::close(master_);
}

void AsciiFrontEnd::stop()
{
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
    thread_.join();
}

void AsciiFrontEnd::serve()
{
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        char buffer[256];
        const auto n = ::read(master_, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r') {
                handle(pending);
                pending.clear();
            } else if (pending.size() < kLongestTelegram) {
                pending.push_back(buffer[i]);
            } else {
                pending.clear();  // noise without an end: dropped
            }
        }
    }
}

// The pseudo-terminal's master reports the baud rate its client set.
bool AsciiFrontEnd::atDriveSpeed() const
{
    termios tio{};
    if (::tcgetattr(master_, &tio) != 0)
        return false;
    return ::cfgetospeed(&tio) == *speedOf(settings_.baud);
}

void AsciiFrontEnd::handle(const std::string& telegram)
{
    if (!atDriveSpeed())
        return;
    auto reply = responder_.answer(telegram);
    if (!reply)
        return;
    const auto faults = drive_.faults();
    if (!drive_.takeAnswer() || faults.noAnswer)
        return;
    reply->push_back('\r');
    if (faults.answerBytes && *faults.answerBytes < reply->size())
        reply->resize(*faults.answerBytes);
    if (faults.lateAnswer.count() > 0 && !waitFor(faults.lateAnswer))
        return;
    send(*reply);
}

bool AsciiFrontEnd::waitFor(std::chrono::milliseconds delay)
{
    pollfd fd{stopEvent_, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(delay.count())) == 0;
}

void AsciiFrontEnd::send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {master_, POLLOUT, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN))
                return;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

} // namespace qoma::sim

/*
 * Connects to a Unix socket, then runs a reader thread that sleeps in poll on two descriptors: the
 * socket, and an eventfd the destructor writes to wake it. A step that fails while connecting
 * leaves fd_ at -1, so no thread starts and send returns false.
 */
#include "BusLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qoma::simvendor {

BusLink::BusLink(Handler handler) : handler_(std::move(handler))
{
    const char* path = std::getenv(kSocketVariable);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length must stay below the size of sun_path, as strcpy adds a zero byte.
    if (!path || !*path || std::strlen(path) >= sizeof address.sun_path) return;
    std::strcpy(address.sun_path, path);
    fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Started last, as read uses both descriptors.
    thread_ = std::thread([this] { read(); });
}

BusLink::~BusLink()
{
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
        thread_.join();
    }
    // Closed after the join, so the reader cannot poll a closed or reused descriptor number.
    if (stopEvent_ >= 0) ::close(stopEvent_);
    if (fd_ >= 0) ::close(fd_);
}

bool BusLink::send(const sim::wire::Bytes& message)
{
    if (fd_ < 0) return false;
    return ::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
}

void BusLink::read()
{
    for (;;) {
        pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) return;
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // One byte more than kMaxMessage, so an oversized message arrives longer than the limit
        // instead of being cut to an allowed length.
        sim::wire::Bytes message(sim::wire::kMaxMessage + 1);
        const auto n = ::recv(fd_, message.data(), message.size(), MSG_DONTWAIT);
        if (n > 0) {
            message.resize(static_cast<std::size_t>(n));
            handler_(message);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return; // the drive went away: the bus stays silent
        }
    }
}

} // namespace qoma::simvendor

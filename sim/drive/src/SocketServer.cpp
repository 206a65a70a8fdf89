#include "qoma/sim/SocketServer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace qoma::sim {
namespace {

int millisecondsUntil(std::chrono::steady_clock::time_point when, std::chrono::steady_clock::time_point now)
{
    if (when <= now) return 0;
    // Rounded up, so the wait never ends just before the time and spins.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

bool outOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

SocketServer::SocketServer(SocketLimits limits) : limits_(limits)
{
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

SocketServer::~SocketServer()
{
    stop();
    if (listener_ >= 0) ::close(listener_);
    ::close(stopEvent_);
}

void SocketServer::serve(int boundSocket)
{
    if (::listen(boundSocket, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(boundSocket);
        throw std::system_error(error, std::generic_category(), "listen");
    }
    listener_ = boundSocket;
    thread_ = std::thread([this] { run(); });
}

void SocketServer::stop()
{
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
    thread_.join();
}

void SocketServer::send(Client& client, Bytes bytes, Clock::time_point when, bool answer)
{
    if (bytes.empty()) return;
    client.unsent += bytes.size();
    if (client.unsent > limits_.maxUnsentBytes) client.overflowed = true;
    busyUntil_ = std::max(busyUntil_, when);
    client.output.push_back({std::move(bytes), 0, when, answer});
}

void SocketServer::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        auto now = Clock::now();
        const bool busy = now < busyUntil_;
        const bool accepting = now >= acceptPausedUntil_;
        std::optional<Clock::time_point> wake;
        const auto wakeAt = [&wake](Clock::time_point when) {
            if (!wake || when < *wake) wake = when;
        };
        if (busy) wakeAt(busyUntil_);
        if (!accepting) wakeAt(acceptPausedUntil_);
        fds.clear();
        fds.push_back({stopEvent_, POLLIN, 0});
        fds.push_back({accepting ? listener_ : -1, POLLIN, 0});
        for (const auto& client : clients_) {
            short events = busy ? 0 : POLLIN;
            if (!client->output.empty()) {
                if (client->output.front().when <= now)
                    events |= POLLOUT;
                else
                    wakeAt(client->output.front().when);
            }
            // A negative descriptor is left out of the poll: a busy drive does
            // not even look at a client it has nothing to send to.
            fds.push_back({events ? client->fd : -1, events, 0});
        }
        if (::poll(fds.data(), fds.size(), wake ? millisecondsUntil(*wake, now) : -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;
        now = Clock::now();
        // Answers that are due go out before new requests are read, so an
        // answer held back is out before the next request is answered.
        std::vector<bool> failed(clients_.size(), false);
        for (std::size_t i = 0; i < clients_.size(); ++i) failed[i] = !flush(*clients_[i], now);
        for (std::size_t i = clients_.size(); i-- > 0;) {
            Client& client = *clients_[i];
            bool keep = !failed[i];
            if (keep && (fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) && Clock::now() >= busyUntil_) {
                keep = receive(client);
                keep = flush(client, Clock::now()) && keep;
            }
            if (client.overflowed)
                close(i, true);
            else if (!keep)
                close(i, false);
        }
        if (fds[1].revents & POLLIN) acceptAll(now);
    }
    for (std::size_t i = clients_.size(); i-- > 0;) close(i, false);
}

bool SocketServer::flush(Client& client, Clock::time_point now)
{
    while (!client.output.empty()) {
        Output& out = client.output.front();
        if (out.when > now) return true;
        const auto n =
            ::send(client.fd, out.bytes.data() + out.sent, out.bytes.size() - out.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true; // the client reads slowly or not at all: poll says when
        if (n <= 0) return false;
        out.sent += static_cast<std::size_t>(n);
        client.unsent -= static_cast<std::size_t>(n);
        if (out.sent == out.bytes.size()) {
            const bool answer = out.answer;
            client.output.pop_front();
            if (answer) answerSent();
        }
    }
    return true;
}

void SocketServer::acceptAll(Clock::time_point now)
{
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // The kernel holds no more than the queue does: answers are small,
            // and a client that does not read is found without megabytes
            // piling up first.
            const int bytes = static_cast<int>(std::min<std::size_t>(limits_.maxUnsentBytes, INT_MAX));
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
            accepted(fd);
            auto client = std::make_unique<Client>();
            client->fd = fd;
            clients_.push_back(std::move(client));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (outOfDescriptors(errno)) {
            // The connection stays queued; trying again at once would only
            // spin, so accepting rests while the connected clients are served.
            ++acceptFailures_;
            acceptPausedUntil_ = now + limits_.acceptPause;
        }
        return;
    }
}

void SocketServer::close(std::size_t index, bool abort)
{
    const int fd = clients_[index]->fd;
    if (abort) {
        // A reset rather than an orderly close: what the client left unread is
        // thrown away at once instead of lingering in the kernel.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(fd);
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace qoma::sim

#include "qoma/sim/TcpFrontEnd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace qoma::sim {

TcpFrontEnd::TcpFrontEnd(DriveCore& drive, TcpSettings settings)
    : drive_(drive), responder_(drive), settings_(std::move(settings))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings_.port);
    if (::inet_pton(AF_INET, settings_.address.c_str(), &address.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + settings_.address);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0)
        throw std::system_error(errno, std::generic_category(), "socket");
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        const int error = errno;
        ::close(listener_);
        throw std::system_error(error, std::generic_category(),
                                "bind " + settings_.address + ":" + std::to_string(settings_.port));
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) {
        ::close(listener_);
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    thread_ = std::thread([this] { serve(); });
}

TcpFrontEnd::~TcpFrontEnd()
{
    stop();
    for (auto& client : clients_)
        ::close(client.fd);
    ::close(stopEvent_);
    ::close(listener_);
}

void TcpFrontEnd::stop()
{
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
    thread_.join();
}

void TcpFrontEnd::serve()
{
    for (;;) {
        std::vector<pollfd> fds{{stopEvent_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& client : clients_)
            fds.push_back({client.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN)
            return;
        // Clients first: the list may grow below.
        for (std::size_t i = clients_.size(); i-- > 0;) {
            if (fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!receive(clients_[i])) {
                    ::close(clients_[i].fd);
                    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                clients_.push_back({fd, {}});
            }
        }
    }
}

bool TcpFrontEnd::receive(Client& client)
{
    std::uint8_t buffer[512];
    const auto n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (n <= 0)
        return false;
    client.pending.insert(client.pending.end(), buffer, buffer + n);
    while (client.pending.size() >= kHeaderBytes) {
        const std::size_t length = std::size_t{client.pending[4]} << 8 | client.pending[5];
        if (length < 2 || length > kMaxLength)
            return false;  // no Modbus TCP client: drop it
        if (client.pending.size() < kHeaderBytes + length)
            break;
        const std::vector<std::uint8_t> adu(client.pending.begin(),
                                            client.pending.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + length));
        client.pending.erase(client.pending.begin(),
                             client.pending.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + length));
        handle(client.fd, adu);
    }
    return true;
}

void TcpFrontEnd::handle(int fd, const std::vector<std::uint8_t>& adu)
{
    const std::vector<std::uint8_t> request(adu.begin() + kHeaderBytes, adu.end());
    if (request[0] != settings_.unit && request[0] != kBroadcastAddress)
        return;
    auto reply = responder_.answer(request);
    const auto faults = drive_.faults();
    if (!drive_.takeAnswer() || faults.noAnswer || reply.empty())
        return;
    if (faults.wrongAddress)
        reply[0] = static_cast<std::uint8_t>(reply[0] + 1);
    if (faults.wrongFunction)
        reply[1] = static_cast<std::uint8_t>((reply[1] & 0x80) | ((reply[1] + 1) & 0x7F));
    std::vector<std::uint8_t> answer{adu[0], adu[1], 0, 0, static_cast<std::uint8_t>(reply.size() >> 8),
                                     static_cast<std::uint8_t>(reply.size() & 0xFF)};
    answer.insert(answer.end(), reply.begin(), reply.end());
    if (faults.answerBytes && *faults.answerBytes < answer.size())
        answer.resize(*faults.answerBytes);
    if (faults.lateAnswer.count() > 0 && !waitUntil(Clock::now() + faults.lateAnswer))
        return;
    std::size_t first = answer.size();
    if (settings_.splitAnswerAt > 0 && settings_.splitAnswerAt < answer.size())
        first = settings_.splitAnswerAt;
    if (!sendAll(fd, answer.data(), first))
        return;
    if (first < answer.size() && waitUntil(Clock::now() + settings_.splitPause))
        sendAll(fd, answer.data() + first, answer.size() - first);
}

bool TcpFrontEnd::waitUntil(Clock::time_point when)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
        if (left.count() <= 0)
            return true;
        pollfd fd{stopEvent_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) > 0)
            return false;
    }
}

bool TcpFrontEnd::sendAll(int fd, const std::uint8_t* bytes, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const auto n = ::send(fd, bytes + done, count - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {fd, POLLOUT, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace qoma::sim

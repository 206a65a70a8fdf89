/*
 * Serves Modbus TCP on top of SocketServer, whose thread calls accepted() and receive(). receive()
 * gathers bytes per client and cuts out whole requests; handle() has the responder answer them,
 * applies the drive's fault switches and queues the result with a send time. The actual sending is
 * left to the base class, so a late answer does not block the thread here.
 */
#include "qoma/sim/TcpFrontEnd.h"

#include "qoma/sim/ModbusCodes.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace qoma::sim {

TcpFrontEnd::TcpFrontEnd(DriveCore& drive, TcpSettings settings, SocketLimits limits)
    : SocketServer(limits), drive_(drive), responder_(drive), settings_(std::move(settings))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings_.port);
    if (::inet_pton(AF_INET, settings_.address.c_str(), &address.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + settings_.address);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) throw std::system_error(errno, std::generic_category(), "socket");
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(listener);
        throw std::system_error(error, std::generic_category(),
                                "bind " + settings_.address + ":" + std::to_string(settings_.port));
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Read back from the socket because with port 0 the system picks a free one.
    port_ = ntohs(address.sin_port);
    // Comes last, since it starts the thread. It also takes over the listener and closes it itself
    // if listen() fails.
    serve(listener);
}

TcpFrontEnd::~TcpFrontEnd()
{
    // The thread calls this class's overrides and uses its members, so it must end before they are
    // destroyed; the base destructor would be too late.
    stop();
}

void TcpFrontEnd::accepted(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool TcpFrontEnd::receive(Client& client)
{
    std::uint8_t buffer[512];
    const auto n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Zero means the client closed its side; false makes the base class close the connection.
    if (n <= 0) return false;
    auto& pending = client.received;
    pending.insert(pending.end(), buffer, buffer + n);
    // TCP keeps no message boundaries, so one read may bring part of a request or several. A
    // partial one stays in client.received for the next call.
    while (pending.size() >= kHeaderBytes) {
        const std::size_t length = std::size_t{pending[4]} << 8 | pending[5];
        // The length counts the bytes after the header, at least unit and function code, which is
        // why handle() can read request[0].
        if (length < 2 || length > kMaxLength) return false; // no Modbus TCP client: drop it
        if (pending.size() < kHeaderBytes + length) break;
        const auto end = pending.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + length);
        const std::vector<std::uint8_t> adu(pending.begin(), end);
        pending.erase(pending.begin(), end);
        handle(client, adu);
    }
    return true;
}

bool TcpFrontEnd::addressesTheDrive(std::uint8_t unit) const
{
    return unit == settings_.unit || unit == modbus::kCommonAddress || unit == modbus::kBroadcast ||
           unit == modbus::kTcpUnitNone;
}

void TcpFrontEnd::handle(Client& client, const std::vector<std::uint8_t>& adu)
{
    const std::vector<std::uint8_t> request(adu.begin() + kHeaderBytes, adu.end());
    if (!addressesTheDrive(request[0])) return;
    auto reply = responder_.answer(request);
    const auto faults = drive_.faults();
    if (!drive_.takeAnswer() || faults.noAnswer || reply.empty()) return;
    applyHeaderFaults(reply, faults);
    // The first two bytes are copied from the request so the client can match the answer to it.
    std::vector<std::uint8_t> answer{adu[0],
                                     adu[1],
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(reply.size() >> 8),
                                     static_cast<std::uint8_t>(reply.size() & 0xFF)};
    answer.insert(answer.end(), reply.begin(), reply.end());
    // Cuts after the length field is set, so the header still announces the full reply and the
    // client waits for the missing bytes.
    if (faults.answerBytes && *faults.answerBytes < answer.size()) answer.resize(*faults.answerBytes);
    const auto when = Clock::now() + faults.lateAnswer;
    if (settings_.splitAnswerAt == 0 || settings_.splitAnswerAt >= answer.size()) {
        send(client, std::move(answer), when);
        return;
    }
    const auto split = answer.begin() + static_cast<std::ptrdiff_t>(settings_.splitAnswerAt);
    send(client, std::vector<std::uint8_t>(answer.begin(), split), when);
    // With splitAnswerAt 3, the first 3 bytes go out at when and the rest splitPause later.
    send(client, std::vector<std::uint8_t>(split, answer.end()), when + settings_.splitPause);
}

} // namespace qoma::sim

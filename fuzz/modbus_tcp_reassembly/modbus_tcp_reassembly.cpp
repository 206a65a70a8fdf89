// How the Modbus TCP transport puts an answer together from its header's
// length field, against a drive on a loopback address of port 502 that
// writes what the input says. An input:
//   length of the first answer (2 bytes), the first answer, the second one.
// A first answer that is whole by its header (its surplus bytes arriving as
// a late answer) is followed by a second request; the drive then ends the
// connection, so a short answer ends at once and not by time-out.
// Port 502 needs root or CAP_NET_BIND_SERVICE: without it the replay is
// skipped (exit code 77) and the fuzzer stops at once.
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "hardware/ethernet/ModbusTcpHeader.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Nexolink::HardwareInterfaceEthernet;

constexpr int kSkipped = 77;
// Bounds only: every answer ends by its length or the drive's close.
constexpr std::chrono::milliseconds kTimeout{500};
// Read 40.1: transaction 0, protocol 0, length 6, unit 1, function 3.
const Bytes kRequest{0, 0, 0, 0, 0, 6, 1, 3, 0x28, 0x02, 0, 2};

struct Listener {
    int fd = -1;
    std::string address;

    // A loopback address of its own, so parallel runs and tests do not meet.
    Listener()
    {
        const unsigned start = static_cast<unsigned>(::getpid());
        for (unsigned attempt = 0; attempt < 64 && fd < 0; ++attempt) {
            const unsigned n = (start + attempt) % 250 + 1;
            const std::string candidate = "127.0.94." + std::to_string(n);
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int one = 1;
            ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(HardwareInterfaceEthernet::kPort);
            ::inet_pton(AF_INET, candidate.c_str(), &at.sin_addr);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && ::listen(s, 4) == 0) {
                fd = s;
                address = candidate;
                break;
            }
            const int error = errno;
            ::close(s);
            if (error == EACCES) break;
        }
    }
    ~Listener()
    {
        if (fd >= 0) ::close(fd);
    }
};

Listener& listener()
{
    static Listener instance;
    return instance;
}

bool complete(const Bytes& answer)
{
    return answer.size() >= Nexolink::ModbusTcpHeader::kBytes &&
           answer.size() >= Nexolink::ModbusTcpHeader::kBytes + (std::size_t{answer[4]} << 8 | answer[5]);
}

// The drive's side of one connection.
class Drive {
public:
    Drive(int connection, std::vector<Bytes> answers)
        : fd_(connection), stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this, answers] { run(answers); })
    {}
    // Told the client is done, the drive resets the connection: neither side
    // keeps it in TIME_WAIT, so a long run does not use up the ports.
    ~Drive()
    {
        const std::uint64_t one = 1;
        (void)!::write(stop_, &one, sizeof one);
        thread_.join();
        const linger reset{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd_);
        ::close(stop_);
    }

private:
    // Waits until the connection is ready for the events, or the drive is told
    // to stop (false).
    bool wait(short events)
    {
        for (;;) {
            pollfd fds[2] = {{fd_, events, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
            return fds[1].revents == 0;
        }
    }
    bool readRequest()
    {
        std::size_t left = kRequest.size();
        std::uint8_t scrap[64];
        while (left > 0) {
            if (!wait(POLLIN)) return false;
            const auto n = ::recv(fd_, scrap, std::min(left, sizeof scrap), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
            if (n > 0) left -= static_cast<std::size_t>(n);
        }
        return true;
    }
    // A client that stops reading must not hold the drive in a full send.
    bool sendAll(const Bytes& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (!wait(POLLOUT)) return false;
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (n > 0) sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    void run(const std::vector<Bytes>& answers)
    {
        for (const auto& answer : answers) {
            if (!readRequest() || !sendAll(answer)) break;
        }
        ::shutdown(fd_, SHUT_WR);
    }

    int fd_;
    int stop_;
    std::thread thread_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (listener().fd < 0) {
        std::fprintf(stderr, "cannot listen on port 502 of a loopback address: skipped\n");
        std::exit(kSkipped);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qoma::fuzz::ResourceGuard resources;
    qoma::fuzz::FuzzInput input(data, size);
    const std::size_t firstLength = input.u16();
    std::vector<Bytes> answers{input.bytes(firstLength)};
    if (complete(answers[0])) answers.push_back(input.rest());
    {
        HardwareInterfaceEthernet transport;
        Nexolink::GenericParameters settings;
        settings.setString(0, corvane::WString(listener().address));
        transport.setParameters(settings);
        transport.setAnswerTimeout(kTimeout);
        transport.setConnectTimeout(kTimeout);
        qoma::fuzz::check(transport.openInterface() == 1, "connect to the drive on loopback");
        pollfd pending{listener().fd, POLLIN, 0};
        qoma::fuzz::check(::poll(&pending, 1, static_cast<int>(kTimeout.count())) == 1, "connection queued");
        const int connection = ::accept4(listener().fd, nullptr, nullptr, SOCK_CLOEXEC);
        qoma::fuzz::check(connection >= 0, "accept");
        {
            Drive drive(connection, answers);
            for (std::size_t i = 0; i < answers.size(); ++i) {
                Nexolink::GenericParameters request;
                Nexolink::GenericParameters answer;
                request.setData(kRequest);
                if (transport.sendMessage(request, answer) != 1) break;
                // One whole answer: exactly the header and what its length counts.
                const auto& got = answer.getData();
                qoma::fuzz::check(complete(got), "answer shorter than its header says");
                qoma::fuzz::check(got.size() == Nexolink::ModbusTcpHeader::kBytes + (std::size_t{got[4]} << 8 | got[5]),
                                  "answer longer than its header says");
                qoma::fuzz::check(got.size() <= HardwareInterfaceEthernet::kMaxAnswerBytes, "answer beyond the bound");
            }
        }
        transport.closeInterface();
    }
    return 0;
}

#include "hardware/ethernet/HardwareInterfaceEthernet.h"

#include "com/HResult.h"
#include "common/Dbg.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/ethernet/ModbusTcpHeader.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace Nexolink {

using corvane::WString;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up so that poll() does not
// give up before it.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The socket blocking, with receives bounded by the time-out; false (the
// socket left as it was, or non-blocking again) when either cannot be set.
bool blockWithReceiveTimeout(int sock, std::chrono::milliseconds timeout)
{
    const auto ms = timeout.count();
    const timeval bound{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
    if (ms <= 0 || ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound) != 0) return false;
    const int flags = ::fcntl(sock, F_GETFL);
    return flags >= 0 && ::fcntl(sock, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

HardwareInterfaceEthernet::HardwareInterfaceEthernet()
{
    CORVANE_TRACE("Constructor()");
}

HardwareInterfaceEthernet::HardwareInterfaceEthernet(const HardwareInterfaceEthernet& other)
    : HardwareInterface(other), answerTimeout(other.answerTimeout), connectTimeout(other.connectTimeout)
{}

HardwareInterfaceEthernet::~HardwareInterfaceEthernet()
{
    CORVANE_TRACE("Destructor()");
    if (sock >= 0) ::close(sock);
}

int32_t HardwareInterfaceEthernet::getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return E_FAIL;
    bool present = false;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            CORVANE_TRACE(WString(entry->ifa_name ? entry->ifa_name : ""));
            present = true;
        }
    }
    ::freeifaddrs(list);
    if (present) {
        name = WString("Ethernet");
        nameToOpen = WString("Ethernet");
        uniqueId = 0;
        interfaces.push_back(std::make_shared<HardwareInterfaceEthernet>(*this));
    }
    return 0;
}

int32_t HardwareInterfaceEthernet::openInterface()
{
    CORVANE_TRACE("openInterface()");
    std::lock_guard lock(getMutex());
    closeSocketLocked(); // reopening replaces the connection, never leaks it
    reopenPending = false;
    const int32_t result = connectLocked();
    if (result == 1) setLastError(0, WString());
    return result;
}

int32_t HardwareInterfaceEthernet::connectLocked()
{
    sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (sock < 0) {
        setLastError(kSocketFailed, WString());
        return 0;
    }
    WString ip;
    settings.getString(EthernetKeys::kIpAddress, ip);
    CORVANE_TRACE(ip);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    bool connected = ::inet_pton(AF_INET, ip.toUtf8().c_str(), &address.sin_addr) == 1;
    if (connected) {
        int rc = ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd fd{sock, POLLOUT, 0};
            int error = ETIMEDOUT;
            if (::poll(&fd, 1, static_cast<int>(connectTimeout.count())) == 1) {
                socklen_t length = sizeof error;
                ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length);
            }
            rc = error == 0 ? 0 : -1;
        }
        connected = rc == 0;
    }
    if (!connected) {
        closeSocketLocked();
        setLastError(kConnectFailed, WString());
        return kOpenRefused;
    }
    const int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    blockingReceive = blockWithReceiveTimeout(sock, answerTimeout);
    answerMayLinger = false;
    return 1;
}

void HardwareInterfaceEthernet::setAnswerTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard lock(getMutex());
    answerTimeout = timeout;
    if (sock >= 0) blockingReceive = blockWithReceiveTimeout(sock, answerTimeout);
}

int32_t HardwareInterfaceEthernet::closeInterface()
{
    CORVANE_TRACE("closeInterface()");
    std::lock_guard lock(getMutex());
    closeSocketLocked();
    reopenPending = false;
    return 0;
}

void HardwareInterfaceEthernet::closeSocketLocked()
{
    if (sock >= 0) ::close(sock);
    sock = -1;
}

TransportResult HardwareInterfaceEthernet::transfer(const GenericParameters& request, GenericParameters& answer)
{
    CORVANE_TRACE("sendMessage()");
    std::lock_guard lock(getMutex());
    if (sock < 0 && reopenPending) {
        // Until the connection is back every request fails with the reason.
        if (connectLocked() != 1) return TransportResult::failed(getLastErrorCode());
        reopenPending = false;
    }
    if (sock < 0) return TransportResult::failed(kSendFailed);
    // An answer that came after an earlier request gave up waiting for it
    // must not be taken for the answer to this one (a plainly wrong result).
    if (answerMayLinger) drainLocked();
    answerMayLinger = true; // until this exchange has its answer, exactly
    // The socket bounds a receive that waits in the system; the clock is
    // read for a deadline only where poll() has to wait (no such bound, a
    // full send buffer, an answer in pieces).
    if (!sendAllLocked(request.getData())) return TransportResult::failed(kSendFailed);
    uint8_t buffer[kMaxAnswerBytes];
    std::size_t length = 0;
    if (const int32_t failed = receiveAnswerLocked(buffer, length); failed != 0) {
        if (failed == kAnswerTimeout) {
            // Every request carries the same transaction id, so an answer
            // that comes after its request gave up would pass for the next
            // one's, whenever it comes: the connection it would come on goes,
            // and the next request gets a new one.
            closeSocketLocked();
            reopenPending = true;
        }
        return TransportResult::failed(failed);
    }
    // The bag keeps its buffer from one exchange to the next.
    answer.getData().assign(buffer, buffer + length);
    return TransportResult::answered();
}

void HardwareInterfaceEthernet::answerRefused()
{
    // Plainly wrong result otherwise: every request carries the same
    // transaction id, so the own answer of a request whose answer was
    // refused (another unit's, function's or register count's) would pass
    // for the next one's. The connection it would come on goes, as after a
    // time-out, and the next request gets a new one.
    std::lock_guard lock(getMutex());
    if (sock < 0) return;
    closeSocketLocked();
    reopenPending = true;
}

void HardwareInterfaceEthernet::drainLocked()
{
    uint8_t scrap[256];
    while (::recv(sock, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {}
}

bool HardwareInterfaceEthernet::sendAllLocked(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return false;
    std::optional<Clock::time_point> deadline;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a connection the drive closed reports an error, not
        // SIGPIPE. MSG_DONTWAIT: a full send buffer is waited for in poll(),
        // within the exchange's time.
        const auto n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!deadline) deadline = Clock::now() + answerTimeout;
            pollfd fd{sock, POLLOUT, 0};
            if (::poll(&fd, 1, remainingMs(*deadline)) != 1) return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

int32_t HardwareInterfaceEthernet::receiveAnswerLocked(uint8_t* buffer, std::size_t& length)
{
    using namespace ModbusTcpHeader;
    // Without the socket's bound the answer time-out counts from here; with
    // it, the rest of an answer in pieces gets that long after its first piece.
    std::optional<Clock::time_point> deadline;
    if (!blockingReceive) deadline = Clock::now() + answerTimeout;
    std::size_t got = 0;
    std::size_t expected = 0; // known once the header is in
    // TCP may deliver an answer in pieces: taken from one receive, a piece
    // would pass for the whole answer (corrupted data), so the answer is
    // read up to the length its header gives. Each receive takes what has
    // arrived, so an answer that came in one piece costs one receive; only
    // one request is under way, so nothing after it is another request's.
    bool waitInSystem = blockingReceive;
    while (expected == 0 || got < expected) {
        ssize_t n = 0;
        if (waitInSystem) {
            // Bounded by the socket's receive time-out: EAGAIN when it passed.
            waitInSystem = false;
            n = ::recv(sock, buffer, kMaxAnswerBytes, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kAnswerTimeout;
        } else {
            if (!deadline) deadline = Clock::now() + answerTimeout;
            pollfd fd{sock, POLLIN, 0};
            const int ready = ::poll(&fd, 1, remainingMs(*deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return kAnswerTimeout;
            n = ::recv(sock, buffer + got, kMaxAnswerBytes - got, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kReceiveFailed;
        got += static_cast<std::size_t>(n);
        if (expected == 0 && got >= kBytes) {
            // The header's length counts the bytes that follow it.
            const std::size_t following = std::size_t{buffer[kLengthAt]} << 8 | buffer[kLengthAt + 1];
            if (kBytes + following > kMaxAnswerBytes) return kReceiveFailed;
            expected = kBytes + following;
        }
    }
    // Bytes beyond the answer's length belong to no request: dropped, and
    // more of them may follow.
    answerMayLinger = got > expected;
    length = expected;
    return 0;
}

} // namespace Nexolink

// The simulated drive's Modbus TCP front end, spoken to over a plain socket.
// These tests use a free port of 127.0.0.1 (port 0), so they need no privilege.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/TcpFrontEnd.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "DescriptorExhaustion.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qoma::sim;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kWaitMs = 5000;
constexpr int kSilenceMs = 200; // how long a test listens for an answer that must not come
using Clock = std::chrono::steady_clock;

class Client {
public:
    enum class Connect { Now, Later };

    // Socket buffers of `bufferBytes` each way (0: the system's) keep what
    // the kernel holds small, so what piles up shows at once.
    explicit Client(std::uint16_t port, Connect when = Connect::Now, int bufferBytes = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bufferBytes > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
            ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
        }
        address_.sin_family = AF_INET;
        address_.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &address_.sin_addr);
        if (when == Connect::Now)
            connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    // Starts connecting without waiting (the socket stays non-blocking).
    void startConnect()
    {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
    }
    // Waits until the connection started is made (false when it is not by then).
    bool waitConnected(Clock::time_point until)
    {
        pollfd fd{fd_, POLLOUT, 0};
        if (::poll(&fd, 1, msLeft(until)) != 1) return false;
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
        connected_ = error == 0;
        return connected_;
    }
    void send(const Bytes& bytes) const
    {
        pollfd fd{fd_, POLLOUT, 0};
        ASSERT_EQ(::poll(&fd, 1, kWaitMs), 1);
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    enum class Sent { All, Reset, Stuck };
    // Sends without reading anything: all of it, the connection reset by the
    // drive, or stuck (nothing more goes out for a while).
    Sent sendWithoutReading(const Bytes& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            pollfd fd{fd_, POLLOUT, 0};
            if (::poll(&fd, 1, kWaitMs) != 1) return Sent::Stuck;
            const auto n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n < 0) return Sent::Reset;
            done += static_cast<std::size_t>(n);
        }
        return Sent::All;
    }
    // Reads one whole answer by its header; counts the reads it took.
    Bytes answer(int* reads = nullptr, int waitMs = kWaitMs) const
    {
        Bytes bytes;
        std::size_t expected = 6;
        while (bytes.size() < expected) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, waitMs) != 1) return bytes;
            std::uint8_t buffer[300];
            const auto n = ::recv(fd_, buffer, expected - bytes.size(), 0);
            if (n < 0 && errno == EAGAIN) continue;
            if (n <= 0) return bytes;
            if (reads) ++*reads;
            bytes.insert(bytes.end(), buffer, buffer + n);
            if (bytes.size() == 6) expected = 6 + (std::size_t{bytes[4]} << 8 | bytes[5]);
        }
        return bytes;
    }
    bool closedByPeer() const
    {
        pollfd fd{fd_, POLLIN, 0};
        std::uint8_t byte;
        return ::poll(&fd, 1, kWaitMs) == 1 && ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    static int msLeft(Clock::time_point until)
    {
        return static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
    }

    int fd_ = -1;
    sockaddr_in address_{};
    bool connected_ = false;
};

// Waits, a bounded time, until the condition holds.
template <typename Condition>
bool eventually(Condition condition)
{
    const auto until = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (Clock::now() >= until) return false;
        ::poll(nullptr, 0, 1); // a pause between looks, not a wait for the result
    }
    return true;
}

Bytes readRequest(std::uint8_t transaction, std::uint8_t unit)
{
    return {0x12, transaction, 0, 0, 0, 6, unit, 0x03, 0x28, 0x02, 0x00, 0x02}; // object 40.1
}

class TcpFrontEndTest : public testing::Test {
protected:
    void start(TcpSettings settings = {}, SocketLimits limits = {})
    {
        drive_.define(40, 1, {0xCAFEF00D, 4, Access::ReadWrite});
        settings.port = 0;
        server_ = std::make_unique<TcpFrontEnd>(drive_, settings, limits);
    }
    DriveCore drive_;
    std::unique_ptr<TcpFrontEnd> server_;
};

TEST_F(TcpFrontEndTest, AnswersWithTheHeaderEchoed)
{
    start();
    Client client(server_->port());
    ASSERT_TRUE(client.connected());
    client.send(readRequest(0x34, 1));
    EXPECT_EQ(client.answer(), (Bytes{0x12, 0x34, 0, 0, 0, 7, 1, 0x03, 4, 0xCA, 0xFE, 0xF0, 0x0D}));
    client.send(readRequest(0x35, 248));
    EXPECT_EQ(client.answer().size(), 13u);
    client.send(readRequest(0x36, 9)); // another unit: silence
    EXPECT_TRUE(client.answer(nullptr, kSilenceMs).empty());
}

TEST_F(TcpFrontEndTest, RequestsInOneSegmentOrSplitOverSeveral)
{
    start();
    Client client(server_->port());
    Bytes two = readRequest(1, 1);
    const Bytes second = readRequest(2, 1);
    two.insert(two.end(), second.begin(), second.end());
    client.send(two);
    EXPECT_EQ(client.answer()[1], 1);
    EXPECT_EQ(client.answer()[1], 2);
    const Bytes request = readRequest(3, 1);
    client.send(Bytes(request.begin(), request.begin() + 4));
    client.send(Bytes(request.begin() + 4, request.end()));
    EXPECT_EQ(client.answer().size(), 13u);
}

TEST_F(TcpFrontEndTest, SplitAnswersArriveInPieces)
{
    TcpSettings settings;
    settings.splitAnswerAt = 8;
    start(settings);
    Client client(server_->port());
    client.send(readRequest(1, 1));
    int reads = 0;
    EXPECT_EQ(client.answer(&reads).size(), 13u);
    EXPECT_GE(reads, 2);
}

TEST_F(TcpFrontEndTest, FaultsApply)
{
    start();
    Client client(server_->port());
    FaultSwitches faults;
    faults.answerBytes = 9;
    drive_.setFaults(faults);
    client.send(readRequest(1, 1));
    EXPECT_EQ(client.answer(nullptr, kSilenceMs).size(), 9u);
    faults = {};
    faults.noAnswer = true;
    drive_.setFaults(faults);
    Client other(server_->port());
    other.send(readRequest(2, 1));
    EXPECT_TRUE(other.answer(nullptr, kSilenceMs).empty());
    faults = {};
    faults.exceptionCode = 4;
    drive_.setFaults(faults);
    other.send(readRequest(3, 1));
    EXPECT_EQ(other.answer(), (Bytes{0x12, 3, 0, 0, 0, 3, 1, 0x83, 4}));
}

TEST_F(TcpFrontEndTest, DropsAClientWithAnImpossibleLength)
{
    start();
    Client client(server_->port());
    client.send({0, 1, 0, 0, 0x01, 0x00, 1, 3}); // 256 bytes would follow
    EXPECT_TRUE(client.closedByPeer());
    Client next(server_->port());
    next.send(readRequest(1, 1));
    EXPECT_EQ(next.answer().size(), 13u);
}

// Unit ids that address the drive itself over TCP, and one that does not.
struct Unit {
    const char* name;
    std::uint8_t id;
    bool answered;
};

void PrintTo(const Unit& unit, std::ostream* out)
{
    *out << unit.name;
}

class TcpFrontEndUnit : public TcpFrontEndTest, public testing::WithParamInterface<Unit> {};

TEST_P(TcpFrontEndUnit, AnsweredWhenItAddressesTheDrive)
{
    start();
    Client client(server_->port());
    client.send(readRequest(7, GetParam().id));
    if (GetParam().answered)
        EXPECT_EQ(client.answer(), (Bytes{0x12, 7, 0, 0, 0, 7, GetParam().id, 0x03, 4, 0xCA, 0xFE, 0xF0, 0x0D}));
    else
        EXPECT_TRUE(client.answer(nullptr, kSilenceMs).empty());
}

INSTANTIATE_TEST_SUITE_P(Ids, TcpFrontEndUnit,
                         testing::Values(Unit{"Own", 1, true}, Unit{"Common248", 248, true}, Unit{"Zero", 0, true},
                                         Unit{"FF", 0xFF, true}, Unit{"OtherDrive", 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpFrontEndTest, AClientThatNeverReadsIsDroppedAndBlocksNoOne)
{
    start();
    // An identification request is cheap for the drive and has a 62-byte answer.
    const Bytes identification = {0, 1, 0, 0, 0, 5, 1, 0x2B, 0x0E, 0x01, 0x00};
    Bytes manyRequests;
    for (int i = 0; i < 100; ++i) manyRequests.insert(manyRequests.end(), identification.begin(), identification.end());
    Client other(server_->port());
    auto flood = std::make_unique<Client>(server_->port(), Client::Connect::Now, 4096);
    ASSERT_TRUE(flood->connected());
    Client::Sent sent = Client::Sent::All;
    // Sends until the drive resets the connection or stops reading; the
    // count only bounds the test.
    for (int i = 0; i < 100000 && sent == Client::Sent::All; ++i) sent = flood->sendWithoutReading(manyRequests);
    EXPECT_EQ(sent, Client::Sent::Reset) << "the drive drops a client whose answers pile up";

    other.send(readRequest(1, 1));
    EXPECT_EQ(other.answer().size(), 13u);

    // A drive stuck sending to the flooding client would not stop; it is
    // released by closing that client, so the test ends either way.
    auto stopping = std::async(std::launch::async, [this] { server_->stop(); });
    const bool stopped = stopping.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    EXPECT_TRUE(stopped);
    if (!stopped) flood.reset();
    stopping.wait();
}

// Out of descriptors, the drive rests between tries to accept and serves the
// clients it has; once descriptors are free, the clients waiting in the
// listen queue (more than a small queue holds) are accepted and served.
// (What is seen while no descriptor is left is checked after they are back:
// reporting a failure needs descriptors too.)
TEST_F(TcpFrontEndTest, OutOfDescriptorsConnectedClientsAreStillServed)
{
    SocketLimits limits;
    limits.acceptPause = std::chrono::hours(1); // one try only, for as long as the test runs
    start({}, limits);
    Client served(server_->port());
    served.send(readRequest(0, 1));
    ASSERT_EQ(served.answer().size(), 13u) << "accepted before the descriptors run out";
    Client waiting(server_->port(), Client::Connect::Later);
    constexpr std::uint8_t kExchanges = 20;
    std::vector<std::size_t> answerSizes;
    bool exhausted = false;
    bool triedToAccept = false;
    unsigned failures = 0;
    {
        qoma::testing::DescriptorExhaustion noneLeft;
        exhausted = noneLeft.complete();
        waiting.startConnect();
        triedToAccept = eventually([this] { return server_->acceptFailures() >= 1; });
        for (std::uint8_t i = 0; i < kExchanges; ++i) {
            served.send(readRequest(i, 1));
            answerSizes.push_back(served.answer().size());
        }
        failures = server_->acceptFailures();
    }
    ASSERT_TRUE(exhausted);
    ASSERT_TRUE(triedToAccept);
    EXPECT_EQ(answerSizes, std::vector<std::size_t>(kExchanges, 13u));
    EXPECT_EQ(failures, 1u) << "accepting rests between tries instead of spinning";
}

TEST_F(TcpFrontEndTest, OutOfDescriptorsClientsQueueAndAreServedLater)
{
    SocketLimits limits;
    limits.acceptPause = std::chrono::milliseconds(10);
    start({}, limits);
    constexpr int kClients = 40;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(std::make_unique<Client>(server_->port(), Client::Connect::Later));
    std::vector<bool> connected;
    bool exhausted = false;
    bool triedToAccept = false;
    {
        qoma::testing::DescriptorExhaustion noneLeft;
        exhausted = noneLeft.complete();
        for (auto& client : clients) client->startConnect();
        const auto until = Clock::now() + std::chrono::milliseconds(kWaitMs);
        for (auto& client : clients) connected.push_back(client->waitConnected(until));
        triedToAccept = eventually([this] { return server_->acceptFailures() >= 1; });
    }
    ASSERT_TRUE(exhausted);
    ASSERT_TRUE(triedToAccept);
    EXPECT_EQ(connected, std::vector<bool>(kClients, true)) << "a client found the listen queue full";
    for (int i = 0; i < kClients; ++i) {
        clients[i]->send(readRequest(static_cast<std::uint8_t>(i), 1));
        EXPECT_EQ(clients[i]->answer().size(), 13u) << "client " << i;
    }
}

TEST(TcpFrontEndBind, RefusedAddressThrows)
{
    DriveCore drive;
    TcpSettings settings;
    settings.address = "192.0.2.1"; // not an address of this host
    settings.port = 0;
    EXPECT_THROW(TcpFrontEnd(drive, settings), std::system_error);
    settings.address = "no address";
    EXPECT_THROW(TcpFrontEnd(drive, settings), std::invalid_argument);
}

} // namespace

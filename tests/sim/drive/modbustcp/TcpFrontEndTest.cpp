// The simulated drive's Modbus TCP front end, spoken to over a plain socket.
// These tests use a free port of 127.0.0.1 (port 0), so they need no privilege.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/TcpFrontEnd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qoma::sim;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kWaitMs = 5000;
constexpr int kSilenceMs = 200;  // how long a test listens for an answer that must not come

class Client {
public:
    explicit Client(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const Bytes& bytes) const { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // Reads one whole answer by its header; counts the reads it took.
    Bytes answer(int* reads = nullptr, int waitMs = kWaitMs) const
    {
        Bytes bytes;
        std::size_t expected = 6;
        while (bytes.size() < expected) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, waitMs) != 1)
                return bytes;
            std::uint8_t buffer[300];
            const auto n = ::recv(fd_, buffer, expected - bytes.size(), 0);
            if (n <= 0)
                return bytes;
            if (reads)
                ++*reads;
            bytes.insert(bytes.end(), buffer, buffer + n);
            if (bytes.size() == 6)
                expected = 6 + (std::size_t{bytes[4]} << 8 | bytes[5]);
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
    int fd_ = -1;
    bool connected_ = false;
};

Bytes readRequest(std::uint8_t transaction, std::uint8_t unit)
{
    return {0x12, transaction, 0, 0, 0, 6, unit, 0x03, 0x28, 0x02, 0x00, 0x02};  // object 40.1
}

class TcpFrontEndTest : public testing::Test {
protected:
    void start(TcpSettings settings = {})
    {
        drive_.define(40, 1, {0xCAFEF00D, 4, Access::ReadWrite});
        settings.port = 0;
        server_ = std::make_unique<TcpFrontEnd>(drive_, settings);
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
    client.send(readRequest(0x36, 9));  // another unit: silence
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
    client.send({0, 1, 0, 0, 0x01, 0x00, 1, 3});  // 256 bytes would follow
    EXPECT_TRUE(client.closedByPeer());
    Client next(server_->port());
    next.send(readRequest(1, 1));
    EXPECT_EQ(next.answer().size(), 13u);
}

TEST(TcpFrontEndBind, RefusedAddressThrows)
{
    DriveCore drive;
    TcpSettings settings;
    settings.address = "192.0.2.1";  // not an address of this host
    settings.port = 0;
    EXPECT_THROW(TcpFrontEnd(drive, settings), std::system_error);
    settings.address = "no address";
    EXPECT_THROW(TcpFrontEnd(drive, settings), std::invalid_argument);
}

}  // namespace

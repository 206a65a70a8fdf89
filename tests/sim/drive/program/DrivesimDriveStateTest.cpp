// qoma-drivesim's drive-state options over its Modbus TCP front end: a stop
// fault set at start shows in the status word and object 28.5 until a fault
// reset; the access write can be refused; an object's reads can be refused.
#include "DrivesimProcess.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qoma::testing::DrivesimProcess;
using Bytes = std::vector<std::uint8_t>;

constexpr int kAnswerWaitMs = 5000;

// One Modbus TCP client connection; every wait bounded.
class TcpMaster {
public:
    explicit TcpMaster(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~TcpMaster() { ::close(fd_); }
    bool connected() const { return connected_; }

    // The PDU of the answer, or empty on no answer.
    Bytes ask(const Bytes& pdu)
    {
        Bytes frame{0, ++transaction_, 0, 0, 0, static_cast<std::uint8_t>(pdu.size() + 1), 1};
        frame.insert(frame.end(), pdu.begin(), pdu.end());
        if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return {};
        Bytes answer;
        std::size_t wanted = 7;
        while (answer.size() < wanted) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kAnswerWaitMs) <= 0) return {};
            std::uint8_t buffer[256];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) return {};
            answer.insert(answer.end(), buffer, buffer + got);
            if (answer.size() >= 6) wanted = 6 + (std::size_t{answer[4]} << 8 | answer[5]);
        }
        return Bytes(answer.begin() + 7, answer.end());
    }
    // An object's 32 bits (two registers), or nothing when refused.
    std::optional<std::uint32_t> read(std::uint16_t index, std::uint16_t subindex)
    {
        const std::uint16_t reg = static_cast<std::uint16_t>(index * 256 + subindex * 2);
        const Bytes pdu = ask({3, static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg), 0, 2});
        if (pdu.size() != 6 || pdu[0] != 3) return std::nullopt;
        return std::uint32_t{pdu[2]} << 24 | std::uint32_t{pdu[3]} << 16 | std::uint32_t{pdu[4]} << 8 | pdu[5];
    }
    bool write(std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
    {
        const std::uint16_t reg = static_cast<std::uint16_t>(index * 256 + subindex * 2);
        const Bytes pdu = ask({16, static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg), 0, 2, 4,
                               static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                               static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
        return pdu.size() == 5 && pdu[0] == 16;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::uint8_t transaction_ = 0;
};

std::optional<std::uint16_t> tcpPort(DrivesimProcess& program)
{
    const auto line = program.lineStartingWith("Modbus TCP: 127.0.0.1:");
    if (!line) return std::nullopt;
    return static_cast<std::uint16_t>(std::stoi(line->substr(line->rfind(':') + 1)));
}

TEST(DrivesimDriveState, StopFaultAtStartUntilItsReset)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--tcp", "127.0.0.1", "--tcp-port", "0", "--stop-fault", "41733", "--refuse-access"},
                            ports.path());
    const auto port = tcpPort(program);
    ASSERT_TRUE(port) << program.errors();
    TcpMaster master(*port);
    ASSERT_TRUE(master.connected());
    EXPECT_EQ(master.read(28, 5), 0xA305u);
    EXPECT_EQ(master.read(28, 2).value_or(0) & 0xF, 9u);
    EXPECT_FALSE(master.write(1, 11, 1));
    EXPECT_TRUE(master.write(28, 1, 8));
    EXPECT_EQ(master.read(28, 5), 0u);
    EXPECT_EQ(master.read(28, 2).value_or(0) & 0xF, 4u);
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

// An object named by --refuse-read is refused to every read, with an
// exception, and still takes a write; its neighbours read as before.
TEST(DrivesimDriveState, ARefusedReadAnswersAnExceptionAndTheWriteIsTaken)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--tcp", "127.0.0.1", "--tcp-port", "0", "--refuse-read", "48.1"}, ports.path());
    const auto port = tcpPort(program);
    ASSERT_TRUE(port) << program.errors();
    TcpMaster master(*port);
    ASSERT_TRUE(master.connected());
    // Object 48.1: registers 0x3002 and 0x3003.
    const Bytes refused = master.ask({3, 0x30, 0x02, 0, 2});
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0], 0x83) << "an exception to the read";
    EXPECT_TRUE(master.write(48, 1, 0));
    EXPECT_FALSE(master.read(48, 1));
    EXPECT_TRUE(master.read(48, 3));
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

} // namespace

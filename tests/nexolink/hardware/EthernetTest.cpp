// The Modbus TCP transport against the simulated drive on port 502 of a
// loopback address of each test's own.
#include "ScriptedTcpPeer.h"
#include "fixtures/ProcessLoopback.h"
#include "fixtures/modbus/TcpDrive.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "hardware/ethernet/ModbusTcpHeader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace Nexolink;
using corvane::WString;

namespace {

constexpr std::chrono::milliseconds kShortTimeout{300};

// Each test's own peer address, of this process's own.
std::string own(std::uint8_t slot)
{
    return qoma::testing::ProcessLoopback(slot).text();
}

std::shared_ptr<HardwareInterfaceEthernet> transportTo(const char* address)
{
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters settings;
    settings.setString(EthernetKeys::kIpAddress, WString(address));
    transport->setParameters(settings);
    transport->setAnswerTimeout(kShortTimeout);
    return transport;
}

// Reads object 40.<subindex>; the value, or -1 when the exchange failed.
int64_t readObject(HardwareInterface& transport, uint8_t subindex)
{
    GenericParameters request, answer;
    request.setData({0, 0, 0, 0, 0, 6, 1, 3, 0x28, static_cast<uint8_t>(subindex * 2), 0, 2});
    if (transport.sendMessage(request, answer) != 1) return -1;
    const auto& a = answer.getData();
    if (a.size() != 13) return -2;
    return int64_t{a[9]} << 24 | a[10] << 16 | a[11] << 8 | a[12];
}

// The sockets of this process connected to the address on port 502. Only the
// client's side counts: the drive's accepted sockets, which its own thread
// closes in its own time, have port 502 on their local side.
std::size_t clientSocketsTo(const char* address)
{
    in_addr ip{};
    ::inet_pton(AF_INET, address, &ip);
    char remote[32];
    std::snprintf(remote, sizeof remote, "%08X:%04X", static_cast<unsigned>(ip.s_addr), 502u);

    std::set<std::string> inodes; // of the sockets connected there
    std::ifstream table("/proc/self/net/tcp");
    std::string line;
    std::getline(table, line); // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, rem, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> rem >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        if (rem == remote) inodes.insert(inode);
    }
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9))) ++count;
    }
    return count;
}

class Ethernet : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(40, 1, {111, 4, qoma::sim::Access::ReadWrite});
        drive_.define(40, 2, {222, 4, qoma::sim::Access::ReadWrite});
    }
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server_;
};

// A connection that fails opens with -1, not 0; the close gives 0 whatever happened.
TEST_F(Ethernet, RefusedConnection)
{
    auto transport = transportTo(own(1).c_str()); // nothing listens there
    EXPECT_EQ(transport->openInterface(), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kConnectFailed);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kSendFailed);
    EXPECT_EQ(transport->closeInterface(), 0);
    auto bad = transportTo("not an address");
    EXPECT_EQ(bad->openInterface(), -1);
    EXPECT_EQ(bad->getLastErrorCode(), HardwareInterfaceEthernet::kConnectFailed);
    EXPECT_EQ(bad->closeInterface(), 0);
}

TEST_F(Ethernet, AnswerArrivingInPiecesIsReassembled)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(2);
    settings.splitAnswerAt = 8; // header and part of the PDU, then the rest
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo(own(2).c_str());
    transport->setAnswerTimeout(HardwareInterfaceEthernet::kDefaultAnswerTimeout);
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), 111);
    EXPECT_EQ(readObject(*transport, 2), 222);
}

TEST_F(Ethernet, SilentDriveTimesOut)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(3);
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    auto transport = transportTo(own(3).c_str());
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
    drive_.setFaults({});
    EXPECT_EQ(readObject(*transport, 1), 111);
    EXPECT_EQ(transport->getLastErrorCode(), 0);
}

TEST_F(Ethernet, LateAnswerIsNotTakenForTheNextOne)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(4);
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    qoma::sim::FaultSwitches faults;
    faults.lateAnswer = kShortTimeout * 2;
    drive_.setFaults(faults);
    auto transport = transportTo(own(4).c_str());
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
    drive_.setFaults({});
    // The drive serves its clients one after another: once a second client
    // has its answer, the late answer to the first has been sent.
    auto barrier = transportTo(own(4).c_str());
    barrier->setAnswerTimeout(HardwareInterfaceEthernet::kDefaultAnswerTimeout);
    ASSERT_EQ(barrier->openInterface(), 1);
    ASSERT_EQ(readObject(*barrier, 2), 222);
    EXPECT_EQ(readObject(*transport, 2), 222);
}

// A time-out drops the connection for a new one at the next request; a
// close after it is the user's word: the next request finds the interface
// closed and dials nothing, though the drive would answer.
TEST_F(Ethernet, ClosedAfterATimeOutStaysClosed)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(12);
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    auto transport = transportTo(own(12).c_str());
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
    drive_.setFaults({});
    EXPECT_EQ(transport->closeInterface(), 0);
    drive_.clearAccessLog();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(readObject(*transport, 1), -1);
        EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kSendFailed);
        EXPECT_EQ(clientSocketsTo(own(12).c_str()), 0u);
    }
    EXPECT_EQ(drive_.accessCount(), 0u);
    // Opened again, it dials and reads.
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), 111);
}

TEST_F(Ethernet, DriveClosingTheConnectionFailsWithoutSignal)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(5);
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo(own(5).c_str());
    ASSERT_EQ(transport->openInterface(), 1);
    ASSERT_EQ(readObject(*transport, 1), 111);
    server_.reset(); // closes every connection
    // The first send may still go out; the answer never comes. The next send
    // meets the closed connection: an error code, no SIGPIPE.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readObject(*transport, 1), -1);
        const auto code = transport->getLastErrorCode();
        EXPECT_TRUE(code == HardwareInterfaceEthernet::kReceiveFailed || code == HardwareInterfaceEthernet::kSendFailed)
            << code;
    }
}

TEST_F(Ethernet, ReopenAndCloseReleaseTheSocket)
{
    qoma::sim::TcpSettings settings;
    settings.address = own(6);
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo(own(6).c_str());
    EXPECT_EQ(clientSocketsTo(own(6).c_str()), 0u);
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(clientSocketsTo(own(6).c_str()), 1u);
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(clientSocketsTo(own(6).c_str()), 1u); // the first socket was closed before reopening
    EXPECT_EQ(readObject(*transport, 2), 222);
    EXPECT_EQ(transport->closeInterface(), 0);
    EXPECT_EQ(clientSocketsTo(own(6).c_str()), 0u);
}

// The length field of an answer's header sets how much more is read into
// the answer buffer: one that would not fit is refused on the header alone.
struct HeaderLength {
    const char* name;
    std::uint8_t slot;     // of the peer's address, one per row
    std::size_t length;    // the header's length field
    std::size_t bodyBytes; // what the peer sends after the header
    int32_t code;          // 0: the whole answer arrives
};

void PrintTo(const HeaderLength& row, std::ostream* out)
{
    *out << row.name;
}

class EthernetHeaderLength : public testing::TestWithParam<HeaderLength> {};

TEST_P(EthernetHeaderLength, BoundsWhatIsRead)
{
    const auto& row = GetParam();
    std::vector<uint8_t> answer{0, 0, 0, 0, static_cast<uint8_t>(row.length >> 8), static_cast<uint8_t>(row.length)};
    answer.resize(answer.size() + row.bodyBytes, 0x5A);
    const std::string address = own(row.slot);
    transporttest::ScriptedTcpPeer peer(address.c_str(), answer);
    if (!peer.listening()) GTEST_SKIP() << qoma::testing::kNoPort502;
    auto transport = transportTo(address.c_str());
    ASSERT_EQ(transport->openInterface(), 1);
    GenericParameters request, received;
    request.setData({0, 0, 0, 0, 0, 6, 1, 3, 0x28, 2, 0, 2});
    const int32_t result = transport->sendMessage(request, received);
    EXPECT_EQ(result, row.code == 0 ? 1 : 0);
    EXPECT_EQ(transport->getLastErrorCode(), row.code);
    EXPECT_EQ(received.getData().size(), row.code == 0 ? ModbusTcpHeader::kBytes + row.length : 0u);
    transport->closeInterface();
    peer.finish();
    EXPECT_TRUE(peer.answered());
}

constexpr std::size_t kRoomAfterHeader = HardwareInterfaceEthernet::kMaxAnswerBytes - ModbusTcpHeader::kBytes;

// Refused answers get no body: a transport that read before it refused
// would wait for one and time out instead.
INSTANTIATE_TEST_SUITE_P(Answers, EthernetHeaderLength,
                         testing::Values(HeaderLength{"FillsTheBuffer", 7, kRoomAfterHeader,
                                                      kRoomAfterHeader, 0},
                                         HeaderLength{"BytesBeyondItsLengthAreNotHandedUp", 11, 6, 10, 0},
                                         HeaderLength{"OneByteBeyondTheBuffer", 8, kRoomAfterHeader + 1, 0,
                                                      HardwareInterfaceEthernet::kReceiveFailed},
                                         HeaderLength{"OneByteBeyondWithItsBody", 9, kRoomAfterHeader + 1,
                                                      kRoomAfterHeader + 1, HardwareInterfaceEthernet::kReceiveFailed},
                                         HeaderLength{"LargestLengthField", 10, 0xFFFF, 0,
                                                      HardwareInterfaceEthernet::kReceiveFailed}),
                         [](const testing::TestParamInfo<HeaderLength>& row) { return std::string(row.param.name); });

TEST(EthernetListing, OneEntryPerListing)
{
    HardwareInterfaceEthernet prototype;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::shared_ptr<HardwareInterface>> list;
        prototype.getAvailableInterfaces(list);
        ASSERT_EQ(list.size(), 1u); // loopback has an IPv4 address everywhere
        EXPECT_EQ(list[0]->getName().toUtf8(), "Ethernet");
        EXPECT_EQ(list[0]->getUniqueId(), 0);
    }
}

} // namespace

// The Modbus TCP transport against the simulated drive on port 502 of a
// loopback address of each test's own.
#include "fixtures/modbus/TcpDrive.h"
#include "hardware/HardwareInterfaceEthernet.h"

#include <gtest/gtest.h>

#include <dirent.h>

using namespace Nexolink;
using corvane::WString;

namespace {

constexpr std::chrono::milliseconds kShortTimeout{300};

std::shared_ptr<HardwareInterfaceEthernet> transportTo(const char* address)
{
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters settings;
    settings.setString(0, WString(address));
    transport->setParameters(settings);
    transport->setAnswerTimeout(kShortTimeout);
    return transport;
}

// Reads object 40.<subindex>; the value, or -1 when the exchange failed.
int64_t readObject(HardwareInterface& transport, uint8_t subindex)
{
    GenericParameters request, answer;
    request.setData({0, 0, 0, 0, 0, 6, 1, 3, 0x28, static_cast<uint8_t>(subindex * 2), 0, 2});
    if (transport.sendMessage(request, answer) != 1)
        return -1;
    const auto& a = answer.getData();
    if (a.size() != 13)
        return -2;
    return int64_t{a[9]} << 24 | a[10] << 16 | a[11] << 8 | a[12];
}

std::size_t openDescriptors()
{
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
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

TEST_F(Ethernet, RefusedConnection)
{
    auto transport = transportTo("127.0.51.1");  // nothing listens there
    EXPECT_EQ(transport->openInterface(), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kConnectFailed);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kSendFailed);
    EXPECT_EQ(transport->closeInterface(), 0);
    auto bad = transportTo("not an address");
    EXPECT_EQ(bad->openInterface(), -1);
}

TEST_F(Ethernet, AnswerArrivingInPiecesIsReassembled)
{
    qoma::sim::TcpSettings settings;
    settings.address = "127.0.51.2";
    settings.splitAnswerAt = 8;  // header and part of the PDU, then the rest
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo("127.0.51.2");
    transport->setAnswerTimeout(HardwareInterfaceEthernet::kDefaultAnswerTimeout);
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), 111);
    EXPECT_EQ(readObject(*transport, 2), 222);
}

TEST_F(Ethernet, SilentDriveTimesOut)
{
    qoma::sim::TcpSettings settings;
    settings.address = "127.0.51.3";
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    qoma::sim::FaultSwitches faults;
    faults.noAnswer = true;
    drive_.setFaults(faults);
    auto transport = transportTo("127.0.51.3");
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
    settings.address = "127.0.51.4";
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    qoma::sim::FaultSwitches faults;
    faults.lateAnswer = kShortTimeout * 2;
    drive_.setFaults(faults);
    auto transport = transportTo("127.0.51.4");
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(readObject(*transport, 1), -1);
    EXPECT_EQ(transport->getLastErrorCode(), HardwareInterfaceEthernet::kAnswerTimeout);
    drive_.setFaults({});
    // The drive serves its clients one after another: once a second client
    // has its answer, the late answer to the first has been sent.
    auto barrier = transportTo("127.0.51.4");
    barrier->setAnswerTimeout(HardwareInterfaceEthernet::kDefaultAnswerTimeout);
    ASSERT_EQ(barrier->openInterface(), 1);
    ASSERT_EQ(readObject(*barrier, 2), 222);
    EXPECT_EQ(readObject(*transport, 2), 222);
}

TEST_F(Ethernet, DriveClosingTheConnectionFailsWithoutSignal)
{
    qoma::sim::TcpSettings settings;
    settings.address = "127.0.51.5";
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo("127.0.51.5");
    ASSERT_EQ(transport->openInterface(), 1);
    ASSERT_EQ(readObject(*transport, 1), 111);
    server_.reset();  // closes every connection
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
    settings.address = "127.0.51.6";
    QOMA_START_TCP_DRIVE_OR_SKIP(server_, drive_, settings);
    auto transport = transportTo("127.0.51.6");
    const auto before = openDescriptors();
    ASSERT_EQ(transport->openInterface(), 1);
    const auto opened = openDescriptors();
    ASSERT_EQ(transport->openInterface(), 1);
    EXPECT_EQ(openDescriptors(), opened);
    EXPECT_EQ(readObject(*transport, 2), 222);
    EXPECT_EQ(transport->closeInterface(), 0);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(EthernetListing, OneEntryPerListing)
{
    HardwareInterfaceEthernet prototype;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::shared_ptr<HardwareInterface>> list;
        prototype.getAvailableInterfaces(list);
        ASSERT_EQ(list.size(), 1u);  // loopback has an IPv4 address everywhere
        EXPECT_EQ(list[0]->getName().toUtf8(), "Ethernet");
        EXPECT_EQ(list[0]->getUniqueId(), 0);
    }
}

}  // namespace

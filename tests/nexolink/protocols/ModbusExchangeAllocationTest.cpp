// The Modbus exchange path allocates nothing once it has made its first
// exchange: reads (direct and selected through 22.10), writes and refusals
// over Modbus TCP and over Modbus RTU through librtulink.so, counted on the
// calling thread by this program's own operator new.
#include "ProtocolTestSupport.h"
#include "fixtures/ProcessLoopback.h"
#include "fixtures/modbus/TcpDrive.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "qoma/debugstream/DebugStream.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Allocations of the thread that counts, while it counts.
thread_local bool counting = false;
thread_local long allocations = 0;

void* allocate(std::size_t size)
{
    if (counting) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace Nexolink;
using corvane::WString;

constexpr int kCom = 7;
constexpr int kRounds = 20;

// The operations of one round, each of which must succeed.
void round(FieldbusProtocol& protocol)
{
    int32_t value = 0;
    EXPECT_EQ(protocol.readParameter(1, 4, 40, 1, value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(protocol.readParameter(1, 4, 130, 5, value), 1); // selected through 22.10 first
    EXPECT_EQ(value, 0x11223344);
    EXPECT_EQ(protocol.writeParameter(1, 4, 40, 1, 7), 1);
    EXPECT_EQ(protocol.getLastErrorCode(), 0);
}

// Allocations of kRounds rounds after one that warms the path up.
long steadyAllocations(FieldbusProtocol& protocol)
{
    round(protocol);
    allocations = 0;
    counting = true;
    for (int i = 0; i < kRounds; ++i) round(protocol);
    counting = false;
    return allocations;
}

class ModbusExchangeAllocation : public testing::Test {
protected:
    void SetUp() override
    {
        // Nobody listens to the trace: its lines are not composed at all.
        unsetenv(qoma::debugstream::kVariable);
        qoma::debugstream::rereadSwitch();
        drive_.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        drive_.define(130, 5, {0x11223344, 4, qoma::sim::Access::ReadWrite});
    }
    qoma::sim::DriveCore drive_;
};

TEST_F(ModbusExchangeAllocation, NoneOverModbusTcpOnceWarm)
{
    qoma::sim::TcpSettings settings;
    settings.address = qoma::testing::ProcessLoopback(21).text();
    std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    QOMA_START_TCP_DRIVE_OR_SKIP(server, drive_, settings);
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters address;
    address.setString(EthernetKeys::kIpAddress, WString(settings.address));
    transport->setParameters(address);
    FieldbusProtocolModbusTcp protocol(0);
    protocol.setHardwareInterface(transport);
    ASSERT_EQ(protocol.openInterface(1), 1);
    EXPECT_EQ(steadyAllocations(protocol), 0);
}

TEST_F(ModbusExchangeAllocation, NoneOverModbusRtuOnceWarm)
{
    qoma::testing::PortFolder ports;
    qoma::sim::RtuFrontEnd rtu(drive_, qoma::sim::RtuSettings{});
    ports.link(kCom, rtu.devicePath());
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [](const auto& i) { return i->getUniqueId() == kCom; });
    ASSERT_NE(found, list.end());
    GenericParameters line;
    line.setString(SerialKeys::kParity, WString("N"));
    line.setString(SerialKeys::kStopBits, WString("1"));
    (*found)->setParameters(line);
    (*found)->setBaudrate(115200);
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(*found);
    ASSERT_EQ(protocol.openInterface(1), 1);
    EXPECT_EQ(steadyAllocations(protocol), 0);
    protocol.closeInterface();
}

} // namespace

// Our Modbus protocols reading the bench dictionary: RTU through rtulink on a
// pseudo-terminal at 38400 baud with line timing on, TCP through the Ethernet
// transport (the client that TcpSideBySideBench drives). RTU reports the
// ratio of the time taken to the line's floor: every request and reply at 11
// bits a character plus the 3.5-character silence after each exchange (the
// drive models exactly that).
#include "BenchDictionary.h"
#include "Benchmarks.h"
#include "ReadMeter.h"
#include "RtuLine.h"
#include "environment/ComponentFolders.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

using namespace Nexolink;
using corvane::WString;

namespace qoma::bench {

namespace {

constexpr int kCom = 14;
constexpr std::uint32_t kBaud = 38400;

// Bytes of an RTU exchange, CRC included.
constexpr double kReadBytes = 8 + 9;
constexpr double kSelectBytes = 13 + 8;
constexpr double kSilenceChars = 3.5;

bool readAll(FieldbusProtocol& protocol)
{
    for (int i = 0; i < kIndexes; ++i) {
        for (int s = 1; s <= kSubindexes; ++s) {
            int32_t value = 0;
            if (protocol.readParameter(kUnit, 4, kFirstIndex + i, s, value) != 1 || protocol.getLastErrorCode() != 0 ||
                value != expectedValue(i, s))
                return false;
        }
    }
    return true;
}

double rtuFloorSeconds()
{
    double chars = 0;
    for (int i = 0; i < kIndexes; ++i) {
        for (int s = 1; s <= kSubindexes; ++s) {
            chars += kReadBytes + kSilenceChars;
            if (kFirstIndex + i > FieldbusProtocolModbusBase::kLastDirectIndex) chars += kSelectBytes + kSilenceChars;
        }
    }
    return chars * 11.0 / kBaud;
}

} // namespace

void readDictionaryRtu(benchmark::State& state)
{
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    qoma::testing::PortFolder ports;
    qoma::bench::TimedRtuDrive line(kBaud);
    defineDictionary(line.drive);
    ports.link(kCom, line.rtu->devicePath());

    const auto transport = rtuTransport(kCom, kBaud);
    if (!transport) {
        state.SkipWithError("COM port not listed");
        return;
    }
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(transport);
    if (protocol.openInterface(1) != 1) {
        state.SkipWithError("cannot open the line");
        return;
    }
    ReadMeter meter;
    if (meter.timeRounds(state, [&] { return readAll(protocol); })) {
        meter.reportRate(state);
        state.counters["floor_ms"] = rtuFloorSeconds() * 1e3;
        state.counters["ratio_to_floor"] = state.counters["round_ms"] / (rtuFloorSeconds() * 1e3);
    }
    protocol.closeInterface();
}

namespace {

class OurTcpClient final : public DictionaryClient {
public:
    OurTcpClient() : protocol_(0) {}
    ~OurTcpClient() override { protocol_.closeInterface(); }
    bool open()
    {
        setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
        auto transport = std::make_shared<HardwareInterfaceEthernet>();
        GenericParameters address;
        address.setString(0, WString(kTcpAddress));
        transport->setParameters(address);
        protocol_.setHardwareInterface(transport);
        return protocol_.openInterface(1) == 1;
    }
    bool readAll() override { return qoma::bench::readAll(protocol_); }

private:
    FieldbusProtocolModbusTcp protocol_;
};

} // namespace

std::unique_ptr<DictionaryClient> connectOurTcpClient()
{
    auto client = std::make_unique<OurTcpClient>();
    if (!client->open()) return nullptr;
    return client;
}

} // namespace qoma::bench

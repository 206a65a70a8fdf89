// Reads every object of a 300-object dictionary from the simulated drive
// through the Modbus protocols: over Modbus RTU (rtulink on a pseudo-terminal,
// 38400 baud, line timing on) and over Modbus TCP on loopback port 502.
// RTU reports the ratio of the time taken to the line's floor: every request
// and reply at 11 bits a character plus the 3.5-character silence after each
// exchange (the drive models exactly that).
#include "environment/ComponentFolders.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/HardwareInterfaceEthernet.h"
#include "hardware/HardwareInterfaceModbusRs485Dll.h"
#include "protocols/FieldbusProtocolModbusRtu.h"
#include "protocols/FieldbusProtocolModbusTcp.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace Nexolink;
using corvane::WString;

namespace {

constexpr int kCom = 14;
constexpr std::uint32_t kBaud = 38400;
constexpr const char* kTcpAddress = "127.0.53.1";
// Indexes 40 to 139, subindexes 1 to 3: the last 33 lie above 128 and are
// selected through 22.10 first.
constexpr int kFirstIndex = 40;
constexpr int kIndexes = 100;
constexpr int kSubindexes = 3;

// Bytes of an RTU exchange, CRC included.
constexpr double kReadBytes = 8 + 9;
constexpr double kSelectBytes = 13 + 8;
constexpr double kSilenceChars = 3.5;

void defineDictionary(qoma::sim::DriveCore& drive)
{
    for (int i = 0; i < kIndexes; ++i)
        for (int s = 1; s <= kSubindexes; ++s)
            drive.define(static_cast<std::uint16_t>(kFirstIndex + i), static_cast<std::uint16_t>(s),
                         {static_cast<std::uint32_t>(i * 16 + s), 4, qoma::sim::Access::ReadWrite});
}

bool readAll(FieldbusProtocol& protocol)
{
    for (int i = 0; i < kIndexes; ++i) {
        for (int s = 1; s <= kSubindexes; ++s) {
            int32_t value = 0;
            if (protocol.readParameter(1, 4, kFirstIndex + i, s, value) != 1 || protocol.getLastErrorCode() != 0 ||
                value != i * 16 + s)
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
            if (kFirstIndex + i > 128)
                chars += kSelectBytes + kSilenceChars;
        }
    }
    return chars * 11.0 / kBaud;
}

void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double perRound = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["objects"] = kIndexes * kSubindexes;
    state.counters["round_ms"] = perRound * 1e3;
    state.counters["reads_per_s"] = kIndexes * kSubindexes / perRound;
}

void BM_ReadDictionaryRtu(benchmark::State& state)
{
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    qoma::testing::PortFolder ports;
    qoma::sim::DriveCore drive;
    defineDictionary(drive);
    qoma::sim::RtuSettings settings;
    settings.baud = kBaud;
    settings.lineTiming = true;
    qoma::sim::RtuFrontEnd rtu(drive, settings);
    ports.link(kCom, rtu.devicePath());

    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [](const auto& i) { return i->getUniqueId() == kCom; });
    if (found == list.end()) {
        state.SkipWithError("COM port not listed");
        return;
    }
    GenericParameters line;
    line.setString(0, WString("N"));
    line.setString(2, WString("1"));
    (*found)->setParameters(line);
    (*found)->setBaudrate(kBaud);
    FieldbusProtocolModbusRtu protocol(0);
    protocol.setHardwareInterface(*found);
    if (protocol.openInterface(1) != 1) {
        state.SkipWithError("cannot open the line");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!readAll(protocol)) {
            state.SkipWithError("a read failed");
            break;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    report(state, elapsed);
    const double perRound = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = rtuFloorSeconds() * 1e3;
    state.counters["ratio_to_floor"] = perRound / rtuFloorSeconds();
    protocol.closeInterface();
}

void BM_ReadDictionaryTcp(benchmark::State& state)
{
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    qoma::sim::DriveCore drive;
    defineDictionary(drive);
    qoma::sim::TcpSettings settings;
    settings.address = kTcpAddress;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    try {
        server = std::make_unique<qoma::sim::TcpFrontEnd>(drive, settings);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot serve port 502: ") + e.what()).c_str());
        return;
    }
    auto transport = std::make_shared<HardwareInterfaceEthernet>();
    GenericParameters address;
    address.setString(0, WString(kTcpAddress));
    transport->setParameters(address);
    FieldbusProtocolModbusTcp protocol(0);
    protocol.setHardwareInterface(transport);
    if (protocol.openInterface(1) != 1) {
        state.SkipWithError("cannot connect");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!readAll(protocol)) {
            state.SkipWithError("a read failed");
            break;
        }
    }
    report(state, std::chrono::steady_clock::now() - start);
    protocol.closeInterface();
}

} // namespace

BENCHMARK(BM_ReadDictionaryRtu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadDictionaryTcp)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

BENCHMARK_MAIN();

// Read of one object (function 3, two registers) from the simulated drive with
// line timing on, through rtulink and through libmodbus as master. Reports
// transactions per second, the ratio of the time per transaction to the line's
// floor, and CPU time per transaction (the "CPU" column).
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "rtulink/rtulink.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr std::uint16_t kCom = 11;
constexpr std::uint16_t kRegister = 1 * 256 + 1 * 2; // object 1.1
constexpr double kRequestBytes = 8;
constexpr double kReplyBytes = 9;

// Request and reply at 11 bits a character, plus the 3.5-character silence
// that must separate frames.
double floorSeconds(double baud)
{
    return (kRequestBytes + kReplyBytes + 3.5) * 11.0 / baud;
}

struct SimulatedLine {
    explicit SimulatedLine(std::uint32_t baud)
    {
        qoma::sim::RtuSettings settings;
        settings.baud = baud;
        settings.lineTiming = true;
        rtu = std::make_unique<qoma::sim::RtuFrontEnd>(drive, settings);
        ports.link(kCom, rtu->devicePath());
    }
    qoma::testing::PortFolder ports;
    qoma::sim::DriveCore drive;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu;
};

void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed, double baud)
{
    const double perTransaction =
        std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["floor_us"] = floorSeconds(baud) * 1e6;
    state.counters["ratio_to_floor"] = perTransaction / floorSeconds(baud);
}

void BM_RtulinkRead(benchmark::State& state)
{
    const auto baud = static_cast<std::uint32_t>(state.range(0));
    SimulatedLine line(baud);
    if (mbOpen(kCom, baud, 0)) {
        state.SkipWithError("mbOpen failed");
        return;
    }
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (mbReadObj(1, kRegister, 2, &word, &diagnostic)) {
            state.SkipWithError("mbReadObj failed");
            break;
        }
        benchmark::DoNotOptimize(word);
    }
    report(state, std::chrono::steady_clock::now() - start, baud);
    mbClose();
}

void BM_LibmodbusRead(benchmark::State& state)
{
    const auto baud = static_cast<int>(state.range(0));
    SimulatedLine line(static_cast<std::uint32_t>(baud));
    modbus_t* ctx = modbus_new_rtu(line.rtu->devicePath().c_str(), baud, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        state.SkipWithError("libmodbus set-up failed");
        if (ctx) modbus_free(ctx);
        return;
    }
    std::uint16_t registers[2] = {};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (modbus_read_registers(ctx, kRegister, 2, registers) != 2) {
            state.SkipWithError("modbus_read_registers failed");
            break;
        }
        benchmark::DoNotOptimize(registers);
    }
    report(state, std::chrono::steady_clock::now() - start, baud);
    modbus_close(ctx);
    modbus_free(ctx);
}

} // namespace

BENCHMARK(BM_RtulinkRead)
    ->Arg(19200)
    ->Arg(38400)
    ->Arg(115200)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_LibmodbusRead)
    ->Arg(19200)
    ->Arg(38400)
    ->Arg(115200)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();

BENCHMARK_MAIN();

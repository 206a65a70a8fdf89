// Read of one object (function 3, two registers) from the simulated drive with
// line timing on, through rtulink and through libmodbus as master, side by
// side: each on a line of its own at the same baud rate, in alternating
// batches of about half a second. Per batch: the time per transaction over the
// line's floor (ratio), the calling thread's CPU time per transaction (cpu_us),
// and rtulink's time and CPU over libmodbus's of the neighbouring batch
// (time_ratio, cpu_ratio).
#include "RtuLine.h"
#include "SideBySide.h"
#include "fixtures/rtu/PortFolder.h"
#include "rtulink/rtulink.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using qoma::bench::SideBySide;

constexpr std::uint16_t kCom = 11;
constexpr std::uint16_t kRegister = 1 * 256 + 1 * 2; // object 1.1
constexpr double kRequestBytes = 8;
constexpr double kReplyBytes = 9;
constexpr int kRounds = 11;
constexpr std::chrono::milliseconds kBatchTime{500};

// Request and reply at 11 bits a character, plus the 3.5-character silence
// that must separate frames.
double floorSeconds(double baud)
{
    return (kRequestBytes + kReplyBytes + 3.5) * 11.0 / baud;
}

struct Batch {
    double ratioToFloor = 0;
    double cpuMicroseconds = 0; // per transaction
};

// Runs n transactions; nothing when one failed.
std::optional<Batch> runBatch(int n, double baud, const std::function<bool()>& transaction)
{
    const auto cpuBefore = qoma::bench::threadCpu();
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        if (!transaction()) return std::nullopt;
    const std::chrono::duration<double> wall = Clock::now() - start;
    const auto cpu = qoma::bench::threadCpu() - cpuBefore;
    return Batch{wall.count() / n / floorSeconds(baud), cpu.count() / n * 1e6};
}

void BM_RtulinkBesideLibmodbus(benchmark::State& state)
{
    const auto baud = static_cast<std::uint32_t>(state.range(0));
    qoma::testing::PortFolder ports;
    qoma::bench::TimedRtuDrive ours(baud), theirs(baud);
    ports.link(kCom, ours.rtu->devicePath());
    if (mbOpen(kCom, baud, 0)) return state.SkipWithError("mbOpen failed");
    modbus_t* ctx = modbus_new_rtu(theirs.rtu->devicePath().c_str(), static_cast<int>(baud), 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx) modbus_free(ctx);
        mbClose();
        return state.SkipWithError("libmodbus set-up failed");
    }
    std::uint32_t word = 0;
    std::uint16_t diagnostic = 0;
    const std::function<bool()> rtulinkRead = [&] { return mbReadObj(1, kRegister, 2, &word, &diagnostic) == nullptr; };
    std::uint16_t registers[2] = {};
    const std::function<bool()> libmodbusRead = [&] {
        return modbus_read_registers(ctx, kRegister, 2, registers) == 2;
    };
    const int n =
        std::max(20, static_cast<int>(std::chrono::duration<double>(kBatchTime).count() / floorSeconds(baud)));
    SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Who goes first changes every round.
            const bool rtulinkFirst = round % 2 == 0;
            std::optional<Batch> a = runBatch(n, baud, rtulinkFirst ? rtulinkRead : libmodbusRead);
            std::optional<Batch> b = runBatch(n, baud, rtulinkFirst ? libmodbusRead : rtulinkRead);
            if (!a || !b) {
                state.SkipWithError("a read failed");
                break;
            }
            const Batch& rtulink = rtulinkFirst ? *a : *b;
            const Batch& libmodbus = rtulinkFirst ? *b : *a;
            figures.add("rtulink_ratio", rtulink.ratioToFloor);
            figures.add("libmodbus_ratio", libmodbus.ratioToFloor);
            figures.add("rtulink_cpu_us", rtulink.cpuMicroseconds);
            figures.add("libmodbus_cpu_us", libmodbus.cpuMicroseconds);
            figures.add("time_ratio", rtulink.ratioToFloor / libmodbus.ratioToFloor);
            figures.add("cpu_ratio", rtulink.cpuMicroseconds / libmodbus.cpuMicroseconds);
        }
    }
    state.counters["floor_us"] = floorSeconds(baud) * 1e6;
    state.counters["per_batch"] = n;
    figures.report(state, std::to_string(baud) + " baud");
    modbus_close(ctx);
    modbus_free(ctx);
    mbClose();
}

} // namespace

BENCHMARK(BM_RtulinkBesideLibmodbus)
    ->Arg(19200)
    ->Arg(38400)
    ->Arg(115200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

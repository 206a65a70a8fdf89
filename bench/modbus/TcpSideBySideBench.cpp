// Our Modbus TCP client and libmodbus reading the bench dictionary from the
// same drive (a process of its own), in alternating batches of about 0.4 s,
// each client on a connection of its own. Per batch: reads per second, and
// this process's CPU per object read, user and system apart (getrusage; the
// only work the process does in a batch is that client's). The ratios are
// ours over libmodbus's of the neighbouring batch. getrusage splits user and
// system time by sampling at the clock tick, which makes a single batch's
// split rough: the user figures are also given over all batches together
// (user_ratio_all).
#include "BenchDictionary.h"
#include "Benchmarks.h"
#include "SideBySide.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace qoma::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;
constexpr std::chrono::milliseconds kBatchTime{1000};

struct Batch {
    double readsPerSecond = 0;
    double userMicroseconds = 0; // per object read
    double systemMicroseconds = 0;
    double cpuMicroseconds() const { return userMicroseconds + systemMicroseconds; }
};

std::optional<Batch> runBatch(DictionaryClient& client, int dictionaryReads)
{
    const auto cpuBefore = processCpuSplit();
    const auto start = Clock::now();
    for (int i = 0; i < dictionaryReads; ++i)
        if (!client.readAll()) return std::nullopt;
    const std::chrono::duration<double> wall = Clock::now() - start;
    const auto cpuAfter = processCpuSplit();
    const double reads = static_cast<double>(dictionaryReads) * kObjects;
    return Batch{reads / wall.count(), (cpuAfter.user - cpuBefore.user).count() / reads * 1e6,
                 (cpuAfter.system - cpuBefore.system).count() / reads * 1e6};
}

} // namespace

void readDictionaryTcpBesideLibmodbus(benchmark::State& state, const qoma::testing::PeerProcess* drive)
{
    if (!drive->ready()) return state.SkipWithError(("no drive: " + drive->output()).c_str());
    auto ours = connectOurTcpClient();
    auto theirs = connectLibmodbusClient();
    if (!ours || !theirs) return state.SkipWithError("a client cannot connect");
    // The batch size from a first round of each, which also warms both up.
    const auto probeStart = Clock::now();
    if (!ours->readAll() || !theirs->readAll()) return state.SkipWithError("a read failed");
    const std::chrono::duration<double> probe = (Clock::now() - probeStart) / 2;
    const int perBatch = std::max(1, static_cast<int>(std::chrono::duration<double>(kBatchTime) / probe));
    SideBySide figures;
    double oursUser = 0, theirsUser = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const bool oursFirst = round % 2 == 0;
            auto a = runBatch(oursFirst ? *ours : *theirs, perBatch);
            auto b = runBatch(oursFirst ? *theirs : *ours, perBatch);
            if (!a || !b) return state.SkipWithError("a read failed");
            const Batch& our = oursFirst ? *a : *b;
            const Batch& their = oursFirst ? *b : *a;
            figures.add("ours_reads_per_s", our.readsPerSecond);
            figures.add("libmodbus_reads_per_s", their.readsPerSecond);
            figures.add("throughput_ratio", our.readsPerSecond / their.readsPerSecond);
            figures.add("ours_cpu_us", our.cpuMicroseconds());
            figures.add("libmodbus_cpu_us", their.cpuMicroseconds());
            figures.add("cpu_ratio", our.cpuMicroseconds() / their.cpuMicroseconds());
            figures.add("ours_user_us", our.userMicroseconds);
            figures.add("libmodbus_user_us", their.userMicroseconds);
            figures.add("user_ratio", our.userMicroseconds / their.userMicroseconds);
            oursUser += our.userMicroseconds;
            theirsUser += their.userMicroseconds;
        }
    }
    state.counters["dictionary_reads_per_batch"] = perBatch;
    state.counters["user_ratio_all"] = oursUser / theirsUser;
    std::printf("Modbus TCP: user_ratio_all %.4g (user time of all batches, ours over libmodbus's)\n",
                oursUser / theirsUser);
    figures.report(state, "Modbus TCP");
}

} // namespace qoma::bench

#pragma once
// The benchmarks of this program; main registers them in the order they are
// to be reported, the two Modbus TCP clients side by side.

#include "fixtures/modbus/PeerProcess.h"

#include <benchmark/benchmark.h>

namespace qoma::bench {

// Our Modbus RTU protocol over rtulink, drive in this process with line timing.
void readDictionaryRtu(benchmark::State& state);
// Our Modbus TCP protocol over the Ethernet transport, drive in its own process.
void readDictionaryTcp(benchmark::State& state, const qoma::testing::PeerProcess* drive);
// libmodbus doing the same requests against the same drive.
void readDictionaryLibmodbus(benchmark::State& state, const qoma::testing::PeerProcess* drive);

} // namespace qoma::bench

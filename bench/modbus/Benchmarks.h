#pragma once
// The benchmarks of this program and the clients they drive; main registers
// the benchmarks in the order they are to be reported.

#include "fixtures/modbus/PeerProcess.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace qoma::bench {

// Our Modbus RTU protocol over rtulink, drive in this process with line timing.
void readDictionaryRtu(benchmark::State& state);
// Our Modbus TCP protocol and libmodbus against the same drive in its own
// process, in alternating batches.
void readDictionaryTcpBesideLibmodbus(benchmark::State& state, const qoma::testing::PeerProcess* drive);
// Our Modbus TCP protocol over a transport that answers from memory.
void readOverMemory(benchmark::State& state);

// A client that reads the whole bench dictionary, checking every value.
class DictionaryClient {
public:
    virtual ~DictionaryClient() = default;
    virtual bool readAll() = 0;
};

// Our Modbus TCP protocol over the Ethernet transport; null when it cannot connect.
std::unique_ptr<DictionaryClient> connectOurTcpClient();
// libmodbus sending exactly the requests our protocol sends; null when it cannot connect.
std::unique_ptr<DictionaryClient> connectLibmodbusClient();

} // namespace qoma::bench

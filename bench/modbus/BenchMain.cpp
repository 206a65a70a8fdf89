// Reads every object of a 300-object dictionary from the simulated drive:
// over Modbus RTU (rtulink on a pseudo-terminal), and over Modbus TCP on
// loopback port 502 through our client and through libmodbus side by side.
// The drive of the TCP runs serves both clients from a process of its own, so
// the CPU figures (getrusage of this process, per object read) count the
// client side only; the kernel's loopback work falls to both clients alike.
#include "Benchmarks.h"
#include "DriveProcess.h"

#include <cstring>

int main(int argc, char** argv)
{
    using namespace qoma::bench;
    if (argc == 2 && std::strcmp(argv[1], kServeDriveOption) == 0) return serveDrive();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto drive = startDriveProcess();
    benchmark::RegisterBenchmark("BM_ReadDictionaryRtu", readDictionaryRtu)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReadDictionaryTcpBesideLibmodbus", readDictionaryTcpBesideLibmodbus, drive.get())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReadOverMemory", readOverMemory);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

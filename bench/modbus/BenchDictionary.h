#pragma once
// The dictionary every Modbus client of these benchmarks reads: indexes 40 to
// 139, subindexes 1 to 3; the last 33 objects lie above index 128 and are
// selected through 22.10 before each read.

#include "qoma/sim/DriveCore.h"

#include <cstdint>

namespace qoma::bench {

constexpr int kFirstIndex = 40;
constexpr int kIndexes = 100;
constexpr int kSubindexes = 3;
constexpr int kObjects = kIndexes * kSubindexes;

// Every client connects here; port 502 is the transport's fixed port.
constexpr const char* kTcpAddress = "127.0.53.1";
constexpr std::uint8_t kUnit = 1;

// The value the drive holds for object (kFirstIndex + i).s.
constexpr std::int32_t expectedValue(int i, int s)
{
    return i * 16 + s;
}

void defineDictionary(qoma::sim::DriveCore& drive);

} // namespace qoma::bench

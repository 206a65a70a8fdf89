/*
 * Fills a simulated drive with the benchmark dictionary, each object holding its expectedValue.
 */
#include "BenchDictionary.h"

namespace qoma::bench {

void defineDictionary(qoma::sim::DriveCore& drive)
{
    // i is an offset from kFirstIndex, s the subindex itself: the last object, 139.3, holds 99 *
    // 16 + 3 = 1587.
    for (int i = 0; i < kIndexes; ++i)
        for (int s = 1; s <= kSubindexes; ++s)
            drive.define(static_cast<std::uint16_t>(kFirstIndex + i), static_cast<std::uint16_t>(s),
                         {static_cast<std::uint32_t>(expectedValue(i, s)), 4, qoma::sim::Access::ReadWrite});
}

} // namespace qoma::bench

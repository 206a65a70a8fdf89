#pragma once
// The spread of a benchmark's repetitions, reported beside their mean and
// median: ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum).
#include <algorithm>
#include <vector>

namespace qoma::bench {

inline double minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

inline double maximum(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

} // namespace qoma::bench

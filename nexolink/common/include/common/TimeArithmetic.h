#pragma once
// Sums of times in the thread library's time format (seconds and
// nanoseconds), used for absolute UTC moments and for intervals alike.

#include <boost/thread/xtime.hpp>

namespace corvane {

// With both inputs normalised (nanoseconds 0 to 999,999,999), so is the sum.
boost::xtime addXtime(const boost::xtime& a, const boost::xtime& b);

} // namespace corvane

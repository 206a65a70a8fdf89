/*
 * Adds two times held as seconds and nanoseconds, carrying whole seconds over.
 */
#include "common/TimeArithmetic.h"

#include <cstdint>

namespace corvane {

boost::xtime addXtime(const boost::xtime& a, const boost::xtime& b)
{
    constexpr int64_t kNanosecondsPerSecond = 1000000000;
    const int64_t nanoseconds = static_cast<int64_t>(a.nsec) + static_cast<int64_t>(b.nsec);
    // 0.7 s plus 0.6 s makes 1300000000 ns: carry 1, with 300000000 ns left.
    const int64_t carry = nanoseconds / kNanosecondsPerSecond; // truncates toward zero
    boost::xtime sum;
    sum.sec = a.sec + b.sec + carry;
    sum.nsec = static_cast<boost::xtime::xtime_nsec_t>(nanoseconds - carry * kNanosecondsPerSecond);
    return sum;
}

} // namespace corvane

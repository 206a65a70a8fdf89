/*
 * Checks that addXtime() adds seconds and nanoseconds separately and carries a full second out of
 * the nanoseconds. Each row of the value list runs as its own named test.
 */
#include "common/TimeArithmetic.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane {
namespace {

struct XtimeCase {
    int64_t aSec, aNsec, bSec, bNsec, sumSec, sumNsec;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// XtimeCase; without it, failures would show the raw bytes.
void PrintTo(const XtimeCase& c, std::ostream* os)
{
    *os << c.aSec << "s" << c.aNsec << "ns+" << c.bSec << "s" << c.bNsec << "ns";
}

class AddXtimeTest : public ::testing::TestWithParam<XtimeCase> {};

boost::xtime makeXtime(int64_t sec, int64_t nsec)
{
    boost::xtime t;
    t.sec = sec;
    t.nsec = static_cast<boost::xtime::xtime_nsec_t>(nsec);
    return t;
}

TEST_P(AddXtimeTest, CarriesWholeSecondsOutOfTheNanoseconds)
{
    const XtimeCase& c = GetParam();
    // For 5 s 900000000 ns plus 100000000 ns, the nanoseconds reach 1000000000, so the result is 6
    // s and 0 ns.
    const boost::xtime sum = addXtime(makeXtime(c.aSec, c.aNsec), makeXtime(c.bSec, c.bNsec));
    EXPECT_EQ(sum.sec, c.sumSec);
    EXPECT_EQ(sum.nsec, c.sumNsec);
}

INSTANTIATE_TEST_SUITE_P(Sums, AddXtimeTest,
                         ::testing::Values(XtimeCase{0, 999999999, 0, 1, 1, 0},
                                           XtimeCase{7, 0, 0, 100000000, 7, 100000000},
                                           XtimeCase{5, 900000000, 0, 100000000, 6, 0},
                                           XtimeCase{1700000000, 999999999, 1, 999999999, 1700000002, 999999998},
                                           XtimeCase{0, 0, 0, 0, 0, 0}),
                         // In parentheses: the commas of its table would split the macro's arguments.
                         ([](const auto& info) {
                             // Follows the order of the values above and must grow with them, as
                             // the index is not checked.
                             static const char* const names[] = {"NanosecondsMakeASecond", "AddsATenth",
                                                                 "CarriesIntoTheSeconds", "LargeSecondsCarry", "Zero"};
                             return std::string(names[info.index]);
                         }));

} // namespace
} // namespace corvane

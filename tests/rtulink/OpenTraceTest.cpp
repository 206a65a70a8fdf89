// What opening a port writes: the counter's frequency is trace output, on
// standard error only when the debug stream is asked for, never on the
// program's console at every connect.
#include "FakeLine.h"
#include "RtuPort.h"

#include "qoma/debugstream/DebugStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace rtutest {
namespace {

struct Written {
    std::string out;
    std::string err;
};

Written openPort(bool traced)
{
    if (traced)
        ::setenv(qoma::debugstream::kVariable, "1", 1);
    else
        ::unsetenv(qoma::debugstream::kVariable);
    // The stream keeps its switch until told to read it again.
    qoma::debugstream::rereadSwitch();
    FakeLineScript line;
    rtulink::RtuPort port{std::make_unique<FakeLine>(line)};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(port.open(1, 38400, 0), nullptr);
    Written written;
    written.out = testing::internal::GetCapturedStdout();
    written.err = testing::internal::GetCapturedStderr();
    ::unsetenv(qoma::debugstream::kVariable);
    qoma::debugstream::rereadSwitch();
    return written;
}

TEST(OpenTrace, TheFrequencyIsTraceOutputOnly)
{
    const Written quiet = openPort(false);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    const Written traced = openPort(true);
    EXPECT_EQ(traced.out, "");
    EXPECT_EQ(traced.err.rfind("rtulink: PerformanceFrequency = ", 0), 0u) << traced.err;
    EXPECT_EQ(traced.err.substr(traced.err.size() - 4), " Hz\n") << traced.err;
}

} // namespace
} // namespace rtutest

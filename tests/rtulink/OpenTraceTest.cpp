// What opening a port writes: the counter's frequency, on standard output at
// every open, and nothing on standard error.
#include "FakeLine.h"
#include "RtuPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace rtutest {
namespace {

TEST(OpenTrace, EveryOpenPrintsTheFrequencyOnStandardOutput)
{
    FakeLineScript line;
    rtulink::RtuPort port{std::make_unique<FakeLine>(line)};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(port.open(1, 38400, 0), nullptr);
    EXPECT_EQ(port.open(1, 19200, 4), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::regex twice("rtulink: PerformanceFrequency = [1-9][0-9]* Hz\n"
                           "rtulink: PerformanceFrequency = [1-9][0-9]* Hz\n");
    EXPECT_TRUE(std::regex_match(out, twice)) << out;
    EXPECT_EQ(err, "");
}

} // namespace
} // namespace rtutest

// The debugger output stream's sink: standard error, only when the
// environment asks for it.
#include "fixtures/RowNames.h"
#include "qoma/debugstream/DebugStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct VariableRow {
    const char* name;
    const char* value; // nullptr: the variable is not set
    bool written;
};
using qoma::test::PrintTo;

class DebugStreamSwitch : public ::testing::TestWithParam<VariableRow> {
protected:
    void SetUp() override
    {
        if (GetParam().value)
            setenv(qoma::debugstream::kVariable, GetParam().value, 1);
        else
            unsetenv(qoma::debugstream::kVariable);
        qoma::debugstream::rereadSwitch();
    }
    void TearDown() override
    {
        unsetenv(qoma::debugstream::kVariable);
        qoma::debugstream::rereadSwitch();
    }
};

TEST_P(DebugStreamSwitch, WritesTheLineAsItIsOnlyWhenAsked)
{
    const std::string line = "WARN: A.cpp: careful\r\n";
    ::testing::internal::CaptureStderr();
    const bool done = qoma::debugstream::write(line);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done); // a line nobody asked for counts as done too
    EXPECT_EQ(qoma::debugstream::wanted(), GetParam().written);
    EXPECT_EQ(written, GetParam().written ? line : std::string());
}

INSTANTIATE_TEST_SUITE_P(Variable, DebugStreamSwitch,
                         ::testing::Values(VariableRow{"Unset", nullptr, false}, VariableRow{"Empty", "", false},
                                           VariableRow{"Zero", "0", false}, VariableRow{"One", "1", true},
                                           VariableRow{"Word", "yes", true}, VariableRow{"ZeroZero", "00", true}),
                         qoma::test::RowName());

} // namespace

namespace {

int told = 0;

// The switch is read once and kept: a change of the variable counts from the
// next reread on, and only a real change is told.
TEST(DebugStreamSwitch, KeptUntilReadAgainAndChangesAreTold)
{
    setenv(qoma::debugstream::kVariable, "1", 1);
    qoma::debugstream::rereadSwitch();
    qoma::debugstream::setSwitchListener([] { ++told; });
    told = 0;
    unsetenv(qoma::debugstream::kVariable);
    EXPECT_TRUE(qoma::debugstream::wanted()) << "the variable is not read on every line";
    qoma::debugstream::rereadSwitch();
    EXPECT_FALSE(qoma::debugstream::wanted());
    EXPECT_EQ(told, 1);
    qoma::debugstream::rereadSwitch();
    EXPECT_EQ(told, 1) << "nothing changed";
    setenv(qoma::debugstream::kVariable, "yes", 1);
    qoma::debugstream::rereadSwitch();
    EXPECT_TRUE(qoma::debugstream::wanted());
    EXPECT_EQ(told, 2);
    qoma::debugstream::setSwitchListener(nullptr);
    unsetenv(qoma::debugstream::kVariable);
    qoma::debugstream::rereadSwitch();
}

} // namespace

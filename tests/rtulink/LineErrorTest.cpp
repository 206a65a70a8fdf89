// Read failures on the line, played on a fake line: only a real UART reports
// line error flags.
#include "FakePortFixture.h"
#include "fixtures/RowNames.h"
#include "Frames.h"
#include "RtuPort.h"
#include "Transactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rtutest {
namespace {

constexpr std::uint16_t kStaleDiagnostic = 0xEEEE;

qoma::serial::CommErrors framingError()
{
    qoma::serial::CommErrors errors;
    errors.framing = true;
    return errors;
}

struct LineFailure {
    const char* name;
    std::vector<FakeAnswer> answers;
    std::string text;
};

using qoma::test::PrintTo;

const LineFailure kFailures[] = {
    // The object read itself fails: the flags are the text.
    {"LineErrorOnTheReply", {{{}, EIO, framingError()}}, "ERRDLL: Frame Error  "},
    {"ReadFailsOnTheReply", {{{}, EIO, {}}}, "ERRDLL:Error while receiving data.  5"},
    // Refused with an exception; then the diagnostic read fails. A line error
    // has its own code there (-255), other failures -1.
    {"LineErrorOnTheDiagnosticRead",
     {{withCrc({1, 0x83, 2}), 0, {}}, {{}, EIO, framingError()}},
     "ERRDLL:Error while reading diagnostic register.  65281"},
    {"ReadFailsOnTheDiagnosticRead",
     {{withCrc({1, 0x83, 2}), 0, {}}, {{}, EIO, {}}},
     "ERRDLL:Error while reading diagnostic register.  65535"},
    // The head of the diagnostic reply came, then the line failed.
    {"LineErrorInTheDiagnosticReplysRest",
     {{withCrc({1, 0x83, 2}), 0, {}}, {{1, 0x08}, EIO, framingError()}},
     "ERRDLL:Error while reading diagnostic register.  65281"},
};

class LineErrorTest : public FakePortFixture<LineFailure> {};

TEST_P(LineErrorTest, GivesItsTextAndLeavesTheCallersValues)
{
    const auto& row = GetParam();
    line_.answers.assign(row.answers.begin(), row.answers.end());
    std::uint32_t word = 0x5A5A5A5A;
    std::uint16_t diagnostic = kStaleDiagnostic;
    const auto text = rtulink::readObjects(ctx_, 1, 0x2802, 2, &word, &diagnostic);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), row.text);
    EXPECT_EQ(word, 0x5A5A5A5Au);
    EXPECT_EQ(diagnostic, kStaleDiagnostic);
    // One request for each scripted answer: the diagnostic read was sent.
    EXPECT_EQ(line_.written.size(), row.answers.size());
}

INSTANTIATE_TEST_SUITE_P(Failures, LineErrorTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rtutest

// Developer switches and the help file name from the per-user settings.
#include "core/AppState.h"
#include "core/DeveloperSwitches.h"
#include "core/SettingsKeys.h"
#include "support/TestSettings.h"

#include <QSettings>

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using qoma::guitest::PrintTo;

using namespace qoma::gui;
using qoma::guitest::TestSettings;

// Table rows drive the tests of the flag bits and the developer date, and a plain fixture covers
// the help file name. Each fixture clears the test settings first, the test stores a value where
// it needs one, and the reader function copies the result into a fresh AppState that the
// expectations inspect. An empty optional stores nothing, which is a different case from storing
// zero.
struct FlagsCase {
    const char* name;
    std::optional<QVariant> flags;
    bool useComponent;
    bool forceDialog;
    bool protocolDialog;
};

class DebugFlags : public testing::TestWithParam<FlagsCase> {
protected:
    void SetUp() override { TestSettings::clear(); }
};

TEST_P(DebugFlags, SwitchesByBit)
{
    const auto& c = GetParam();
    if (c.flags) TestSettings::set(settings::kDeveloperFlags, *c.flags);
    AppState state;
    // Both switches start opposite to the result for a missing value, so the NoValue row passes
    // only if readDebugFlags writes them.
    state.gUseComponent = false;
    state.gForceComDialog = true;
    ASSERT_TRUE(readDebugFlags(state, TestSettings::open()));
    EXPECT_EQ(state.gUseComponent, c.useComponent);
    EXPECT_EQ(state.gForceComDialog, c.forceDialog);
    EXPECT_EQ(state.gComponentProtocolDialog, c.protocolDialog);
}

// Bit 0 clears gUseComponent, bit 1 clears gForceComDialog and bit 5 (32) sets
// gComponentProtocolDialog. 0x7FFFFF9C has these three bits clear, so it gives the result of 0.
// Text outside the unsigned 32-bit range counts as no value and must not wrap: -1 would act like
// 4294967295, and 4294967296 like 0.
const FlagsCase kFlags[] = {
    {"NoValue", std::nullopt, true, false, false},
    {"Zero", 0, true, true, false},
    {"OwnLinks", 1, false, true, false},
    {"OwnLinksNoForcedDialog", 3, false, false, false},
    {"ProtocolDialog", 32, true, true, true},
    {"OtherBitsHaveNoEffect", 0x7FFFFF9C, true, true, false},
    {"HighestBitSet", QStringLiteral("4294967295"), false, false, true},
    {"NotANumber", QStringLiteral("abc"), true, false, false},
    {"Negative", QStringLiteral("-1"), true, false, false},
    {"BeyondFourBytes", QStringLiteral("4294967296"), true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, DebugFlags, testing::ValuesIn(kFlags), qoma::test::RowName());

struct DateCase {
    const char* name;
    std::optional<QString> date;
    bool developerMode;
};

class DeveloperDate : public testing::TestWithParam<DateCase> {
protected:
    void SetUp() override { TestSettings::clear(); }
};

TEST_P(DeveloperDate, OnOnlyOnTheNamedDay)
{
    if (GetParam().date) TestSettings::set(settings::kDeveloperDate, *GetParam().date);
    AppState state;
    // The current day is an argument, so the result does not depend on the clock.
    ASSERT_TRUE(readDeveloperDate(state, TestSettings::open(), QDate(2024, 3, 7)));
    EXPECT_EQ(state.gDeveloperMode, GetParam().developerMode);
}

// Only the exact ISO form of the day counts: the same day written day first, or with one character
// appended, leaves the mode off.
const DateCase kDates[] = {
    {"Today", QStringLiteral("2024-03-07"), true},
    {"NoValue", std::nullopt, false},
    {"Yesterday", QStringLiteral("2024-03-06"), false},
    {"OtherFormat", QStringLiteral("07.03.2024"), false},
    {"ElevenCharacters", QStringLiteral("2024-03-07x"), false},
    {"NotADate", QStringLiteral("developer"), false},
};

INSTANTIATE_TEST_SUITE_P(Table, DeveloperDate, testing::ValuesIn(kDates), qoma::test::RowName());

class HelpFileName : public testing::Test {
protected:
    void SetUp() override { TestSettings::clear(); }
};

TEST_F(HelpFileName, ReadEachTimeEmptyWithoutTheValueOrWhenTooLong)
{
    AppState state;
    // The old name must give way to an empty one when the setting is missing.
    state.gSoftwareHelpFile = QStringLiteral("stale.pdf");
    ASSERT_TRUE(readHelpFileName(state, TestSettings::open()));
    EXPECT_TRUE(state.gSoftwareHelpFile.isEmpty());
    TestSettings::set(settings::kHelpOnSoftware, QStringLiteral("QOMA_Manual.pdf"));
    ASSERT_TRUE(readHelpFileName(state, TestSettings::open()));
    EXPECT_EQ(state.gSoftwareHelpFile, "QOMA_Manual.pdf");
    // One character over the limit discards the whole name instead of cutting it, and the read
    // still returns true.
    TestSettings::set(settings::kHelpOnSoftware, QString(kHelpFileNameLength + 1, u'x'));
    ASSERT_TRUE(readHelpFileName(state, TestSettings::open()));
    EXPECT_TRUE(state.gSoftwareHelpFile.isEmpty());
}

} // namespace

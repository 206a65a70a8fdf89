// The stored protocol name, the trace lines, the version text and the
// position scaling.
#include "core/DebugOut.h"
#include "core/PositionScaling.h"
#include "core/ProtocolSetting.h"
#include "core/SettingsKeys.h"
#include "core/VersionText.h"
#include "support/ParameterListDouble.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QFile>

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qoma::guitest::PrintTo;

using namespace qoma::gui;
using qoma::guitest::TestSettings;

// The tests call the text helpers with an AppState and compare the exact strings they give. The
// protocol name goes out to the settings store and back, so SetUp empties the store before each of
// those tests. Version texts and position scalings come from tables of named rows, one test per
// row; a scaling row reaches the helper through a parameter list double that the state points to.
// The trace lines and the version string use a TestState, which collects the lines and provides a
// program file path.
class ProtocolName : public testing::Test {
protected:
    void SetUp() override { TestSettings::clear(); }
    AppState state;
};

TEST_F(ProtocolName, DefaultThenWhatWasSaved)
{
    // Nothing is stored yet, so this is the built-in default.
    EXPECT_EQ(Util::loadProtocolName(state), "ModbusRS485");
    Util::saveProtocolName(state, QStringLiteral("CanOpen_PYR"));
    EXPECT_EQ(Util::loadProtocolName(state), "CanOpen_PYR");
    // Reads the key directly: if save and load agreed on a wrong key, the check above would still
    // pass.
    EXPECT_EQ(TestSettings::open().value(QStringLiteral("CommunicationManager/ProtocolName")).toString(),
              "CanOpen_PYR");
}

TEST_F(ProtocolName, UnreadableSettingsGiveEmpty)
{
    // The file is written by hand here, so its folder has to exist first.
    std::filesystem::create_directories(TestSettings::file().parent_path());
    qoma::testing::writeText(TestSettings::file(), "[CommunicationManager]\nProtocolName=ModbusTCP\n");
    EXPECT_EQ(Util::loadProtocolName(state), "ModbusTCP");
    std::filesystem::remove(TestSettings::file());
    std::filesystem::create_directory(TestSettings::file()); // a folder where the file should be
    // Empty, not the default ModbusRS485: settings that cannot be read are told apart from
    // settings without the key.
    EXPECT_EQ(Util::loadProtocolName(state), "");
    // remove also deletes an empty folder; this frees the path for a real settings file again.
    std::filesystem::remove(TestSettings::file());
}

TEST(DebugOut, LineFormsInTheEightBitCodePage)
{
    qoma::guitest::TestState t;
    Util::debugOut(t.state, QStringLiteral("VersionInfo: QOMA.exe(x)"));
    Util::debugOut(t.state, QStringLiteral("Status 0x0027 \u20AC"), QStringLiteral("frmMain.StatusAktualisieren()"));
    ASSERT_EQ(t.debugLines.size(), 2);
    EXPECT_EQ(t.debugLines[0], "QOMA: VersionInfo: QOMA.exe(x)\r\n");
    // A given source goes between "QOMA->" and the colon, where the line without one has just
    // "QOMA:". The euro sign U+20AC becomes the single byte 0x80, as in Windows-1252.
    EXPECT_EQ(t.debugLines[1], "QOMA->frmMain.StatusAktualisieren(): Status 0x0027 \x80\r\n");
}

struct VersionCase {
    const char* name;
    ProgramVersion version;
    const char* expected;
};

class VersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, MajorThenMinorAndRevisionInThreeDigits)
{
    const StringTable strings = StringTable::fromResource();
    const QDateTime changed(QDate(2024, 3, 7), QTime(14, 5));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Util::versionText(strings, GetParam().version, changed, locale).toStdString(), GetParam().expected);
}

// Minor and revision run together: 1 and 6 give 106, 0 and 5 give 005, 12 and 34 give 1234. Three
// digits are thus the least width, not a limit.
const VersionCase kVersions[] = {
    {"Program", {1, 1, 6}, "Version V1.106 Release 3/7/24"},
    {"ZeroMinor", {2, 0, 5}, "Version V2.005 Release 3/7/24"},
    {"FourDigits", {1, 12, 34}, "Version V1.1234 Release 3/7/24"},
};

INSTANTIATE_TEST_SUITE_P(Table, VersionText, testing::ValuesIn(kVersions), qoma::test::RowName());

TEST(VersionTextDate, DateInTheUsersFormatEvenWithBlanks)
{
    const StringTable strings = StringTable::fromResource();
    const QDateTime changed(QDate(2024, 3, 7), QTime(14, 5));
    const QString german = Util::versionText(strings, {1, 1, 6}, changed, QLocale(QLocale::German));
    EXPECT_EQ(german, "Version V1.106 Release 07.03.24");
    const QString c = Util::versionText(strings, {1, 1, 6}, changed, QLocale::c());
    EXPECT_EQ(c, "Version V1.106 Release " + QLocale::c().toString(changed.date(), QLocale::ShortFormat));
    // The expected text above comes from the same locale call, so this checks separately that more
    // than a single digit follows "Release ".
    EXPECT_GT(c.size(), QStringLiteral("Version V1.106 Release 7").size());
}

TEST(VersionString, FromTheProgramFileOrDashes)
{
    qoma::guitest::TestState t;
    t.state.version = {1, 1, 6};
    // No program file is set yet; below, the path is set but the file does not exist. Both give
    // the dashes, although the version numbers are known.
    EXPECT_EQ(Util::versionString(t.state), "---");
    t.state.programFile = QString::fromStdString(t.programFile("qoma").string());
    EXPECT_EQ(Util::versionString(t.state), "---");
    qoma::testing::writeText(t.programFile("qoma"), "program");
    QFile file(t.state.programFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The date shown is the file's modification time, so it is pinned here. setFileTime works only
    // on an open file.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(Util::versionString(t.state),
              "Version V1.106 Release " + QLocale().toString(QDate(2024, 3, 7), QLocale::ShortFormat));
}

// An empty denominator or numerator means that the parameter is left out of the list, which
// differs from a value of 0.
struct ScalingCase {
    const char* name;
    std::optional<double> denominator;
    std::optional<double> numerator;
    const char* expected;
};

class PositionScaling : public testing::TestWithParam<ScalingCase> {};

TEST_P(PositionScaling, PowerOfTenBelowTheRatio)
{
    qoma::guitest::ParameterListDouble list;
    if (GetParam().denominator) list.values[QStringLiteral("MOTION_NORMPOSDENOM")] = *GetParam().denominator;
    if (GetParam().numerator) list.values[QStringLiteral("MOTION_NORMPOSNUM")] = *GetParam().numerator;
    AppState state;
    state.gParaListe = &list;
    EXPECT_EQ(Util::getPositionScaling(state).toStdString(), GetParam().expected);
}

// The results fit ten to the power of the length of the rounded ratio (denominator by numerator)
// less two. 16384 has five characters and gives 1000; 99 has two and gives 1; 9 has one and gives
// 0. The minus sign counts as a character, so -16384 gives 10000. A zero on either side gives 0,
// while a missing parameter gives the default 1000.
const ScalingCase kScalings[] = {
    {"Ratio16384", 16384, 1, "1000"},
    {"Ratio1000", 1000, 1, "100"},
    {"TwoDigitRatio", 99, 1, "1"},
    {"TwoDigitLowest", 10, 1, "1"},
    {"OneDigitRatio", 9, 1, "0"},
    {"RatioRoundsHalfToEven", 3, 2, "0"},
    {"RatioRoundedBelowOne", 1, 3, "0"},
    {"NegativeRatioRoundedToZero", -1, 3, "0"},
    {"NegativeRatioCountsItsSign", -16384, 1, "10000"},
    {"NumeratorZero", 16384, 0, "0"},
    {"DenominatorZero", 0, 5, "0"},
    {"NoNumerator", 16384, std::nullopt, "1000"},
    {"NoDenominator", std::nullopt, 1, "1000"},
};

INSTANTIATE_TEST_SUITE_P(Table, PositionScaling, testing::ValuesIn(kScalings), qoma::test::RowName());

TEST(PositionScalingList, WithoutAParameterListTheDefault)
{
    AppState state;
    // The state has no list set here; the result is the same default as for a missing parameter.
    EXPECT_EQ(Util::getPositionScaling(state), "1000");
}

} // namespace

// The expert code, held as a salted hash in the settings with a built-in
// default hash of the code the program has always accepted.
#include "core/ExpertCode.h"
#include "core/SettingsKeys.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using qoma::gui::ExpertCode;
using qoma::guitest::TestSettings;

// Builds an ExpertCode from the settings and asks it whether an entered code matches, with a
// built-in hash standing in when nothing is stored. The settings are cleared before each test,
// because a hash left behind would replace that default. Two further tests work without settings,
// on the hash text itself and on the built program.
class ExpertCodeSetting : public testing::Test {
protected:
    void SetUp() override { TestSettings::clear(); }
};

TEST_F(ExpertCodeSetting, DefaultAcceptsTheKnownCodeOnly)
{
    const ExpertCode code = ExpertCode::fromSettings(TestSettings::open());
    EXPECT_TRUE(code.matches(QStringLiteral("318205")));
    // The comparison is exact: a trailing space, a missing digit or an extra one is refused, and
    // nothing is trimmed.
    for (const char* wrong : {"318206", "", "318205 ", "31820", "3182050"})
        EXPECT_FALSE(code.matches(QString::fromLatin1(wrong))) << wrong;
}

TEST_F(ExpertCodeSetting, SettingReplacesTheDefault)
{
    TestSettings::set(qoma::gui::settings::kExpertCodeHash, ExpertCode::hashOf(QStringLiteral("424242"), 10));
    const ExpertCode code = ExpertCode::fromSettings(TestSettings::open());
    EXPECT_TRUE(code.matches(QStringLiteral("424242")));
    EXPECT_FALSE(code.matches(QStringLiteral("318205")));
}

TEST_F(ExpertCodeSetting, StoringANewCodeWritesOnlyItsSaltedHash)
{
    // A new code must be exactly six digits. This rule belongs to store(), as hashOf() below takes
    // a code of four. A refusal leaves the setting absent, so the default stays in force.
    for (const char* refused : {"12345", "1234567", "12a456", "", " 12345"}) {
        QSettings settings = TestSettings::open();
        EXPECT_FALSE(ExpertCode::store(settings, QString::fromLatin1(refused))) << refused;
        EXPECT_FALSE(settings.contains(QString::fromLatin1(qoma::gui::settings::kExpertCodeHash))) << refused;
    }
    {
        // The block ends the life of this QSettings object, which writes out its pending changes
        // before the settings are opened again.
        QSettings settings = TestSettings::open();
        // Leading zeros must survive, so the code is handled as text and not as a number.
        ASSERT_TRUE(ExpertCode::store(settings, QStringLiteral("007007")));
    }
    const QSettings settings = TestSettings::open();
    const QString stored = settings.value(QString::fromLatin1(qoma::gui::settings::kExpertCodeHash)).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("007007")));
    const ExpertCode code = ExpertCode::fromSettings(settings);
    EXPECT_TRUE(code.matches(QStringLiteral("007007")));
    EXPECT_FALSE(code.matches(QStringLiteral("318205")));
}

TEST_F(ExpertCodeSetting, MalformedSettingAcceptsNoCode)
{
    // The values include one without any structure, a count of zero, characters outside Base64 and
    // a different scheme name.
    for (const QString& bad : {QStringLiteral("318205"), QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
                               QStringLiteral("pbkdf2-sha256$10$!!$AAAA"), QStringLiteral("md5$10$AAAA$AAAA"),
                               QStringLiteral("pbkdf2-sha256$10$AAAA$AAAA")}) {
        TestSettings::set(qoma::gui::settings::kExpertCodeHash, bad);
        const ExpertCode code = ExpertCode::fromSettings(TestSettings::open());
        EXPECT_FALSE(code.wellFormed()) << bad.toStdString();
        // A damaged setting does not bring back the built-in default: even the default code is
        // refused. Only an absent setting selects it.
        EXPECT_FALSE(code.matches(QStringLiteral("318205"))) << bad.toStdString();
        EXPECT_FALSE(code.matches(QString())) << bad.toStdString();
    }
}

TEST(ExpertCodeHash, FreshSaltEachTime)
{
    const QString first = ExpertCode::hashOf(QStringLiteral("1234"), 5);
    const QString second = ExpertCode::hashOf(QStringLiteral("1234"), 5);
    // The same code and count give different texts because of the salt. Both still match, as each
    // text carries the salt needed to check it.
    EXPECT_NE(first, second);
    EXPECT_TRUE(ExpertCode::fromHash(first)->matches(QStringLiteral("1234")));
    EXPECT_TRUE(ExpertCode::fromHash(second)->matches(QStringLiteral("1234")));
}

// The program holds the hash, never the code itself.
TEST(ExpertCodeHash, ProgramCarriesNoClearCode)
{
    // This needs the built program in the program folder; without it the test fails instead of
    // being skipped.
    QFile program(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_FALSE(program.readAll().contains("318205"));
}

} // namespace

// The device configuration files of the program folder (module.ini,
// compatible.ini) and the CR/LF escape pair.
#include "core/DeviceConfigFiles.h"
#include "core/ProfileText.h"
#include "core/StartupMessages.h"
#include "core/SettingsKeys.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// Writes small INI files into the program folder of a TestState and reads them back through the
// Util functions, which take that folder as an argument. The tests pin down how sections, keys and
// values are matched, where a numbered list ends and what a missing entry gives. Further tests
// read the shipped files, the access level code from the settings and the CR/LF escapes, and these
// need no fixture.
class DeviceConfigFiles : public testing::Test {
protected:
    // The file is opened without text translation, so CR/LF pairs and bytes above 0x7F reach the
    // disk as given. It is closed when the function returns, before a reader opens it. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test runs on.
    void write(const char* name, const QByteArray& text)
    {
        QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString& folder() const { return test.state.programFolder; }
    qoma::guitest::TestState test;
};

TEST_F(DeviceConfigFiles, ModuleSlotsAndTheirTypeTexts)
{
    // The spellings differ from the lookups on purpose: p2 has a lower-case key and spaces around
    // its value, the section name is in lower case, and 0X13 is later looked up as 0x13. P3 has no
    // equals sign and must read as empty, just like the absent P4.
    write(kModuleFile, "[DEVCFG_DEFINITION]\r\nP1=DEVCFG_MAINBOARD\r\np2 = DEVCFG_OPTION \r\nP3\r\n"
                       "[devcfg_mainboard]\r\n0x12=Mainboard rev. B\r\n0X13=Mainboard rev. C\r\n");
    EXPECT_EQ(Util::moduleSlotParameter(folder(), 1), "DEVCFG_MAINBOARD");
    EXPECT_EQ(Util::moduleSlotParameter(folder(), 2), "DEVCFG_OPTION");
    EXPECT_EQ(Util::moduleSlotParameter(folder(), 3), "");
    EXPECT_EQ(Util::moduleSlotParameter(folder(), 4), "");
    EXPECT_EQ(Util::moduleTypeText(folder(), QStringLiteral("DEVCFG_MAINBOARD"), QStringLiteral("0x12")),
              "Mainboard rev. B");
    EXPECT_EQ(Util::moduleTypeText(folder(), QStringLiteral("DEVCFG_MAINBOARD"), QStringLiteral("0x13")),
              "Mainboard rev. C");
    // A bare prefix must not match the longer keys that begin with it.
    EXPECT_EQ(Util::moduleTypeText(folder(), QStringLiteral("DEVCFG_MAINBOARD"), QStringLiteral("0x")), "");
}

TEST_F(DeviceConfigFiles, SensorTypeKeys)
{
    // The keys are hexadecimal with at least two digits: code 7 is found under 0x07, 26 under 0x1A
    // and 300 under 0x12C.
    write(kModuleFile, "[DEVCFG_SENSTYPE]\r\n0x07=Resolver\r\n0x1A=EnDat\r\n0x12C=Hiperface\r\n0x00=None\r\n"
                       "0xFFFF=Last\r\n");
    struct Row {
        qint64 code;
        const char* text;
    };
    // Codes outside 0 to 0xFFFF give an empty text and are not cut to 16 bits. Otherwise -1 would
    // find the entry of 0xFFFF, "Last", and 0x10007 that of 0x07, "Resolver".
    const Row rows[] = {{7, "Resolver"},    {26, "EnDat"}, {300, "Hiperface"}, {0, "None"},  {0xFFFF, "Last"},
                        {8, ""},            {-1, ""},      {0x10007, ""},      {99999, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(Util::getSensorTypeText(folder(), row.code), QString::fromLatin1(row.text)) << row.code;
}

TEST_F(DeviceConfigFiles, CompatibleListEndsAtTheFirstGap)
{
    QByteArray many = "[BIG]\r\n";
    // Padding fills up to two digits but never shortens, so the keys run from 01 to 99 and then
    // 100. The list must follow the change to three digits.
    for (int i = 1; i <= 100; ++i) many += QByteArray::number(i).rightJustified(2, '0') + "=D" + QByteArray::number(i) + "\r\n";
    // Each section ends its list in another way: TVD340 lacks 03, so 04 is never reached; TVD500
    // has an empty 01, which hides 02; TVD600 writes 1 where 01 is looked up; TVD700 has no
    // entries at all.
    write(kCompatibleFile, "[TVD340]\r\n01=TVD340S\r\n02=TVD341\r\n04=TVD999\r\n"
                           "[TVD500]\r\n01=\r\n02=TVD501\r\n"
                           "[TVD600]\r\n1=wrong key form\r\n[TVD700]\r\n" + many);

    const CompatibleList two = Util::getCompatibleList(folder(), QStringLiteral("TVD340"));
    EXPECT_EQ(two.count, 2);
    // Index 0 holds an empty placeholder, so an entry's number is also its index. The count leaves
    // the placeholder out, and even an empty list contains it.
    EXPECT_EQ(two.items, (QStringList{QString(), QStringLiteral("TVD340S"), QStringLiteral("TVD341")}));
    for (const char* empty : {"TVD500", "TVD600", "TVD700", "NOSUCH"}) {
        const CompatibleList none = Util::getCompatibleList(folder(), QString::fromLatin1(empty));
        EXPECT_EQ(none.count, 0) << empty;
        EXPECT_EQ(none.items, QStringList{QString()}) << empty;
    }
    const CompatibleList hundred = Util::getCompatibleList(folder(), QStringLiteral("BIG"));
    EXPECT_EQ(hundred.count, 100);
    EXPECT_EQ(hundred.items.value(100), "D100");
}

// The list reads its section once, and each entry as any one value of the
// program folder's files reads: section and key case-blind, the first
// section of a name, at most 253 characters, Windows-1252 text.
TEST_F(DeviceConfigFiles, CompatibleEntriesReadAsEveryProfileValue)
{
    // Entry 02 is longer than the value limit, and the byte E4 in entry 03 is a Windows-1252
    // letter. The second section of the same name holds 04, which would make the count 4 if the
    // sections were merged.
    write(kCompatibleFile, "[tvd340]\r\n 01 = TVD340S \r\n02=" + QByteArray(300, 'L') + "\r\n03=Antrieb \xE4\r\n"
                           "[TVD340]\r\n04=second section\r\n");
    const CompatibleList list = Util::getCompatibleList(folder(), QStringLiteral("TVD340"));
    ASSERT_EQ(list.count, 3);
    const QString path = QDir(folder()).filePath(QString::fromLatin1(kCompatibleFile));
    // Entry 4 lies past the end of the list, where value() gives an empty string. The single
    // lookup must be empty there too, as it also stops at the first section.
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_EQ(list.items.value(entry),
                  Util::profileText(path, QStringLiteral("TVD340"), QString::number(entry).rightJustified(2, u'0')))
            << entry;
    EXPECT_EQ(list.items.value(2).size(), Util::kProfileValueLength);
    EXPECT_EQ(list.items.value(3), QStringLiteral("Antrieb \u00E4"));
}

TEST(ShippedConfigurationFiles, LieBesideTheProgramAndRead)
{
    // QOMA_PROGRAM_DIR is set by the build. The expected texts are those of the shipped files, so
    // a change to these entries there needs the same change here.
    const QString program = QStringLiteral(QOMA_PROGRAM_DIR);
    EXPECT_EQ(Util::moduleSlotParameter(program, 1), "DEVCFG_MAINBOARD");
    EXPECT_EQ(Util::moduleTypeText(program, QStringLiteral("DEVCFG_MAINBOARD"), QStringLiteral("0x12")), "Mainboard 2");
    EXPECT_EQ(Util::getSensorTypeText(program, 26), "Absolute encoder, serial");
    EXPECT_EQ(Util::getCompatibleList(program, QStringLiteral("TVD340")).count, 2);
    const StartupMessage first = Util::readStartupMessageTexts(program, 0);
    EXPECT_EQ(first.buttonText[0], "Acknowledge");
    // This element holds a manual's file name with an anchor, not a caption.
    EXPECT_EQ(first.buttonText[2], "servo_manual.pdf#Startup0");
}

TEST(AccessLevelCode, OneSettingWithADefault)
{
    using qoma::guitest::TestSettings;
    TestSettings::clear();
    EXPECT_EQ(Util::accessLevelCode(TestSettings::open()), settings::kDefaultAccessLevelCode);
    TestSettings::set(settings::kAccessLevelCode, QStringLiteral("0x1234ABCD"));
    EXPECT_EQ(Util::accessLevelCode(TestSettings::open()), 0x1234ABCDu);
    // Text that is no number gives the default, as a missing setting does, and not the 0 that a
    // failed Qt conversion returns.
    TestSettings::set(settings::kAccessLevelCode, QStringLiteral("not a number"));
    EXPECT_EQ(Util::accessLevelCode(TestSettings::open()), settings::kDefaultAccessLevelCode);
}

TEST(CrLfEscapes, Table)
{
    struct Row {
        const char* text;
        const char* escaped;
    };
    // A backslash is doubled so that a literal backslash followed by r stays distinct from an
    // escaped carriage return. In the path row, the \n of \new would otherwise come back as a line
    // feed. In the last row, backslash, r, CR becomes two backslashes, r, backslash, r.
    const Row rows[] = {{"", ""},
                        {"A\r\nB", "A\\r\\nB"},
                        {"\n", "\\n"},
                        {"no breaks", "no breaks"},
                        {"back\\slash", "back\\\\slash"},
                        {"ends\\", "ends\\\\"},
                        {"Log in C:\\new\\run", "Log in C:\\\\new\\\\run"},
                        {"\\r\r", "\\\\r\\r"}};
    for (const auto& row : rows) {
        EXPECT_EQ(Util::escapeCrLf(QString::fromLatin1(row.text)), QString::fromLatin1(row.escaped)) << row.text;
        EXPECT_EQ(Util::unescapeCrLf(QString::fromLatin1(row.escaped)), QString::fromLatin1(row.text)) << row.escaped;
    }
    // The two characters backslash and r survive; an older text's backslash
    // before another character stays as it was.
    EXPECT_EQ(Util::unescapeCrLf(Util::escapeCrLf(QStringLiteral("a\\rb"))), QStringLiteral("a\\rb"));
    // A backslash with nothing after it has no partner to form an escape and is kept.
    EXPECT_EQ(Util::unescapeCrLf(QStringLiteral("\\")), QStringLiteral("\\"));
    EXPECT_EQ(Util::unescapeCrLf(QStringLiteral("\\x\\")), QStringLiteral("\\x\\"));
}

} // namespace

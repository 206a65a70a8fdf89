// The module in a slot and the motor name, as the drive reports them with the
// texts of module.ini.
#include "GdbFixture.h"
#include "ObjectAccessDouble.h"
#include "core/DeviceConfigFiles.h"
#include "params/DeviceConfiguration.h"
#include "params/ParaListe.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// Handed to readMotorName as the level to write; the tests expect it on the drive as "0x5a3c".
constexpr quint32 kRaise = 0x5A3C;

// The list keeps pointers to the state and the drive, so both are declared before it: they are
// built first and destroyed last.
class DeviceConfiguration : public ::testing::Test {
protected:
    // Builds a file with the data section alone, which loads although the later sections are
    // missing. The last row needs its CRLF too, because the reader drops an unended line. A failed
    // assertion here leaves only this helper, not the calling test.
    void load(std::initializer_list<const char*> parameterLines)
    {
        QStringList lines{QStringLiteral("#QOMA#"), QStringLiteral("[ParameterData]")};
        for (const char* line : parameterLines) lines << QString::fromLatin1(line);
        ASSERT_TRUE(list.ladeGdbDatei(
            writeGdb(test.folder, "drive.gdb", lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
    }
    // Goes into the program folder that the tests pass to getModuleDefinition. The file is closed
    // on return, so the text is on disk before the lookup.
    void writeModuleIni(const QByteArray& text)
    {
        QFile file(QDir(test.state.programFolder).filePath(QString::fromLatin1(kModuleFile)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    TestState test;
    ObjectAccessDouble drive;
    ParaListe list{ParameterContext{&test.state, &drive}};
};

// The first two fields are the address under which the drive double must hold the value, here {6,
// 1}.
const char kMainboard[] = "6,1,DEVCFG_MAINBOARD,Mainboard,0,UINT32,0,0,0,,,0,0,0x2006,1,0";
const char kAccessLevel[] = "1,13,MAND_ACCESSLEVEL,Access,0,UINT16,1,0,0,,,0,0,0x2001,13,0";
const char* const kMotorNames[] = {"6,3,DEVCFG_MOTNAME1,Mot1,0,UINT32,0,0,0,,,0,0,0x2006,3,0",
                                   "6,4,DEVCFG_MOTNAME2,Mot2,0,UINT32,0,0,0,,,0,0,0x2006,4,0",
                                   "6,5,DEVCFG_MOTNAME3,Mot3,0,UINT32,0,0,0,,,0,0,0x2006,5,0",
                                   "6,6,DEVCFG_MOTNAME4,Mot4,0,UINT32,0,0,0,,,0,0,0x2006,6,0"};

// The lookup goes from slot 1 to entry P1, from there to the parameter of that name and its value
// on the drive, and then to the ini section of the same name, where the type key finds the text.
TEST_F(DeviceConfiguration, ModuleSlotFromTheDriveValueAndTheIni)
{
    load({kMainboard});
    writeModuleIni("[DEVCFG_DEFINITION]\r\nP1=DEVCFG_MAINBOARD\r\nP2=DEVCFG_UNKNOWN\r\n"
                   "[DEVCFG_MAINBOARD]\r\n0x12=Mainboard rev. B\r\n");
    // Splits into type 12, revision 03 and low word 0005, which gives the key "0x12" and the text
    // "Mainboard rev. B".
    drive.objects[{6, 1}] = QStringLiteral("12030005");
    const ModuleDefinition module = Util::getModuleDefinition(test.state.programFolder, list, drive, 1);
    EXPECT_EQ(module.slot, 1);
    EXPECT_EQ(module.parameterName, "DEVCFG_MAINBOARD");
    EXPECT_EQ(module.typeKey, "0x12");
    EXPECT_EQ(module.typeText, "Mainboard rev. B");
    EXPECT_EQ(module.revision, "03");
    EXPECT_EQ(module.lowWord, "0x0005");
    EXPECT_EQ(module.shortName, "Mainboard");

    // A parameter the list does not know, and a slot without an entry.
    EXPECT_EQ(Util::getModuleDefinition(test.state.programFolder, list, drive, 2).slot, 0);
    EXPECT_EQ(Util::getModuleDefinition(test.state.programFolder, list, drive, 3).slot, 0);
    // A failed read gives the key "0x" alone.
    drive.objects.clear();
    // The slot's entry and parameter are still there; only the value is gone, so no digits follow
    // the prefix.
    EXPECT_EQ(Util::getModuleDefinition(test.state.programFolder, list, drive, 1).typeKey, "0x");
}

TEST_F(DeviceConfiguration, MotorNameFromItsParametersLeavesTheAccessLevelAlone)
{
    load({kAccessLevel, kMotorNames[0], kMotorNames[1], kMotorNames[2], kMotorNames[3]});
    // Each value holds four characters, highest byte first: 4D 4F 54 45 is "MOTE". The third gives
    // "3" and three nulls, the fourth four nulls, and these stay in the name: 9 characters padded
    // to 16.
    drive.objects[{6, 3}] = QStringLiteral("4D4F5445"); // MOTE
    drive.objects[{6, 4}] = QStringLiteral("522D3132"); // R-12
    drive.objects[{6, 5}] = QStringLiteral("33000000");
    drive.objects[{6, 6}] = QStringLiteral("00000000");
    bool visible = false;
    EXPECT_EQ(Util::readMotorName(list, drive, kRaise, visible), QStringLiteral("MOTER-123").leftJustified(16, QChar(0)));
    EXPECT_TRUE(visible);
    // With the name parameters in the list, the level is neither raised nor restored.
    EXPECT_TRUE(drive.writes.empty());
}

TEST_F(DeviceConfiguration, MotorNameFromTheHardwareObjectsAtARaisedLevel)
{
    load({kAccessLevel});
    drive.objects[{1, 13}] = QStringLiteral("00000001");
    const char* parts[] = {"41424344", "45464748", "494A4B4C", "4D4E4F50"};
    // Without name parameters the four parts come from 7510, 7512, 7514 and 7516, each at subindex
    // 12.
    for (int i = 0; i < 4; ++i) drive.objects[{static_cast<qint16>(7510 + 2 * i), 12}] = QString::fromLatin1(parts[i]);
    bool visible = false;
    EXPECT_EQ(Util::readMotorName(list, drive, kRaise, visible), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(visible);
    ASSERT_EQ(drive.writes.size(), 2u);
    // The first write raises the level, the second puts back the text read before, "00000001",
    // with "0x" in front.
    EXPECT_EQ(drive.writes[0].valueText, "0x5a3c");
    EXPECT_EQ(drive.writes[1].valueText, "0x00000001");
}

TEST_F(DeviceConfiguration, MotorNameFailuresRestoreTheLevelAndSayWhatToShow)
{
    load({kAccessLevel});
    // A level other than in the test above shows that the restored value is the one read and not a
    // constant.
    drive.objects[{1, 13}] = QStringLiteral("00000002");
    drive.objects[{7510, 12}] = QStringLiteral("41424344");
    bool visible = true;
    // The second hardware object does not answer: level restored, field hidden.
    EXPECT_EQ(Util::readMotorName(list, drive, kRaise, visible), "---");
    EXPECT_FALSE(visible);
    ASSERT_EQ(drive.writes.size(), 2u);
    EXPECT_EQ(drive.writes[1].valueText, "0x00000002");

    // The level cannot be raised: "---", the field stays.
    drive.writes.clear();
    drive.answerWrites = false;
    EXPECT_EQ(Util::readMotorName(list, drive, kRaise, visible), "---");
    // The name is "---" as before, so only this flag tells the two failures apart. It was false
    // after the first one and has to be set again.
    EXPECT_TRUE(visible);

    // Nothing to read at all: an empty name.
    ParaListe empty{ParameterContext{&test.state, &drive}};
    EXPECT_EQ(Util::readMotorName(empty, drive, kRaise, visible), "");
}

} // namespace
} // namespace qoma::guitest

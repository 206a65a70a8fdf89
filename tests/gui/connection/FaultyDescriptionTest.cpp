// A description file with a faulty row (a name the section already holds),
// loaded through every road a local file takes: the connect over the serial
// dialog, the dialog's port "SIM" and a parameter file opened offline. The
// reader says so in its box; then each road goes on with the rows read. The
// list is emptied before the file is read, so nothing of the list of before
// (the whole file, loaded first) is left behind.
#include "SerialProgram.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "files/LoadSave.h"
#include "params/ParaListe.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace qoma::guitest {
namespace {

using namespace gui;

// The row whose name repeats the row before it, and a later row.
constexpr qint16 kRowBeforeIndex = 29, kRowBeforeSub = 11;
constexpr qint16 kFaultyIndex = 31, kFaultySub = 10;
constexpr qint16 kLaterIndex = 47, kLaterSub = 56;
const char kFaultyRow[] = "\r\n31,10,SPDCTR_NLIMIT,";
const char kRepeatedName[] = "\r\n31,10,CTRL1_FFACC,";

class FaultyDescription : public SerialDrive, public ::testing::Test {
protected:
    FaultyDescription() : program(options()) {}

    Program::Options options()
    {
        Program::Options options = serialProgramOptions(test);
        options.fileDialogs = &files;
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        faultyPath = databaseFilePath(test.state.programFolder, kServoSample);
        wholePath = QDir(test.state.programFolder).filePath(QStringLiteral("whole.gdb"));
        ASSERT_TRUE(QFile::copy(faultyPath, wholePath));
        QFile file(faultyPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_EQ(text.count(kFaultyRow), 1);
        text.replace(kFaultyRow, kRepeatedName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    // The list of before: the whole file, with the rows the faulty one lacks.
    void loadWholeFile()
    {
        ASSERT_TRUE(program.parameters().ladeGdbDatei(wholePath));
        ASSERT_NE(program.parameters().getParameter(kLaterIndex, kLaterSub), nullptr);
        test.messages.shown.clear();
    }

    // The reader's box, once, and the list holding the rows before the
    // faulty one and nothing from it on.
    void expectRowsReadAfterTheBox(const char* road)
    {
        SCOPED_TRACE(road);
        const QString said = QStringLiteral("Error when reading fileladeParameterData") + faultyPath + QStringLiteral("\r\n");
        int boxes = 0;
        for (const auto& shown : test.messages.shown) {
            if (!shown.text.startsWith(said)) continue;
            ++boxes;
            EXPECT_EQ(shown.title, QStringLiteral("ERROR"));
        }
        EXPECT_EQ(boxes, 1);
        const ParaListe& list = program.parameters();
        EXPECT_NE(list.getParameter(kRowBeforeIndex, kRowBeforeSub), nullptr);
        EXPECT_EQ(list.getParameter(kFaultyIndex, kFaultySub), nullptr);
        EXPECT_EQ(list.getParameter(kLaterIndex, kLaterSub), nullptr);
        test.messages.shown.clear();
    }

    TestState test;
    ScriptedFileDialogs files;
    Program program;
    QString faultyPath;
    QString wholePath;
};

TEST_F(FaultyDescription, EveryRoadGoesOnWithTheRowsRead)
{
    MainWindowLogic& main = program.loadMainWindow();

    // The connect: the drive's program number names the faulty file.
    loadWholeFile();
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    {
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
    }
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_TRUE(test.state.gSetupComplete);
    // The rows read carry the drive's values.
    const parameter* before = program.parameters().getParameter(kRowBeforeIndex, kRowBeforeSub);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->wertGeraetValid);
    expectRowsReadAfterTheBox("connect");
    main.VerbindungTrennen(false);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);

    // The serial dialog's port "SIM" on the faulty file.
    loadWholeFile();
    files.answers = {faultyPath};
    storeSerialSettings(QStringLiteral("SIM"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    VerbindSerLogic& dialog = program.serialDialog();
    dialog.Form_Load();
    dialog.ConnectRS485Button_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    expectRowsReadAfterTheBox("SIM");
    dialog.verbindungTrennenSerial(false);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);

    // Offline, a parameter file loads the file its program number names.
    loadWholeFile();
    const QString parameterFile = QDir(test.state.programFolder).filePath(QStringLiteral("servo.qrx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"), parameterFile));
    EXPECT_TRUE(program.loadSave().loadParameterFile(parameterFile));
    EXPECT_TRUE(test.state.gParameterListValid);
    expectRowsReadAfterTheBox("offline");
}

} // namespace
} // namespace qoma::guitest

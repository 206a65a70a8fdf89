// A description file cut short, loaded through every road a local file takes:
// the connect over the serial dialog, the dialog's port "SIM" and a parameter
// file opened offline. A cut that the file's text shows (inside its data
// section at a line end, in the middle of any line) loads what it holds and
// says so once, naming the file and the cut (a row cut in its middle is no
// parameter); the whole file loads without a word.
#include "SerialProgram.h"
#include "support/ModalWindowAnswer.h"
#include "support/RowNames.h"
#include "support/ScriptedFileDialogs.h"

#include "files/LoadSave.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <functional>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;

QByteArray servoSample()
{
    QFile file(kSampleDatabase + u'/' + kServoSample);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample up to the end of text; with the line end after it when
// lineEnd is set.
QByteArray upTo(const QByteArray& sample, const char* text, bool lineEnd)
{
    const qsizetype at = sample.indexOf(text);
    if (at < 0) return {};
    const qsizetype end = at + qsizetype(qstrlen(text));
    return lineEnd ? sample.left(sample.indexOf("\r\n", end) + 2) : sample.left(end);
}

const char kDataRow[] = "\r\n48,19,DATSET_DATASPEED,Dataspeed,0,INT32,1,1,100,1,30";
const char kDataRowStart[] = "\r\n48,19,DATSET_DATA";
const char kLacksTheRest[] =
    "it ends with its section [ParameterData] and lacks [ParameterText], [Groups], [Monitoring], [OperateMonitor], "
    "which follow it: it was cut short";

struct Cut {
    const char* name;
    std::function<QByteArray(const QByteArray&)> cut;
    const char* said; // the first thing the warning names; nullptr: no warning
    const char* range; // the range of 48.19 as loaded; nullptr: no parameter 48.19
};

const Cut kCuts[] = {
    {"Whole", [](const QByteArray& s) { return s; }, nullptr, "1..3000"},
    {"AtALineEndInsideTheDataSection", [](const QByteArray& s) { return upTo(s, kDataRow, true); }, kLacksTheRest,
     "1..3000"},
    {"AfterTheDataSection", [](const QByteArray& s) { return upTo(s, "\r\n\r\n[ParameterText]", false).chopped(15); },
     kLacksTheRest, "1..3000"},
    {"InsideADataRow", [](const QByteArray& s) { return upTo(s, kDataRow, false); }, "its last line is cut off",
     nullptr},
    {"InsideADataRowBeforeItsType", [](const QByteArray& s) { return upTo(s, kDataRowStart, false); },
     "its last line is cut off", nullptr},
    {"InsideTheLastRowOfTheLastSection", [](const QByteArray& s) { return s.chopped(5); }, "its last line is cut off",
     "1..3000"},
};

class CutDescription : public SerialDrive, public ::testing::TestWithParam<Cut> {
protected:
    CutDescription() : program(options()) {}

    Program::Options options()
    {
        Program::Options options = serialProgramOptions(test);
        options.fileDialogs = &files;
        return options;
    }

    void SetUp() override
    {
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        const QByteArray sample = servoSample();
        ASSERT_GT(sample.size(), 10000);
        const QByteArray cut = GetParam().cut(sample);
        ASSERT_FALSE(cut.isEmpty());
        ASSERT_EQ(GetParam().said == nullptr, cut == sample);
        QFile file(databaseFilePath(test.state.programFolder, kServoSample));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(cut), cut.size());
    }

    // Exactly the warning of the row, naming the file; or no message.
    void expectSaid(const char* road)
    {
        SCOPED_TRACE(road);
        const char* said = GetParam().said;
        if (!said) {
            for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        } else {
            ASSERT_EQ(test.messages.shown.size(), 1u);
            const auto& shown = test.messages.shown[0];
            EXPECT_EQ(shown.title, QStringLiteral("WARNING"));
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("The device description file is incomplete")))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(databaseFilePath(test.state.programFolder, kServoSample) +
                                            QStringLiteral(":\r\n- ") + QString::fromLatin1(said)))
                << shown.text.toStdString();
        }
        const parameter* speed = program.parameters().getParameter(48, 19);
        if (!GetParam().range) {
            // A row cut off in the middle is no parameter.
            EXPECT_EQ(speed, nullptr);
        } else {
            ASSERT_NE(speed, nullptr);
            EXPECT_EQ(speed->minmax, QString::fromLatin1(GetParam().range));
        }
        test.messages.shown.clear();
    }

    TestState test;
    ScriptedFileDialogs files;
    Program program;
};

TEST_P(CutDescription, EveryLoadSaysWhatItsTextShowsCut)
{
    MainWindowLogic& main = program.loadMainWindow();

    // The connect loads the file the drive's program number names.
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    {
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
    }
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    expectSaid("connect");
    main.VerbindungTrennen(false);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    // The disconnect loads the recording window hidden, which names the
    // objects it needs that a cut file lacks: that is no load's message.
    test.messages.shown.clear();

    // The serial dialog's port "SIM" loads the file chosen.
    files.answers = {databaseFilePath(test.state.programFolder, kServoSample)};
    storeSerialSettings(QStringLiteral("SIM"), QStringLiteral("19200"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    VerbindSerLogic& dialog = program.serialDialog();
    dialog.Form_Load();
    dialog.ConnectRS485Button_Click();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    expectSaid("SIM");
    dialog.verbindungTrennenSerial(false);
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    test.messages.shown.clear();

    // Offline, a parameter file loads the file its program number names.
    const QString parameterFile = QDir(test.state.programFolder).filePath(QStringLiteral("servo.qrx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"), parameterFile));
    EXPECT_TRUE(program.loadSave().loadParameterFile(parameterFile));
    EXPECT_TRUE(test.state.gParameterListValid);
    expectSaid("offline");
}

INSTANTIATE_TEST_SUITE_P(Table, CutDescription, ::testing::ValuesIn(kCuts), test::RowName());

} // namespace
} // namespace qoma::guitest

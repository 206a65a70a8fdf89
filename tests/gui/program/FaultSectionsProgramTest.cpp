// The error memory a parameter file carries, through the program's own
// "Open..." and "Save as..." offline: a file opened after one with fault
// sections shows its own (empty) history with its own fault words, and a
// file saved then holds no other file's sections; nor does one opened after
// a connect and a disconnect, which leave the earlier file's list behind.
#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "program/DiagnosticsWindows.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace qoma::guitest {
namespace {

using namespace gui;

// One fault section: number, class, time, qualifier.
QByteArray faultSection(int n, int number)
{
    return "[FAULT_" + QByteArray::number(n) + "]\r\n51,1," + QByteArray::number(number) + "\r\n51,2,3\r\n51,4," +
           QByteArray::number(100 * n) + "\r\n51,3,0\r\n\r\n";
}

class FaultSectionsProgram : public SerialDrive, public ::testing::Test {
protected:
    FaultSectionsProgram() : program(withDialogs(serialProgramOptions(test)))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    Program::Options withDialogs(Program::Options options)
    {
        options.fileDialogs = &dialogs;
        return options;
    }
    QString filePath(const char* name) const { return QDir(test.state.programFolder).filePath(QString::fromLatin1(name)); }
    // The servo's sample parameter file with these sections before its
    // monitoring section and these fault and warning words (STD_SIGSR, STD_WARNSIGSR).
    QString sampleWith(const char* name, const QByteArray& sections, int faultWord, int warningWord)
    {
        QFile sample(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        QByteArray bytes = sample.readAll();
        bytes.replace("[Monitoring]", sections + "[Monitoring]");
        bytes.replace("28,3,0,\"Sigsr\"", "28,3," + QByteArray::number(faultWord) + ",\"Sigsr\"");
        bytes.replace("28,4,0,\"Warnsigsr\"", "28,4," + QByteArray::number(warningWord) + ",\"Warnsigsr\"");
        const QString path = filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(bytes);
        return path;
    }
    void open(const QString& path)
    {
        dialogs.answers = {path};
        program.loadMainWindow().menuCommand(QStringLiteral("mnuFileOpen"));
    }
    void saveAs(const QString& path)
    {
        dialogs.answers = {path};
        program.loadMainWindow().menuCommand(QStringLiteral("mnuFileSaveAs"));
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    FehlerspeicherLogic& errorMemory() { return program.diagnostics().errorMemoryWindow(); }
    void noBoxes()
    {
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        test.messages.shown.clear();
    }

    ScriptedFileDialogs dialogs;
    TestState test;
    Program program;
};

// Three entries and fault bit 0; then a file whose error memory holds none
// (no section, or a first section that is not [FAULT_1]) with fault bit 2.
TEST_F(FaultSectionsProgram, AFileOpenedAfterOneWithFaultsShowsAndSavesOnlyItsOwn)
{
    const QString first =
        sampleWith("three-faults.qrx", faultSection(1, 0x1101) + faultSection(2, 0x1102) + faultSection(3, 0x1103), 1, 0);
    ASSERT_FALSE(first.isEmpty());
    struct Row {
        const char* name;
        QByteArray sections;
    };
    const Row rows[] = {
        {"no fault section", {}},
        {"its first section is [FAULT_2]", faultSection(2, 0x1104)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open(first);
        noBoxes();
        ASSERT_TRUE(errorMemory().state().visible);
        ASSERT_EQ(errorMemory().state().history.size(), 3);
        ASSERT_EQ(errorMemory().state().currentFaults.size(), 1);
        ASSERT_EQ(errorMemory().state().currentFaults[0].number, QStringLiteral("0"));

        const QString second = sampleWith("no-faults.qrx", r.sections, 4, 0);
        ASSERT_FALSE(second.isEmpty());
        open(second);
        noBoxes();
        ASSERT_EQ(test.state.gParameterFileName, second);
        // The window shows the second file's error memory: no entry, its fault word.
        EXPECT_EQ(errorMemory().state().history, QList<FehlerspeicherLogic::HistoryRow>{FehlerspeicherLogic::HistoryRow{}});
        ASSERT_EQ(errorMemory().state().currentFaults.size(), 1);
        EXPECT_EQ(errorMemory().state().currentFaults[0].number, QStringLiteral("2"));

        const QString saved = filePath("saved-after.qrx");
        QFile::remove(saved);
        saveAs(saved);
        noBoxes();
        const QByteArray bytes = bytesOf(saved);
        ASSERT_TRUE(bytes.contains("[Monitoring]")) << bytes.left(200).toStdString();
        EXPECT_FALSE(bytes.contains("[FAULT_")) << "the first file's error memory saved into this one";
    }
}

// The first file's list, still shown when the user closed the window, is
// left behind by a connect (which unloads the window) and the disconnect
// after it (which clears the file's mark): a file without fault sections
// opened then shows nothing of its own, and its save holds no other file's.
TEST_F(FaultSectionsProgram, AFileOpenedAfterAConnectSavesNoEarlierFilesFaults)
{
    const QString first = sampleWith("three-faults.qrx", faultSection(1, 0x1101) + faultSection(2, 0x1102) +
                                                             faultSection(3, 0x1103), 1, 0);
    const QString second = sampleWith("no-faults.qrx", {}, 4, 0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"), QStringLiteral("1"),
                        QStringLiteral("2"), verbser::kMultidrop);
    MainWindowLogic& main = program.loadMainWindow();
    program.diagnostics().loadErrorMemoryForm();
    frmFehlerspeicher* form = program.diagnostics().errorMemoryForm();
    ASSERT_NE(form, nullptr);
    open(first);
    noBoxes();
    ASSERT_EQ(errorMemory().state().history.size(), 3);
    // The user closes the window (its poll rests while hidden), connects and disconnects.
    QWidget* frame = form->parentWidget();
    ASSERT_NE(frame, nullptr);
    frame->close();
    ASSERT_FALSE(errorMemory().state().visible);
    ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
    });
    main.mnuConnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.mnuDisconnect_Click();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    noBoxes();

    open(second);
    noBoxes();
    ASSERT_EQ(test.state.gParameterFileName, second);
    const QString saved = filePath("saved-after-connect.qrx");
    saveAs(saved);
    noBoxes();
    const QByteArray bytes = bytesOf(saved);
    ASSERT_TRUE(bytes.contains("[Monitoring]")) << bytes.left(200).toStdString();
    EXPECT_FALSE(bytes.contains("[FAULT_")) << "the first file's error memory saved into this one";

    // The first file opened again is its own error memory, and saved with it.
    open(first);
    noBoxes();
    ASSERT_EQ(errorMemory().state().history.size(), 3);
    saveAs(saved);
    noBoxes();
    EXPECT_TRUE(bytesOf(saved).contains("[FAULT_3]\r\n51,1,4355\r\n"));
}

} // namespace
} // namespace qoma::guitest

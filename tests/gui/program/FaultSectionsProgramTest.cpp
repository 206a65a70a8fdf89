// The error memory a parameter file carries, through the program's own
// "Open..." and "Save as..." offline: a file opened after one with fault
// sections shows its own (empty) history with its own fault words, and a
// file saved then holds no other file's sections; nor does one opened after
// a connect and a disconnect, which leave the earlier file's list behind, nor
// a save after a second file's list was read but never shown. A save while
// connected holds the drive's error memory, also after a file's was shown.
#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "program/DiagnosticsWindows.h"
#include "qoma/sim/ErrorMemory.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <ostream>
#include <string>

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
    // The file made the simulated drive's: its device name (16 characters,
    // NUL-padded) and motor type, so that it opens while connected.
    static bool forTheDrive(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = file.readAll();
        file.close();
        const qsizetype name = bytes.indexOf("#DevDevName=");
        const qsizetype motor = bytes.indexOf("#DevMotType=");
        if (name < 0 || motor < 0) return false;
        QByteArray driveName("QSD-SIM");
        driveName.append(16 - driveName.size(), '\0');
        bytes.replace(motor, bytes.indexOf("\r\n", motor) - motor, "#DevMotType=1001");
        bytes.replace(name, bytes.indexOf("\r\n", name) - name, "#DevDevName=" + driveName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    FehlerspeicherLogic& errorMemory() { return program.diagnostics().errorMemoryWindow(); }
    // Connected through the serial dialog, as its Connect button does it.
    void connectSerial()
    {
        storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        ModalWindowAnswer connect("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        program.loadMainWindow().mnuConnect_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    }
    void disconnect()
    {
        program.loadMainWindow().mnuDisconnect_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    }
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

// The drive's error memory: two entries, fault numbers 0x7501 and 0x3210.
constexpr const char* kDriveFaults[] = {"51,1,29953\r\n", "51,1,12816\r\n"};

// A file's error memory shown offline, then a connect: Save as reads the
// drive's error memory and saves that one, neither the file's nor none.
TEST_F(FaultSectionsProgram, ASaveWhileConnectedHoldsTheDrivesFaultsAfterAFilesWereShown)
{
    drive.addBehaviour(std::make_shared<sim::ErrorMemory>(sim::ErrorMemory::sampleHistory(2)));
    const QString first = sampleWith("three-faults.qrx", faultSection(1, 0x1101) + faultSection(2, 0x1102) +
                                                             faultSection(3, 0x1103), 1, 0);
    ASSERT_FALSE(first.isEmpty());
    program.loadMainWindow();
    open(first);
    noBoxes();
    ASSERT_TRUE(errorMemory().state().visible);
    ASSERT_EQ(errorMemory().state().history.size(), 3);
    connectSerial();
    noBoxes();

    const QString saved = filePath("saved-connected.qrx");
    saveAs(saved);
    noBoxes();
    const QByteArray bytes = bytesOf(saved);
    ASSERT_TRUE(bytes.contains("[Monitoring]")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains("[FAULT_2]\r\n")) << "the drive's error memory was not saved";
    for (const char* fault : kDriveFaults) EXPECT_TRUE(bytes.contains(fault)) << fault;
    EXPECT_FALSE(bytes.contains("[FAULT_3]"));
    EXPECT_FALSE(bytes.contains("51,1,4353\r\n")) << "the file's error memory saved";
    disconnect();
}

// After a file's error memory was shown offline, a second file with fault
// sections whose list is never shown: opened while connected (then the
// disconnect), or offline with a load that a later section ends. A save
// offline then holds no fault sections of the first file: its list is no
// longer the last loaded file's, whatever that file's reading left.
enum class SecondFile { OpenedWhileConnected, LoadEndedByALaterSection };

const char* nameOf(SecondFile road)
{
    return road == SecondFile::OpenedWhileConnected ? "OpenedWhileConnected" : "LoadEndedByALaterSection";
}

void PrintTo(SecondFile road, std::ostream* os)
{
    *os << nameOf(road);
}

class FaultSectionsOfASecondFile : public FaultSectionsProgram, public ::testing::WithParamInterface<SecondFile> {};

TEST_P(FaultSectionsOfASecondFile, LeaveNoEarlierFilesFaultsToAnOfflineSave)
{
    const QString first = sampleWith("three-faults.qrx", faultSection(1, 0x1101) + faultSection(2, 0x1102) +
                                                             faultSection(3, 0x1103), 1, 0);
    const QString second = sampleWith("two-faults.qrx", faultSection(1, 0x1201) + faultSection(2, 0x1202), 4, 0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    program.loadMainWindow();
    open(first);
    noBoxes();
    ASSERT_EQ(errorMemory().state().history.size(), 3);
    if (GetParam() == SecondFile::OpenedWhileConnected) {
        ASSERT_TRUE(forTheDrive(second));
        connectSerial();
        open(second);
        noBoxes();
        ASSERT_EQ(test.state.gParameterFileName, second);
        disconnect();
        noBoxes();
    } else {
        // A monitoring line beyond 16 bits ends the load after the fault sections were read.
        QFile file(second);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.contains("[Monitoring]\r\n"));
        bytes.replace("[Monitoring]\r\n", "[Monitoring]\r\n38,99999\r\n");
        ASSERT_TRUE(file.resize(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        open(second);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Overflow")))
            << test.messages.shown[0].text.toStdString();
        test.messages.shown.clear();
    }

    const QString saved = filePath("saved-offline.qrx");
    saveAs(saved);
    noBoxes();
    const QByteArray bytes = bytesOf(saved);
    ASSERT_TRUE(bytes.contains("[Monitoring]")) << bytes.left(200).toStdString();
    EXPECT_FALSE(bytes.contains("51,1,4353\r\n")) << "the first file's error memory saved";
}

INSTANTIATE_TEST_SUITE_P(Program, FaultSectionsOfASecondFile,
                         ::testing::Values(SecondFile::OpenedWhileConnected, SecondFile::LoadEndedByALaterSection),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

} // namespace
} // namespace qoma::guitest

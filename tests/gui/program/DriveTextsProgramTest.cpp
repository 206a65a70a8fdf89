// A drive's texts padded with NULs, as the drive sends them, through the
// program connected over its own serial Modbus link: every message, status
// text and window that shows one shows it up to its first NUL, a message
// with one stays whole, and the drive's name and a file's are compared up to
// their first NUL, with each other and with compatible.ini.
#include "connection/SerialProgram.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"

#include "diagnostics/frmDeviceInfo.h"
#include "mainwindow/frmMain.h"
#include "paramwindow/frmParameter.h"
#include "program/DiagnosticsWindows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace qoma::guitest {
namespace {

using namespace gui;

const QString kNul(QChar(u'\0'));

// Name, vendor and product code each padded with NULs to their full width.
sim::Identity paddedIdentity()
{
    sim::Identity identity;
    identity.vendor = std::string("TARVELIN") + std::string(8, '\0');
    identity.productCode = std::string("QSD-SIM") + std::string(9, '\0');
    return identity;
}

class DriveTextsProgram : public SerialDrive, public ::testing::Test {
protected:
    DriveTextsProgram() : SerialDrive(paddedIdentity()), program(withDialogs(serialProgramOptions(test)))
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
    }
    Program::Options withDialogs(Program::Options options)
    {
        options.fileDialogs = &dialogs;
        return options;
    }
    // File > Save As into the program folder, as a user saves the drive's
    // parameters: the file's bytes, its device name as the drive gives it.
    QByteArray savedFromTheDrive()
    {
        const QString saved = QDir(test.state.programFolder).filePath(QStringLiteral("saved.qrx"));
        dialogs.answers = {saved};
        program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileSaveAs"))->trigger();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        QFile savedFile(saved);
        EXPECT_TRUE(savedFile.open(QIODevice::ReadOnly));
        return savedFile.readAll();
    }
    // Connects through the serial dialog as a user does; no box on the way.
    MainWindowLogic& connect()
    {
        storeSerialSettings(QStringLiteral("COM21"), QStringLiteral("38400"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = program.loadMainWindow();
        ModalWindowAnswer answer("frmVerbindSer", [](QWidget& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        test.messages.shown.clear();
        return main;
    }
    // The servo's sample parameter file, taken from a drive of another name
    // (padded with NULs as that drive sent it).
    QString otherDevicesFile()
    {
        QFile sample(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        QByteArray bytes = sample.readAll();
        const QByteArray blank = "#DevDevName=" + QByteArray(16, ' ');
        if (!bytes.contains(blank)) return {};
        bytes.replace(blank, "#DevDevName=QSD-OTHER" + QByteArray(7, '\0'));
        const QString path = QDir(test.state.programFolder).filePath(QStringLiteral("other.qrx"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
        return path;
    }

    ScriptedFileDialogs dialogs;
    TestState test;
    Program program;
};

// Online, a file of another device: the message names both devices up to
// their first NUL and keeps every line, the one that says the load is
// cancelled last; nothing is loaded.
TEST_F(DriveTextsProgram, AnotherDevicesFileIsRefusedInOneWholeMessage)
{
    const QString file = otherDevicesFile();
    ASSERT_FALSE(file.isEmpty());
    connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);

    dialogs.answers = {file};
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text.toStdString(), "WARNING\r\n\r\nParameter file not compatible to device.\r\n\r\n"
                                                         "\"QSD-SIM\"=Device\r\n\"QSD-OTHER\"=Parameter file\r\n"
                                                         "\r\nLoading will be canceled!");
    EXPECT_NE(test.state.gParameterFileName, file);
}

// Online, a file saved from the drive with another device's name, one that
// compatible.ini lists for the drive in a section written as a user writes
// it (the drive's name without its NUL padding): the file loads, with no box.
TEST_F(DriveTextsProgram, AFileOfADeviceListedForTheDriveLoads)
{
    QFile compatible(QDir(test.state.programFolder).filePath(QStringLiteral("compatible.ini")));
    ASSERT_TRUE(compatible.open(QIODevice::WriteOnly | QIODevice::Truncate));
    compatible.write("[QSD-SIM]\r\n01=TVD340\r\n");
    compatible.close();
    connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QDir folder(test.state.programFolder);
    QByteArray bytes = savedFromTheDrive();
    const qsizetype name = bytes.indexOf("#DevDevName=");
    ASSERT_GE(name, 0);
    const qsizetype end = bytes.indexOf('\r', name);
    ASSERT_GT(end, name);
    ASSERT_TRUE(bytes.mid(name, end - name).contains('\0')); // the drive's padding, as saved
    bytes.replace(name, end - name, "#DevDevName=TVD340" + QByteArray(10, ' '));
    const QString file = folder.filePath(QStringLiteral("tvd340.qrx"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();

    dialogs.answers = {file};
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(test.state.gParameterFileName, file);
}

QByteArray padded(const char* name, char pad, int count)
{
    return QByteArray(name) + QByteArray(count, pad);
}

// Online, files of the drive ("QSD-SIM", padded with NULs) and of other
// devices, with compatible.ini sections and device names as users write them
// and as the program saves them: each loads, with no box, or is refused with
// the device message naming both devices without their padding.
TEST_F(DriveTextsProgram, FilesLoadWhenTheirDeviceIsTheDrivesOrListedForIt)
{
    struct Row {
        const char* name;
        const char* compatible; // compatible.ini; none: no such file
        QByteArray device;      // the file's text after "#DevDevName="
        const char* refusedAs;  // the file's device in the refusal; none: loads
    };
    const char* const listed = "[QSD-SIM]\r\n01=TVD340\r\n";
    const Row rows[] = {
        {"ListedSavedWithNuls", listed, padded("TVD340", '\0', 10), nullptr},
        {"ListedWithBlanks", listed, padded("TVD340", ' ', 10), nullptr},
        {"ListedBare", listed, "TVD340", nullptr},
        {"ListedWithABlankInside", listed, "TVD 340", nullptr},
        {"ListedSecond", "[QSD-SIM]\r\n01=TVD100\r\n02=TVD340\r\n", padded("TVD340", '\0', 10), nullptr},
        {"ListedInALowerCaseSection", "[qsd-sim]\r\n01=TVD340\r\n", padded("TVD340", '\0', 10), nullptr},
        {"NotListed", listed, padded("TVD341", '\0', 10), "TVD341"},
        {"ListedInLowerCase", "[QSD-SIM]\r\n01=tvd340\r\n", padded("TVD340", '\0', 10), "TVD340"},
        {"ListedForAnotherDevice", "[QSD-OTHER]\r\n01=TVD340\r\n", padded("TVD340", '\0', 10), "TVD340"},
        {"ListedAfterAnEmptyEntry", "[QSD-SIM]\r\n01=\r\n02=TVD340\r\n", padded("TVD340", ' ', 10), "TVD340"},
        {"TheDrivesSavedWithNuls", nullptr, padded("QSD-SIM", '\0', 9), nullptr},
        {"TheDrivesWithBlanks", nullptr, padded("QSD-SIM", ' ', 9), nullptr},
        {"TheDrivesBare", nullptr, "QSD-SIM", nullptr},
        {"TheDrivesWithBlanksInside", nullptr, "QSD - SIM", nullptr},
    };
    connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    const QDir folder(test.state.programFolder);
    const QByteArray bytes = savedFromTheDrive();
    const qsizetype nameLine = bytes.indexOf("#DevDevName=");
    ASSERT_GE(nameLine, 0);
    const qsizetype nameEnd = bytes.indexOf('\r', nameLine);
    ASSERT_EQ(bytes.mid(nameLine, nameEnd - nameLine), "#DevDevName=" + padded("QSD-SIM", '\0', 9));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test.messages.shown.clear();
        QFile compatible(folder.filePath(QStringLiteral("compatible.ini")));
        if (row.compatible) {
            ASSERT_TRUE(compatible.open(QIODevice::WriteOnly | QIODevice::Truncate));
            compatible.write(row.compatible);
            compatible.close();
        } else if (compatible.exists()) {
            ASSERT_TRUE(compatible.remove());
        }
        QByteArray file = bytes;
        file.replace(nameLine, nameEnd - nameLine, "#DevDevName=" + row.device);
        const QString path = folder.filePath(QString::fromLatin1(row.name) + QStringLiteral(".qrx"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(file), file.size());
        out.close();

        dialogs.answers = {path};
        program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
        if (!row.refusedAs) {
            for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
            EXPECT_EQ(test.state.gParameterFileName, path);
            continue;
        }
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text.toStdString(),
                  "WARNING\r\n\r\nParameter file not compatible to device.\r\n\r\n\"QSD-SIM\"=Device\r\n\"" +
                      std::string(row.refusedAs) + "\"=Parameter file\r\n\r\nLoading will be canceled!");
        EXPECT_NE(test.state.gParameterFileName, path);
    }
}

// The other places a drive's text shows while connected: each shows the text
// up to its first NUL.
TEST_F(DriveTextsProgram, EveryOtherPlaceShowsTheDrivesTextsUpToTheirFirstNul)
{
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    main.menuCommand(QStringLiteral("mnuFktDeviceInfo"));
    frmDeviceInfo* info = program.diagnostics().deviceInfoForm();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(program.parameterForm(), nullptr);
    QTreeWidgetItem* root = program.parameterForm()->tree().topLevelItem(0);
    ASSERT_NE(root, nullptr);

    struct Row {
        const char* place;
        QString shown;
        QString expected;
        bool whole; // the whole text, else a part of it
    };
    const Row rows[] = {
        {"status bar", main.statusPanelText(), QStringLiteral(",QSD-SIM,"), false},
        {"parameter tree's device node", root->text(0), QStringLiteral("QSD-SIM"), true},
        {"device information: maker", info->HerstellerLabel->text(), QStringLiteral("TARVELIN"), true},
        {"device information: device type", info->GeraetetypLabel->text(), QStringLiteral("QSD-SIM"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        EXPECT_FALSE(row.shown.contains(kNul)) << row.shown.toStdString();
        if (row.whole) {
            EXPECT_EQ(row.shown.toStdString(), row.expected.toStdString());
        } else {
            EXPECT_TRUE(row.shown.contains(row.expected)) << row.shown.toStdString();
        }
    }
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

} // namespace
} // namespace qoma::guitest

// The program's object graph: every seam wired, the hooks still waiting for
// their windows named, and a start that ends in the shown main window.
#include "core/SettingsKeys.h"
#include "core/forms/Twips.h"
#include "core/forms/frmProgress.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "files/LoadSave.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/frmAbout.h"
#include "io/IoWindows.h"
#include "mainwindow/frmMain.h"
#include "params/ParaListe.h"
#include "program/DiagnosticsWindows.h"
#include "program/OwnFieldbusLinks.h"
#include "program/Program.h"
#include "support/ProgramOptions.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/SequenceEditorState.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"
#include "params/parameter.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"
#include <QMdiSubWindow>
#include <QPointer>
#include "support/Artefacts.h"
#include "support/ModalWindowAnswer.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSettings.h"
#include "support/TestState.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recorder/RecorderState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qoma::guitest {
// Qt PDF keeps allocations of its PDF engine for the process's life, and its
// view registers a scroller gesture that Qt never frees; neither is ours (the
// help test opens the real help window).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\nleak:QScroller::grabGesture\n";
}

namespace {

using namespace gui;

Program::Options testOptions(TestState& test)
{
    return programOptions(test, idleComponent());
}

// The window stands in a frame of the main window's area and shows there
// (the main window itself need not show).
bool shownInTheMainWindow(Program& program, QWidget* window)
{
    QWidget* main = program.mainForm();
    auto* frame = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    return main && frame && main->findChild<QMdiArea*>()->subWindowList().contains(frame) &&
           frame->isVisibleTo(main) && window->isVisibleTo(main);
}

TEST(Program, LeavesNoHookUnset)
{
    TestState test;
    Program program(testOptions(test));
    EXPECT_EQ(program.unsetHooks(), QStringList());
    EXPECT_EQ(test.state.gParaListe, &program.parameters());
    EXPECT_EQ(program.parameters().context().access, &program.link());
}

TEST(Program, StartsIntoTheShownMainWindow)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    ASSERT_EQ(program.start(QString()), 0);
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_EQ(test.state.gMainForm, program.mainWindow());
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_TRUE(program.mainWindow()->state().shown);
    EXPECT_EQ(program.mainWindow()->statusPanelText(), "Not connected");
    // The hidden child windows and the component's part are loaded with the window.
    ASSERT_NE(program.parameterForm(), nullptr);
    EXPECT_FALSE(program.parameterForm()->subWindow()->isVisible());
    ASSERT_NE(program.diagnostics().errorMemoryForm(), nullptr);
    EXPECT_FALSE(program.diagnostics().errorMemoryForm()->isVisible());
    EXPECT_NE(program.ownFieldbusLinks().canForm(), nullptr);
    EXPECT_TRUE(program.mainWindow()->StatusTimer().isActive());
    // Loading again hands out the same window.
    EXPECT_EQ(&program.loadMainWindow(), program.mainWindow());
}

// The component's steps of the main window's load (data path, debug manager
// and log, the protocol behind the Connect button) run inside the load, in
// its order, before the window shows; without an automatic connect too.
TEST(Program, TheComponentsStepsOfTheLoadRunBeforeTheWindowShows)
{
    TestSettings::clear();
    TestState test;
    IdleComponent component;
    Program program(programOptions(test, component.factory()));
    QStringList calls;
    component.manager->called = [&calls, &program](const std::string& call) {
        const bool shown = program.mainForm() && program.mainForm()->isVisible();
        calls << QString::fromStdString(call) + (shown ? QStringLiteral(" after the window showed") : QString());
    };
    ASSERT_EQ(program.start(QString()), 0);
    ASSERT_TRUE(program.mainForm()->isVisible());
    const std::string inTheLoad = "dataPath " + test.state.programFolder.toStdString() +
                                  " | DebugManager | openFile 0 Applikation.log | protocolName ModbusRS485";
    EXPECT_EQ(calls.join(QStringLiteral(" | ")).toStdString(), inTheLoad);
    EXPECT_EQ(program.mainWindow()->state().connectIcon.toStdString(), "ModbusRS485");
    // Nothing of the load is left for the window's first paint.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.join(QStringLiteral(" | ")).toStdString(), inTheLoad);
    component.manager->called = nullptr;
}

// A variable of the process's environment, set for one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

// The communication component not registered: the main window's load shows
// the program's error box with the code in hexadecimal and ends at that
// step; the start still shows the window.
TEST(Program, AComponentNotRegisteredEndsTheLoadWithTheErrorBox)
{
    TestSettings::clear();
    TestState test;
    testing::TempFolder folder("qoma-gui-unregistered");
    const ScopedVariable registry("QOMA_COM_REGISTRY", (folder.path() / "com-registry.ini").string());
    Program program(programOptions(test, {}));
    ASSERT_EQ(program.start(QString()), 0);

    ASSERT_EQ(test.messages.shown.size(), 1u);
    const ShownMessage& box = test.messages.shown[0];
    EXPECT_EQ(box.icon, MessageIcon::Critical);
    EXPECT_EQ(box.title.toStdString(), "ERROR");
    EXPECT_EQ(box.text.toStdString(), "Error in frmMain MDIForm_Load\n800401F3\nThe communication component is not registered");
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    // No step after it: no progress window, no hint in the error panel, no
    // status poll, no protocol behind the Connect button.
    MainWindowLogic& main = *program.mainWindow();
    EXPECT_FALSE(main.frmPrgrss().isLoaded());
    EXPECT_TRUE(main.state().errorEntries.isEmpty());
    EXPECT_FALSE(main.StatusTimer().isActive());
    EXPECT_TRUE(main.state().connectIcon.isEmpty());
    EXPECT_TRUE(program.mainForm()->isVisible());
}

// The servo sample's description file in the program folder and its sample
// parameter file beside it; the file's path, empty when a copy failed.
QString installServoParameterFile(TestState& test)
{
    const QString samples = QStringLiteral(QOMA_SOURCE_DIR "/gui/data");
    const QString file = test.state.programFolder + QStringLiteral("/servo.qrx");
    const bool installed =
        QDir(test.state.programFolder).mkpath(QStringLiteral("database")) &&
        QFile::copy(samples + QStringLiteral("/database/qoma212490_00260.gdb"),
                    test.state.programFolder + QStringLiteral("/database/qoma212490_00260.gdb")) &&
        QFile::copy(samples + QStringLiteral("/samples/qoma212490_00260.qrx"), file);
    return installed ? file : QString();
}

TEST(Program, AParameterFileNamedOnTheCommandLineOpensAtStart)
{
    TestSettings::clear();
    TestState test;
    const QString file = installServoParameterFile(test);
    ASSERT_FALSE(file.isEmpty());

    Program program(testOptions(test));
    ASSERT_EQ(program.start(file), 0);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_EQ(test.state.gParameterFileName, file);
    EXPECT_TRUE(test.state.gParameterListValid);
    EXPECT_EQ(test.state.gDeviceProgNumber, QStringLiteral("00005301"));
    const parameter* start = program.parameters().getParameterByName(QStringLiteral("DATSET_START"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->wertGeraet, 1474);
    // The file opens in the parameter window, maximised, its groups in the tree.
    ASSERT_NE(program.parameterForm(), nullptr);
    EXPECT_TRUE(program.parameterForm()->subWindow()->isVisible());
    EXPECT_TRUE(program.parameterForm()->subWindow()->isMaximized());
    EXPECT_GT(program.parameterWindow().tree().count(), 2);
    EXPECT_GT(program.parameterWindow().model().rowCount(), 0);
    // Closed, the Parameter menu brings it back in its normal placement.
    program.parameterForm()->subWindow()->close();
    EXPECT_FALSE(program.parameterForm()->subWindow()->isVisible());
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuParaFenster"))->trigger();
    EXPECT_TRUE(program.parameterForm()->subWindow()->isVisible());
    EXPECT_FALSE(program.parameterForm()->subWindow()->isMaximized());
    // The description file's count went to the hidden progress window, which
    // holds the status poll while it counts; offline nothing ends that count,
    // so the poll stays off until a connect's progress ends.
    MainWindowLogic& main = *program.mainWindow();
    EXPECT_FALSE(main.StatusTimer().isActive());
    EXPECT_TRUE(main.progress().state().loaded);
    EXPECT_FALSE(program.mainForm()->progressForm().isVisible());
}

// A parameter file keeps the drive's name as the drive sent it: padded with
// NULs, then blanks. Loaded offline, the parameter tree's device node shows
// the name up to its first NUL, as the platform's tree shows a text; the
// name the program keeps has all sixteen characters.
TEST(Program, AFilesPaddedDeviceNameShowsInTheTreeUpToItsFirstNul)
{
    TestSettings::clear();
    TestState test;
    const QString sample = installServoParameterFile(test);
    ASSERT_FALSE(sample.isEmpty());
    QFile in(sample);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    in.close();
    const QByteArray padded = QByteArray("QSD-SIM") + QByteArray(5, '\0') + QByteArray(4, ' ');
    const QByteArray blank = "#DevDevName=" + QByteArray(16, ' ');
    ASSERT_TRUE(bytes.contains(blank));
    bytes.replace(blank, "#DevDevName=" + padded);
    const QString file = test.state.programFolder + QStringLiteral("/named.qrx");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    Program program(testOptions(test));
    ASSERT_EQ(program.start(file), 0);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    ASSERT_NE(program.parameterForm(), nullptr);
    QTreeWidget& tree = program.parameterForm()->tree();
    ASSERT_GT(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("QSD-SIM"));
    saveArtefact(*program.parameterForm(), QStringLiteral("program-parameter-window-padded-device-name"));

    // What the file holds is kept whole; only the control cuts it.
    EXPECT_EQ(test.state.gDeviceDisplayName, QString::fromLatin1(padded));
}

// Every entry of the error list, the hint the load put first included.
TEST(Program, ASavedParameterFileListsEveryEntryOfTheErrorList)
{
    TestSettings::clear();
    TestState test;
    const QString file = installServoParameterFile(test);
    ASSERT_FALSE(file.isEmpty());
    Program program(testOptions(test));
    ASSERT_EQ(program.start(file), 0);
    ASSERT_NE(program.mainWindow(), nullptr);
    MainWindowLogic& main = *program.mainWindow();
    ASSERT_EQ(main.state().errorEntries.size(), 1);
    main.AddError(QStringLiteral("Object 38.3: value out of range"));

    const QString saved = QDir(test.state.programFolder).filePath(QStringLiteral("saved.qrx"));
    ASSERT_TRUE(program.loadSave().saveParameterFile(saved));
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(written.readAll()).split(QStringLiteral("\r\n"));
    const auto section = lines.indexOf(QStringLiteral("[SynchronousErrors]"));
    ASSERT_GE(section, 0);
    EXPECT_EQ(lines.mid(section + 1, 3),
              (QStringList{QStringLiteral("001 [Use double-click to clear this display!]"),
                           QStringLiteral("002 Object 38.3: value out of range"), QString()}));
}

TEST(Program, TheFileMenuOpensAParameterFile)
{
    TestSettings::clear();
    TestState test;
    const QString file = installServoParameterFile(test);
    ASSERT_FALSE(file.isEmpty());

    ScriptedFileDialogs dialogs;
    dialogs.answers = {file};
    Program::Options options = testOptions(test);
    options.fileDialogs = &dialogs;
    Program program(std::move(options));
    program.loadMainWindow();
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_EQ(test.state.gParameterFileName, file);
    EXPECT_TRUE(test.state.gParameterListValid);
}

// Offline, what a parameter file brings decides two entries: its recording
// makes the recording window reachable (menu and toolbar), and the device's
// extension manual, when the help index names one, the extension help.
TEST(Program, OfflineARecordingAndAnExtensionManualFromTheFileAreReachable)
{
    TestSettings::clear();
    TestState test;
    const QString plain = installServoParameterFile(test);
    ASSERT_FALSE(plain.isEmpty());
    const QString help = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/help/");
    const QString ownHelp = test.state.programFolder + QStringLiteral("/help/");
    ASSERT_TRUE(QDir().mkpath(ownHelp));
    for (const char* name : {"help.ini", "servo_extension.pdf"})
        ASSERT_TRUE(QFile::copy(help + QLatin1String(name), ownHelp + QLatin1String(name)));
    const QString recorded = test.state.programFolder + QStringLiteral("/recorded.qrx");

    ScriptedFileDialogs dialogs;
    dialogs.answers = {plain, recorded};
    Program::Options options = testOptions(test);
    options.fileDialogs = &dialogs;
    Program program(std::move(options));
    MainWindowLogic& main = program.loadMainWindow();
    frmMain& form = *program.mainForm();
    form.show();
    const auto reachable = [&form] {
        return std::pair{form.entry(QStringLiteral("mnuAufzeichnung"))->isEnabled(),
                         form.button(QStringLiteral("Scope"))->isEnabled()};
    };
    const auto extensionHelp = [&form] { return form.entry(QStringLiteral("mnuHelpOnDeviceExtention"))->isEnabled(); };
    EXPECT_EQ(reachable(), std::pair(false, false));
    EXPECT_FALSE(extensionHelp());

    // A file without a recording: the extension manual only.
    form.entry(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_EQ(test.state.gParameterFileName, plain);
    EXPECT_TRUE(extensionHelp());
    EXPECT_EQ(reachable(), std::pair(false, false));

    // The same file saved with a recording, the plain one loaded over it, then this one opened.
    program.recorder().gOrsaDatenstring = OrsaBufferBuilder::counting(2, 3).text();
    ASSERT_TRUE(program.loadSave().saveParameterFile(recorded));
    ASSERT_TRUE(program.loadSave().loadParameterFile(plain));
    main.aktualisiereMenu();
    ASSERT_TRUE(program.recorder().gOrsaDatenstring.isEmpty());
    EXPECT_EQ(reachable(), std::pair(false, false));
    form.entry(QStringLiteral("mnuFileOpen"))->trigger();
    ASSERT_EQ(test.state.gParameterFileName, recorded);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_EQ(reachable(), std::pair(true, true));
    form.button(QStringLiteral("Scope"))->trigger();
    EXPECT_TRUE(program.recordingWiring().window().gRecordingWindowLoaded());

    // Without the help index nothing names an extension manual.
    ASSERT_TRUE(QFile::remove(ownHelp + QStringLiteral("help.ini")));
    ASSERT_TRUE(program.loadSave().loadParameterFile(plain));
    main.aktualisiereMenu();
    EXPECT_FALSE(extensionHelp());
}

// The parameter window's warning lines take the width their texts need,
// whatever the font: here one larger than the design's.
TEST(Program, TheParameterWindowsWarningLinesFitTheirTextsInALargerFont)
{
    TestSettings::clear();
    TestState test;
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.6);
    QApplication::setFont(larger);
    {
        Program program(testOptions(test));
        program.loadMainWindow();
        program.mainForm()->show();
        program.parameterWindow().showNormal();
        program.parameterWindow().setNoConfigurationWarning(true);
        auto* line = program.parameterForm()->findChild<QLabel*>(QStringLiteral("lblNoConfigurationParam"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_GE(line->width(), line->sizeHint().width()) << line->text().toStdString();
    }
    QApplication::setFont(before);
}

TEST(Program, AFilesErrorMemoryShowsOfflineAndTheDiagnosticMenuOpensItsWindows)
{
    TestSettings::clear();
    TestState test;
    const QString sample = installServoParameterFile(test);
    ASSERT_FALSE(sample.isEmpty());
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray faults = "[FAULT_1]\r\n51,1,29953\r\n51,2,3\r\n51,4,43425\r\n51,3,26\r\n\r\n";
    const QString withFaults = test.state.programFolder + QStringLiteral("/faults.qrx");
    QFile out(withFaults);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(bytes).replace("[Monitoring]", faults + "[Monitoring]"));
    out.close();

    Program program(testOptions(test));
    ASSERT_EQ(program.start(withFaults), 0);
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    FehlerspeicherLogic& errorMemory = program.diagnostics().errorMemoryWindow();
    EXPECT_TRUE(errorMemory.state().visible);
    ASSERT_NE(program.diagnostics().errorMemoryForm(), nullptr);
    EXPECT_TRUE(program.diagnostics().errorMemoryForm()->isVisible());
    ASSERT_EQ(errorMemory.state().history.size(), 1);
    EXPECT_EQ(errorMemory.state().history[0].position, QStringLiteral("last fault"));
    const auto& entries = program.mainWindow()->state().menus.entries;
    EXPECT_TRUE(entries.value(QStringLiteral("mnuFktFehlerspeicher")));
    EXPECT_FALSE(entries.value(QStringLiteral("mnuFktFehlerspeicherLoeschen")));
    EXPECT_TRUE(entries.value(QStringLiteral("mnuFktDeviceInfo")));

    // The device information window loads on its first opening, as a child of the main window.
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuFktDeviceInfo"))->trigger();
    frmDeviceInfo* info = program.diagnostics().deviceInfoForm();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(program.mainWindow()->ActiveForm(), QStringLiteral("frmDeviceInfo"));
    EXPECT_EQ(info->ProgNrLabel->text(), QStringLiteral("PR212.9"));
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    // Fixed borders: the device information window has a minimise button,
    // the error memory window none; neither has a maximise button.
    const Qt::WindowFlags infoFrame = info->parentWidget()->windowFlags();
    const Qt::WindowFlags memoryFrame = program.diagnostics().errorMemoryForm()->parentWidget()->windowFlags();
    EXPECT_TRUE(infoFrame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(infoFrame.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(memoryFrame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(memoryFrame.testFlag(Qt::WindowMaximizeButtonHint));

    // A file without an error memory opened next shows its own, empty one:
    // the mark the file before set stays, and with it the entry (cleared,
    // the window would keep that file's history for a save to write into
    // this one).
    ASSERT_TRUE(program.loadSave().loadParameterFile(sample));
    program.mainWindow()->aktualisiereMenu();
    EXPECT_TRUE(program.mainWindow()->state().menus.entries.value(QStringLiteral("mnuFktFehlerspeicher")));
    ASSERT_EQ(errorMemory.state().history.size(), 1);
    EXPECT_EQ(errorMemory.state().history[0], FehlerspeicherLogic::HistoryRow{});
}

TEST(Program, TheHelpMenuReachesTheHelpSystem)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    program.loadMainWindow();
    // No software manual is set up here: the help system says so.
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuHelpOnSoftware"))->trigger();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_FALSE(test.messages.shown[0].text.contains(QStringLiteral("Not available yet")));
}

// Help on the software opens the manual the installation named in the
// setting, in the program's help window; without the setting it names none.
TEST(Program, HelpOnTheSoftwareOpensTheManualTheSettingNames)
{
    TestSettings::clear();
    TestState test;
    ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("help")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_PROGRAM_DIR "/help/qoma_software.pdf"),
                            test.state.programFolder + QStringLiteral("/help/qoma_software.pdf")));
    Program program(testOptions(test));
    program.loadMainWindow();
    QAction* helpOnSoftware = program.mainForm()->findChild<QAction*>(QStringLiteral("mnuHelpOnSoftware"));
    helpOnSoftware->trigger();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, "Helpfile not found!");
    test.messages.shown.clear();
    TestSettings::set(gui::settings::kHelpOnSoftware, QStringLiteral("qoma_software.pdf"));
    helpOnSoftware->trigger();
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("frmHelp") && window->isVisible()) shown = window;
    EXPECT_NE(shown, nullptr);
    if (shown) shown->close();
}

// File > Exit while a help manual is open ends the program with every window
// it opened: none of them stays shown to keep the application (and its
// one-instance lock) alive.
TEST(Program, ExitClosesTheHelpWindowWithTheMainWindow)
{
    TestSettings::clear();
    TestState test;
    ASSERT_TRUE(QDir(test.state.programFolder).mkpath(QStringLiteral("help")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QOMA_PROGRAM_DIR "/help/qoma_software.pdf"),
                            test.state.programFolder + QStringLiteral("/help/qoma_software.pdf")));
    TestSettings::set(gui::settings::kHelpOnSoftware, QStringLiteral("qoma_software.pdf"));
    Program program(testOptions(test));
    program.loadMainWindow().Show();
    frmMain& main = *program.mainForm();
    ASSERT_TRUE(main.isVisible());
    main.findChild<QAction*>(QStringLiteral("mnuHelpOnSoftware"))->trigger();
    QWidget* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("frmHelp") && window->isVisible()) help = window;
    ASSERT_NE(help, nullptr);

    main.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(help->isVisible());
    // What keeps an application running: a shown window of its own.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && !window->parentWidget()) << window->objectName().toStdString();
}

// The parameter window is loaded hidden with the main window: closed without
// having been shown, it keeps no place of its own, and a later session shows
// it at the design's place when it is set to the normal state.
TEST(Program, AParameterWindowNeverShownKeepsNoPlace)
{
    TestSettings::clear();
    {
        TestState test;
        Program program(testOptions(test));
        program.loadMainWindow().Show();
        ASSERT_NE(program.parameterForm(), nullptr);
        ASSERT_FALSE(program.parameterForm()->subWindow()->isVisible());
        program.mainForm()->close();
        ASSERT_FALSE(program.mainForm()->isVisible());
    }
    const QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
    for (const char* key : {"Windows/frmParameter_Left", "Windows/frmParameter_Top", "Windows/frmParameter_Width",
                            "Windows/frmParameter_Height"})
        EXPECT_FALSE(settings.contains(QLatin1String(key))) << key << " = " << settings.value(QLatin1String(key)).toString().toStdString();
    TestState test;
    Program program(testOptions(test));
    program.loadMainWindow().Show();
    program.parameterWindow().showNormal();
    const QMdiSubWindow* frame = program.parameterForm()->subWindow();
    EXPECT_EQ(frame->size(), QSize(gui::twipsToPixels(10000), gui::twipsToPixels(6500)));
}

// The parameter window's place is stored when the program ends, as the
// window stands; a window minimised then keeps the place stored before, not
// its icon's.
TEST(Program, TheParameterWindowsPlaceIsStoredAtTheEndButNotAsAnIcon)
{
    TestSettings::clear();
    const QRect placed(40, 30, 500, 300);
    const auto stored = [] {
        const QSettings settings(QStringLiteral("TARVELIN"), QStringLiteral("QOMA"));
        QStringList values;
        for (const char* key : {"Windows/frmParameter_Left", "Windows/frmParameter_Top", "Windows/frmParameter_Width",
                                "Windows/frmParameter_Height"})
            values << settings.value(QLatin1String(key)).toString();
        return values.join(u' ').toStdString();
    };
    const std::string placedTwips = QStringList{QString::number(gui::pixelsToTwips(placed.x())),
                                                QString::number(gui::pixelsToTwips(placed.y())),
                                                QString::number(gui::pixelsToTwips(placed.width())),
                                                QString::number(gui::pixelsToTwips(placed.height()))}
                                        .join(u' ')
                                        .toStdString();
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "normal");
        TestState test;
        Program program(testOptions(test));
        program.loadMainWindow().Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program.mainForm()));
        program.parameterWindow().showNormal();
        QMdiSubWindow* frame = program.parameterForm()->subWindow();
        if (minimised) {
            // Where the run before left it.
            EXPECT_EQ(frame->geometry(), placed);
            frame->showMinimized();
            ASSERT_TRUE(frame->isMinimized());
            ASSERT_NE(frame->geometry(), placed);
        } else {
            frame->setGeometry(placed);
        }
        program.mainForm()->close();
        ASSERT_FALSE(program.mainForm()->isVisible());
        EXPECT_EQ(stored(), placedTwips);
    }
}

TEST(Program, EveryMenuEntryHasItsCommand)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    // An entry without a command would only say "Not available yet".
    EXPECT_EQ(main.entriesWithoutCommand(), QStringList());
    // The status poll and the power switch reach every window they drive.
    EXPECT_EQ(program.unsetHooks(), QStringList());
    // Without a component the about box keeps its design text.
    program.mainForm()->show();
    QString component;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        component = about->lblVersionNexolink->text();
        about->accept();
    });
    main.mnuHelpAbout_Click();
    EXPECT_EQ(component, "Version Nexolink");
}

TEST(Program, TheIoAndCaptureMenusOpenTheirWindows)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    const QString database = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/");
    // The servo type reports its IO: the flexible window, built from the list.
    ASSERT_TRUE(program.parameters().ladeGdbDatei(database + QStringLiteral("qoma212490_00260.gdb")));
    main.menuCommand(QStringLiteral("mnuIO"));
    EXPECT_TRUE(test.state.gUseIoFlex);
    ASSERT_NE(program.ioWindows().flexForm(), nullptr);
    EXPECT_TRUE(shownInTheMainWindow(program, program.ioWindows().flexForm()));
    // Offline the list answers: its words hold no IO, so no rows.
    EXPECT_TRUE(program.ioWindows().flex().state().loaded);
    main.menuCommand(QStringLiteral("mnuCapture"));
    ASSERT_NE(program.ioWindows().captureForm(), nullptr);
    EXPECT_TRUE(shownInTheMainWindow(program, program.ioWindows().captureForm()));
    EXPECT_TRUE(test.state.gUseCapture);
    // A connection change unloads them.
    main.unloadAll(false);
    EXPECT_EQ(program.ioWindows().flexForm(), nullptr);
    EXPECT_FALSE(test.state.gUseCapture);
    // The stepper type has the fixed words only: the fixed window.
    ASSERT_TRUE(program.parameters().ladeGdbDatei(database + QStringLiteral("qoma123450_00100.gdb")));
    main.menuCommand(QStringLiteral("mnuIO"));
    EXPECT_FALSE(test.state.gUseIoFlex);
    ASSERT_NE(program.ioWindows().fixedForm(), nullptr);
    EXPECT_TRUE(shownInTheMainWindow(program, program.ioWindows().fixedForm()));
    // Its frame's close box unloads it (nothing forced: no question), and
    // the frame goes with it: the area keeps no empty frame.
    const QPointer<QWidget> frame = program.ioWindows().fixedForm()->parentWidget();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.ioWindows().fixedForm(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull(); }));
    EXPECT_TRUE(test.messages.shown.empty());
    main.menuCommand(QStringLiteral("mnuIO"));
    ASSERT_NE(program.ioWindows().fixedForm(), nullptr);
    main.unloadAll(true);
    EXPECT_EQ(program.ioWindows().fixedForm(), nullptr);
}

TEST(Program, TheDatasetEntryOpensTheRecordWindowOnlyWithRecords)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    // No description file: no records, the entry goes and the window with it.
    main.menuCommand(QStringLiteral("mnuDataset"));
    EXPECT_FALSE(program.sequenceWindow().loaded());
    EXPECT_TRUE(test.state.gNoMotionSequence);
    EXPECT_FALSE(main.state().datasetVisible);
    // Offline with the servo sample: its records from the list's values, shown.
    ASSERT_TRUE(program.parameters().ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
    parameter* available = program.parameters().getParameterByName(QStringLiteral("DATSET_AVAILCNT"));
    ASSERT_NE(available, nullptr);
    available->wertUser = available->wertGeraet = 4;
    main.menuCommand(QStringLiteral("mnuDataset"));
    ASSERT_TRUE(program.sequenceWindow().loaded());
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 4);
    EXPECT_TRUE(shownInTheMainWindow(program, program.sequenceWindow().form()));
    EXPECT_FALSE(test.state.gNoMotionSequence);
    EXPECT_TRUE(main.state().datasetVisible);
    // The operation panel asks the editor, not a stand-in.
    EXPECT_EQ(program.sequenceWindow().recordCount(), 4);
    program.sequenceWindow().form()->close();
    EXPECT_FALSE(shownInTheMainWindow(program, program.sequenceWindow().form()));
    EXPECT_TRUE(program.sequenceWindow().loaded());
}

TEST(Program, ExpertOptionReachesTheLoginWindow)
{
    struct Row {
        const char* commandLine;
        const char* typed;
        bool expert;
        int windows;
    };
    const Row rows[] = {
        {"/EXPERT", "318205", true, 1},
        {"/EXPERT", "318206", false, 1},
        {"/EXPERT=111111", "318205", true, 1},
        {"/EXPERT=318205", "", true, 0},
    };
    for (const auto& row : rows) {
        TestSettings::clear();
        TestState test;
        Program program(testOptions(test));
        // Types the code and logs in; a wrong code keeps the window, so "Login USER" ends it.
        ModalWindowAnswer login("frmLogin", [&row](QWidget& window) {
            auto* code = window.findChild<QLineEdit*>(QStringLiteral("txtPwd"));
            auto* ok = window.findChild<QPushButton*>(QStringLiteral("okButton"));
            auto* user = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
            ASSERT_TRUE(code && ok && user);
            code->setText(QString::fromLatin1(row.typed));
            ok->click();
            if (window.isVisible()) user->click();
        });
        ASSERT_EQ(program.start(QString::fromLatin1(row.commandLine)), 0) << row.commandLine;
        EXPECT_EQ(test.state.gExpertMode, row.expert) << row.commandLine;
        EXPECT_EQ(login.answered, row.windows) << row.commandLine;
    }
}

TEST(Program, RecordingMenuOpensTheRecordingWindowInTheMainWindow)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    program.mainForm()->show();
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    QMdiSubWindow* shown = nullptr;
    for (QMdiSubWindow* child : program.mainForm()->mdiArea().subWindowList())
        if (child->widget() && child->widget()->objectName() == QStringLiteral("frmAufzeichnung")) shown = child;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // Offline: the window's inputs stay locked.
    EXPECT_FALSE(program.recordingWiring().window().globals().gRecordingInputsEnabled);
}

TEST(Program, MainWindowKeepsRoomForTheRecordingWindowHidesItAtADisconnectAndUnloadsItAtTheEnd)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    frmMain& form = *program.mainForm();
    RecordWindow& scope = program.recordingWiring().window();
    form.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Its activation counts the main window's bars into the minimum height.
    main.menuCommand(QStringLiteral("mnuAufzeichnung"));
    ASSERT_TRUE(scope.gRecordingWindowLoaded());
    EXPECT_EQ(scope.gRecordingMinHeight(), recordingMinHeight(scope.sizes(), form.barsTwips()));
    EXPECT_EQ(scope.gRecordingMinWidth(), recordingMinWidth(scope.sizes()));
    // Maximised, it keeps the main window from shrinking below that.
    scope.subWindow()->showMaximized();
    const QSize room(twipsToPixels(int(scope.gRecordingMinWidth())), twipsToPixels(int(scope.gRecordingMinHeight())));
    // The main window's own minimum may be higher.
    const QSize expected = room.expandedTo(form.minimumSizeHint());
    ASSERT_LT(form.minimumSizeHint().width(), room.width());
    form.resize(room / 2);
    for (int i = 0; i < 20 && form.size() != expected; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), expected);
    EXPECT_TRUE(scope.subWindow()->isMaximized());
    // A disconnect, offline too, hides it.
    main.mnuDisconnect_Click();
    EXPECT_FALSE(scope.subWindow()->isVisible());
    EXPECT_TRUE(scope.isLoaded());
    // A connection change keeps it; the end unloads it, its placement saved.
    main.unloadAll(false);
    EXPECT_TRUE(scope.isLoaded());
    main.unloadAll(true);
    EXPECT_FALSE(scope.isLoaded());
    EXPECT_FALSE(scope.gRecordingWindowLoaded());
    for (QMdiSubWindow* child : form.mdiArea().subWindowList())
        EXPECT_NE(child->widget() ? child->widget()->objectName() : QString(), QStringLiteral("frmAufzeichnung"));
    const QSettings settings(QString::fromLatin1(settings::kOrganisation), test.state.gAppName);
    EXPECT_TRUE(settings.contains(QStringLiteral("Windows/frmAufzeichnung_Width")));
}

TEST(Program, ADisconnectCreatesTheRecordingWindowHidden)
{
    TestSettings::clear();
    TestState test;
    Program program(testOptions(test));
    MainWindowLogic& main = program.loadMainWindow();
    program.mainForm()->show();
    RecordWindow& scope = program.recordingWiring().window();
    ASSERT_FALSE(scope.isLoaded());
    main.mnuDisconnect_Click();
    EXPECT_TRUE(scope.isLoaded());
    EXPECT_EQ(scope.loads(), 1);
    ASSERT_NE(scope.subWindow(), nullptr);
    EXPECT_FALSE(scope.subWindow()->isVisible());
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

TEST(Program, OwnMessageServiceWhenNoneIsGiven)
{
    TestState test;
    Program::Options options = testOptions(test);
    options.messages = nullptr;
    test.state.messages = nullptr;
    {
        Program program(std::move(options));
        EXPECT_NE(test.state.messages, nullptr);
        EXPECT_FALSE(program.unsetHooks().contains(QStringLiteral("messages")));
    }
    // The program's own service goes with it.
    EXPECT_EQ(test.state.messages, nullptr);
}

} // namespace
} // namespace qoma::guitest

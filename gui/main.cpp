// qoma: the GUI program. Main builds the program-wide state, starts through
// MainModul and then runs the event loop until the main window closes.
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/MainModul.h"
#include "core/QtMessageService.h"
#include "core/SplashPicture.h"
#include "mainwindow/PlainMainWindow.h"
#include "mainwindow/ProtocolChoice.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <memory>
#include <stdexcept>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QOMA"));
    QApplication::setWindowIcon(qoma::gui::renderProgramIcon());

    qoma::gui::AppState state;
    state.programFolder = QApplication::applicationDirPath();
    state.programFile = QApplication::applicationFilePath();
    state.version = {QOMA_GUI_VERSION_MAJOR, QOMA_GUI_VERSION_MINOR, QOMA_GUI_VERSION_REVISION};
    try {
        state.strings = qoma::gui::StringTable::fromResource();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qoma: %s\n", e.what());
        return 1;
    }
    qoma::gui::QtMessageService messages(state);
    state.messages = &messages;

    qoma::gui::ProtocolChoice protocol;
    std::unique_ptr<qoma::gui::PlainMainWindow> mainWindow;
    qoma::gui::StartupHooks hooks;
    hooks.createMainWindow = [&](qoma::gui::AppState& s) -> qoma::gui::MainWindowServices* {
        mainWindow = std::make_unique<qoma::gui::PlainMainWindow>(s, protocol);
        mainWindow->MDIForm_Load();
        return mainWindow.get();
    };

    const QString commandLine = qoma::gui::commandLineText(QApplication::arguments());
    if (const int code = qoma::gui::Main(state, commandLine, hooks, QDate::currentDate()); code != 0) return code;
    const int code = QApplication::exec();
    mainWindow.reset();
    return code;
}

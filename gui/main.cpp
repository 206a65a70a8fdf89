// qoma: the GUI program. Main builds the program-wide state, the parameter
// list and the device link over the communication component, starts through
// MainModul and then runs the event loop until the main window closes.
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/MainModul.h"
#include "core/QtMessageService.h"
#include "core/SplashPicture.h"
#include "link/ConnectSteps.h"
#include "link/Schicht4.h"
#include "mainwindow/ConnectCommand.h"
#include "mainwindow/PlainMainWindow.h"
#include "params/ParaListe.h"

#include "com/qt/QtApartmentPump.h"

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
    // The component's events arrive through this thread's apartment queue.
    qoma::com::QtApartmentPump pump;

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

    qoma::gui::ParaListe parameters(qoma::gui::ParameterContext{&state, nullptr});
    qoma::gui::Schicht4 link(state, parameters);
    parameters.setObjectAccess(&link);
    state.gParaListe = &parameters;
    qoma::gui::ConnectSteps steps(state, link, parameters);
    qoma::gui::ConnectCommand connectCommand(state, link, steps);

    std::unique_ptr<qoma::gui::PlainMainWindow> mainWindow;
    qoma::gui::StartupHooks hooks;
    hooks.createMainWindow = [&](qoma::gui::AppState& s) -> qoma::gui::MainWindowServices* {
        mainWindow = std::make_unique<qoma::gui::PlainMainWindow>(s, link);
        mainWindow->setConnectCommand(&connectCommand);
        // Stored before the load: an automatic connect runs inside it.
        s.gMainForm = mainWindow.get();
        mainWindow->MDIForm_Load();
        return mainWindow.get();
    };

    const QString commandLine = qoma::gui::commandLineText(QApplication::arguments());
    int code = qoma::gui::Main(state, commandLine, hooks, QDate::currentDate());
    if (code == 0) code = QApplication::exec();
    // The component's objects go before the window and the list they report to.
    link.releaseComponent();
    mainWindow.reset();
    return code;
}

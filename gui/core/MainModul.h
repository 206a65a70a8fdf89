#pragma once
// The program's start: Main sets the program-wide values, reads the developer
// switches, parses the command line, shows the splash, creates and loads the
// main window, opens a parameter file named on the command line and shows the
// main window. What it needs of windows built elsewhere comes through hooks.

#include <QDate>
#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class MainWindowServices;

struct StartupHooks {
    // Creates the one main window and runs its load handler to the end.
    std::function<MainWindowServices*(AppState&)> createMainWindow;
    // Shows the login window modally; empty while there is none.
    std::function<void(AppState&)> showLogin;
    // Loads a parameter file; empty while there is no reader.
    std::function<void(AppState&, const QString&)> loadParameterFile;
    // Shows the splash window modally (frmSplash); empty: no splash.
    std::function<void(AppState&)> showSplash;
};

// The program's title and version texts from the string table (strings 3612
// and 3611): the first step of Main.
void setProgramTexts(AppState& state);

// 0 when the main window is shown and the event loop may run; otherwise the
// exit code of a start that had to end (its message has been shown).
int Main(AppState& state, const QString& commandLine, const StartupHooks& hooks, const QDate& today);

} // namespace qoma::gui

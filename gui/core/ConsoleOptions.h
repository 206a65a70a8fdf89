#pragma once
// What the program answers on the console before any window exists: its
// usage for --help, -h or /?, its version and the component's for --version,
// and a hint when no display can be opened (a GUI program that cannot reach
// one would otherwise end in the windowing system's own abort).

#include "core/AppState.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

enum class ConsoleRequest { None, Help, Version, SetExpertCode };

// The request among the arguments after the program name; None starts the GUI.
ConsoleRequest consoleRequest(const QStringList& arguments);

// The program as the commands the texts suggest name it: as it was started
// (its first argument), a path made absolute from the folder it was started
// in, so that the command holds in any folder; a bare name stays, the shell
// finds it on its search path.
QString programForCommands(const QString& startedAs, const QString& startFolder);

// program: the program as programForCommands names it.
QString usageText(const QString& program);
// "qoma V1.106" (the program's one version text), and the component's
// version text or why there is none.
QString versionText(ProgramVersion version, const QString& componentVersion);

// True when a window system can be reached: a display or a Wayland socket is
// named, or the platform asked for needs none (offscreen, minimal, ...).
// getenv: the environment's value of a name, empty when unset.
bool displayReachable(const std::function<QString(const char*)>& getenv);
QString noDisplayHint(const QString& program);

} // namespace qoma::gui

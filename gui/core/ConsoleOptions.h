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

// program: the program as it was started (its first argument), which the
// texts name in the commands they suggest.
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

#pragma once
// The program's command line: options separated by a blank and a slash, tested
// in this order and case-sensitively: "/EXPERT=" with the expert code sets
// expert mode; any other option beginning "/EXPERT" shows the login window;
// "/CONFIG" and "/PROTOCOL" take everything after their first "=" (the whole
// option without one); "/AUTO" asks for the automatic connect; anything else
// is ignored. An option that merely begins with a keyword counts as it
// (/AUTOSTART is /AUTO). A command line whose last four characters read ".QRX"
// in any case names the parameter file to open: options come first, the file
// last, as the usage shows. (Taken whole, options and all, the line named no
// file that exists, and "/AUTO axis.qrx" connected but never opened the file.) The file is the last option's text after its
// first blank when that option begins with a keyword ("/EXPERT=318205
// axis.qrx"), the last option whole when it begins with none (an absolute
// path, "/AUTO /home/tech/axis.qrx"), and the whole line when it does not
// begin with a slash.

#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

class ExpertCode;
struct AppState;

// True when the text's last four characters read ".QRX" in any case.
bool namesParameterFile(const QString& text);

// The text after the program name: the arguments joined by blanks.
QString commandLineText(const QStringList& arguments);

// cmdline_args: sets gStartFile, gAutoConnect, gAutoProtocol,
// gAutoConfigPath and gExpertMode; showLogin runs for a login request (it may
// be empty while there is no login window).
void cmdline_args(AppState& state, const QString& commandLine, const ExpertCode& expertCode,
                  const std::function<void()>& showLogin);

} // namespace qoma::gui

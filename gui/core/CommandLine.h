#pragma once
// The program's command line: options separated by a blank and a slash, tested
// in this order and case-sensitively: "/EXPERT=" with the expert code sets
// expert mode; any other option beginning "/EXPERT" shows the login window;
// "/CONFIG" and "/PROTOCOL" take everything after their first "=" (the whole
// option without one); "/AUTO" asks for the automatic connect; anything else
// is ignored. An option that merely begins with a keyword counts as it
// (/AUTOSTART is /AUTO). A command line whose last four characters read ".QRX"
// in any case is, whole and without surrounding quotes, the parameter file to
// open: named alone on the line, the file opens; after options, the line with
// its options is the name, and no such file opens.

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

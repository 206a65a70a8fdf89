/*
 * Splits the joined command line into slash options and stores their effect in the AppState, then
 * tests the whole line for a parameter file's name. Callers join the arguments with
 * commandLineText and pass the result to cmdline_args.
 */
#include "core/CommandLine.h"

#include "core/AppState.h"
#include "core/ExpertCode.h"


namespace qoma::gui {
namespace {

const QString kExpertWithCode = QStringLiteral("/EXPERT=");
const QString kExpert = QStringLiteral("/EXPERT");
const QString kConfig = QStringLiteral("/CONFIG");
const QString kProtocol = QStringLiteral("/PROTOCOL");
const QString kAuto = QStringLiteral("/AUTO");
const QString kParameterFileExtension = QStringLiteral(".QRX");
const QString kOptionBreak = QStringLiteral(" /");

QString withoutSurroundingQuotes(const QString& text)
{
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) return text.mid(1, text.size() - 2);
    return text;
}

QString valueOf(const QString& option)
{
    const qsizetype equals = option.indexOf(u'=');
    return equals < 0 ? option : option.mid(equals + 1);
}

} // namespace

bool namesParameterFile(const QString& text)
{
    return text.right(4).toUpper() == kParameterFileExtension;
}

QString commandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

void cmdline_args(AppState& state, const QString& commandLine, const ExpertCode& expertCode,
                  const std::function<void()>& showLogin)
{
    // Reset even for an empty line; the expert mode, protocol and folder keep their earlier values
    // unless an option sets them.
    state.gStartFile.clear();
    state.gAutoConnect = false;
    if (commandLine.isEmpty()) return;

    // The options: the first character (the first option's slash) dropped,
    // " /" appended as the last option's end.
    const QString line = withoutSurroundingQuotes(commandLine);
    // "/AUTO /PROTOCOL=ModbusTCP" becomes "AUTO /PROTOCOL=ModbusTCP /". Each pass cuts at " /" and
    // puts the slash back in front. A slash without a blank before it, as within a path, does not
    // split.
    QString rest = line.mid(1) + kOptionBreak;
    while (rest.contains(u'/')) {
        const qsizetype end = rest.indexOf(kOptionBreak);
        if (end < 0) break;
        const QString option = u'/' + rest.left(end);
        rest = rest.mid(end + kOptionBreak.size());
        // Has to precede the plain /EXPERT test, which matches this option too: a wrong code falls
        // through to it and brings up the login.
        if (option.startsWith(kExpertWithCode) && expertCode.matches(option.mid(kExpertWithCode.size()))) {
            state.gExpertMode = true;
        } else if (option.startsWith(kExpert)) {
            if (showLogin) showLogin();
        } else if (option.startsWith(kConfig)) {
            state.gAutoConfigPath = valueOf(option);
        } else if (option.startsWith(kProtocol)) {
            state.gAutoProtocol = valueOf(option);
        } else if (option.startsWith(kAuto)) {
            state.gAutoConnect = true;
        }
    }

    // The parameter file: the whole line, when it ends in the file's extension.
    if (namesParameterFile(line)) state.gStartFile = line;
}

} // namespace qoma::gui

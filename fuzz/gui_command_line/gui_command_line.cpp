// The program's command line, as a shortcut or a file manager might hand it
// over. An input: the arguments after the program's name, separated by zero
// bytes. The options that were found must be the command line's own: no
// value reaches past its option, expert mode only with the expert code, a
// start file only for a line naming a parameter file. Options come first,
// the file last: the start file is the line's end, after a blank when
// options precede it, and holds no option; the options are read from what
// precedes it alone; a line naming a parameter file gives none only when its
// last option is a keyword's with no blank to set a file apart. Reading it
// twice gives the same.
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/ExpertCode.h"
#include "support/FuzzCheck.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <algorithm>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

const QString kCode = QStringLiteral("Expert42");
const QString kOptionBreak = QStringLiteral(" /");

bool beginsWithKeyword(const QString& option)
{
    for (const char* keyword : {"/EXPERT", "/CONFIG", "/PROTOCOL", "/AUTO"})
        if (option.startsWith(QLatin1StringView(keyword))) return true;
    return false;
}

// One cheap iteration: the fuzzer is after the parsing, not the hash.
const ExpertCode& expertCode()
{
    static const ExpertCode code = *ExpertCode::fromHash(ExpertCode::hashOf(kCode, 1));
    return code;
}

struct Outcome {
    AppState state;
    int logins = 0;
};

Outcome read(const QString& commandLine)
{
    Outcome outcome;
    outcome.state.gAutoProtocol = QStringLiteral("unset");
    outcome.state.gAutoConfigPath = QStringLiteral("unset");
    cmdline_args(outcome.state, commandLine, expertCode(), [&outcome] { ++outcome.logins; });
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList arguments = (QStringLiteral("qoma") + QChar(u'\0') + all).split(QChar(u'\0'));
    const QString commandLine = commandLineText(arguments);
    check(commandLine == arguments.mid(1).join(u' '), "the command line is not the arguments joined by blanks");

    QString unquoted = commandLine;
    if (unquoted.size() >= 2 && unquoted.startsWith(u'"') && unquoted.endsWith(u'"'))
        unquoted = unquoted.mid(1, unquoted.size() - 2);

    const Outcome first = read(commandLine);
    const AppState& state = first.state;
    const QString& file = state.gStartFile;
    check(file.isEmpty() || namesParameterFile(file), "a start file that is no parameter file");
    check(file.isEmpty() || unquoted == file || unquoted.endsWith(u' ' + file),
          "a start file that is not the end of the command line");
    check(file.isEmpty() || !unquoted.startsWith(u'/') || !file.contains(kOptionBreak),
          "a start file that holds an option");
    if (file.isEmpty() && namesParameterFile(unquoted)) {
        const QString lastOption = unquoted.mid(unquoted.lastIndexOf(kOptionBreak) + 1);
        check(unquoted.startsWith(u'/') && beginsWithKeyword(lastOption) && !lastOption.contains(u' '),
              "a command line naming a parameter file without a start file");
    }

    // The options as the program sees them: what precedes the file, whose
    // first character stands for the first option's slash.
    const QString before = file.isEmpty() ? unquoted : unquoted.chopped(std::min(unquoted.size(), file.size() + 1));
    const QString options = before.isEmpty() ? QString() : u'/' + before.mid(1);
    for (const QString* value : {&state.gAutoProtocol, &state.gAutoConfigPath}) {
        check(!value->contains(kOptionBreak), "a value reaches into the next option");
        check(*value == u"unset" || options.contains(*value), "a value from beyond the options");
    }
    check(!state.gExpertMode || options.contains(QStringLiteral("/EXPERT=") + kCode),
          "expert mode without the expert code");
    check(first.logins <= options.count(u'/'), "more login requests than options");
    check(!state.gAutoConnect || options.contains(QStringLiteral("/AUTO")), "an automatic connect nobody asked for");

    const Outcome second = read(commandLine);
    check(second.logins == first.logins && second.state.gStartFile == state.gStartFile &&
              second.state.gAutoConnect == state.gAutoConnect && second.state.gExpertMode == state.gExpertMode &&
              second.state.gAutoProtocol == state.gAutoProtocol &&
              second.state.gAutoConfigPath == state.gAutoConfigPath,
          "the same command line read twice gives another result");
    return 0;
}

// The program's command line, as a shortcut or a file manager might hand it
// over. An input: the arguments after the program's name, separated by zero
// bytes. The options that were found must be the command line's own: no
// value reaches past its option, expert mode only with the expert code. A
// line ending in the parameter file's extension is the start file whole,
// options before it included, and no other line gives one. Reading it twice
// gives the same.
#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/ExpertCode.h"
#include "support/FuzzCheck.h"

#include <QString>
#include <QStringList>


using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

const QString kCode = QStringLiteral("Expert42");
const QString kOptionBreak = QStringLiteral(" /");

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
    check(file.isEmpty() || file == unquoted, "a start file that is not the whole command line");
    check(file.isEmpty() != namesParameterFile(unquoted), "a parameter file line without its start file");

    // The options as the program sees them: the whole line, whose first
    // character stands for the first option's slash.
    const QString options = unquoted.isEmpty() ? QString() : u'/' + unquoted.mid(1);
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

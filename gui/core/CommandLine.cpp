#include "core/CommandLine.h"

#include "core/AppState.h"
#include "core/ExpertCode.h"

#include <optional>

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
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) return text.mid(1, text.size() - 2);
    return text;
}

QString valueOf(const QString& option)
{
    const qsizetype equals = option.indexOf(u'=');
    return equals < 0 ? option : option.mid(equals + 1);
}

bool beginsWithKeyword(const QString& option)
{
    for (const QString* keyword : {&kExpert, &kConfig, &kProtocol, &kAuto})
        if (option.startsWith(*keyword)) return true;
    return false;
}

// A line that names a parameter file split into its options, which come
// first, and the file; nothing when no file can be told from the options.
struct OptionsAndFile {
    QString options;
    QString file;
};
std::optional<OptionsAndFile> splitParameterFile(const QString& line)
{
    if (!line.startsWith(u'/')) return OptionsAndFile{QString(), line};
    const qsizetype lastBreak = line.lastIndexOf(kOptionBreak);
    const qsizetype lastOption = lastBreak < 0 ? 0 : lastBreak + 1;
    if (!beginsWithKeyword(line.mid(lastOption)))
        return OptionsAndFile{lastBreak < 0 ? QString() : line.left(lastBreak), line.mid(lastOption)};
    const qsizetype blank = line.indexOf(u' ', lastOption);
    if (blank < 0 || blank + 1 == line.size()) return std::nullopt;
    return OptionsAndFile{line.left(blank), line.mid(blank + 1)};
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
    state.gStartFile.clear();
    state.gAutoConnect = false;
    if (commandLine.isEmpty()) return;

    // The parameter file is no option: options are read from what precedes it.
    QString line = withoutSurroundingQuotes(commandLine);
    if (namesParameterFile(line)) {
        if (const auto split = splitParameterFile(line)) {
            state.gStartFile = split->file;
            line = split->options;
        }
    }
    if (line.isEmpty()) return;

    QString rest = line.mid(1) + kOptionBreak;
    while (rest.contains(u'/')) {
        const qsizetype end = rest.indexOf(kOptionBreak);
        if (end < 0) break;
        const QString option = u'/' + rest.left(end);
        rest = rest.mid(end + kOptionBreak.size());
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
}

} // namespace qoma::gui

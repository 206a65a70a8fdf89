/*
 * Finds the text for an error code in the program folder's INI files and builds the line that
 * reports a parameter error. Both lookups share one route: code to key, key to cached value, value
 * cut and decoded; they differ in file and fallback.
 */
#include "core/ErrorTexts.h"

#include "core/AppState.h"
#include "core/Cp1252.h"
#include "core/StringIds.h"
#include "core/services/MainWindowServices.h"
#include "core/services/ParameterListServices.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace qoma::gui::Util {
namespace {

std::optional<QString> lookUp(const AppState& state, const char* fileName, const QString& key)
{
    const QString path = QDir(state.programFolder).filePath(QString::fromLatin1(fileName));
    // Read once for the program (again when the file changes), not per code.
    const auto value = state.errorTextFiles.value(path, key.toStdString());
    if (!value) return std::nullopt;
    // The cut is made on the bytes before decoding; as the code page has one byte per character,
    // both counts agree.
    return cp1252::decode(QByteArray::fromStdString(*value).left(kMaxErrorTextLength));
}

QString keyOf(QStringView code)
{
    // A code "06040042" gives the key "E0042"; what stands before the last four characters plays
    // no part.
    return QStringLiteral("E") + code.right(4).toString();
}

} // namespace

QString getErrorText(const AppState& state, QStringView code)
{
    const QString key = keyOf(code);
    if (auto text = lookUp(state, kErrorCodesFile, key)) return *text;
    return key + QStringLiteral(": ") + state.str(str::kUnknownErrorNumber);
}

QString getSignalErrorText(const AppState& state, QStringView code)
{
    if (auto text = lookUp(state, kSignalErrorsFile, keyOf(code))) return *text;
    return state.str(str::kUnknownErrorNumber);
}

bool fileExists(const QString& path)
{
    const QFileInfo info(path);
    // A folder or an empty file counts as not existing.
    return info.isFile() && info.size() > 0;
}

void suppressMessages(AppState& state)
{
    // A plain flag, not a counter: one allowMessages ends the silence however often this was
    // called.
    state.gMessagesSuppressed = true;
}

void allowMessages(AppState& state)
{
    state.gMessagesSuppressed = false;
}

QString parameterErrorLine(const AppState& state, qint16 index, qint16 subindex, const QString& text)
{
    QString name = QStringLiteral("Parameter");
    if (state.gParaListe) {
        const auto found = state.gParaListe->findByAddress(index, subindex);
        // A hidden parameter is treated as unknown, so its name does not show up in the message.
        if (found && !found->hidden) name = found->groupName + u'.' + found->shortName;
    }
    return name + QStringLiteral(" (") + QString::number(index) + u':' + QString::number(subindex) +
           QStringLiteral(")  ") + text;
}

void reportParameterError(AppState& state, qint16 index, qint16 subindex, const QString& text)
{
    // Tested first, so a silenced report costs no search in the parameter list.
    if (state.gMessagesSuppressed) return;
    if (state.gMainForm) state.gMainForm->displayAbortError(parameterErrorLine(state, index, subindex, text));
}

} // namespace qoma::gui::Util

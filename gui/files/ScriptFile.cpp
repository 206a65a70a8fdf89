/*
 * Turns the text of a script into a list of write commands and runs them against the connected
 * drive. Parsing comes first and touches no drive: it gives the commands up to the first number
 * out of range, plus that fault. The run then takes the commands in order, finds the object by
 * name or number, checks the value and sends it. Refusals go to the error report and the loop goes
 * on, while the fault is shown after the commands before it have run.
 */
#include "files/ScriptFile.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/TextHelpers.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"
#include "params/RecorderObjectTable.h"
#include "params/TypedValue.h"

namespace qoma::gui {

namespace files {

namespace {
// The blank belongs to the match, so "writeable 1" is skipped, as is a line that starts with a
// space or a capital W.
const QString kWrite = QStringLiteral("write ");
}

ParsedScript parseScriptFile(const QByteArray& bytes)
{
    ParsedScript parsed;
    const QStringList lines = splitTextLines(bytes);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (!line.startsWith(kWrite)) continue;
        ScriptCommand command;
        // Counted over all lines of the file, skipped ones too, so a fault names the line an
        // editor shows.
        command.line = int(n + 1);
        command.text = line;
        QStringList fields;
        Util::splitLine(line, u" ", 4, fields);
        // The first character alone picks the form: "write 100 2 5" gives index 100, subindex 2
        // and value 5, while "write Pos.Max 7" gives the name Pos_Max and value 7.
        const bool numeric = !fields[1].isEmpty() && fields[1][0] >= u'0' && fields[1][0] <= u'9';
        if (numeric) {
            const double index = Util::roundHalfEven(Util::readNumber(fields[1]));
            const double subindex = Util::roundHalfEven(Util::readNumber(fields[2]));
            // The test runs on the rounded double before the casts, since 40000 does not fit a
            // qint16. Written as a negated "inside" test, it also refuses a NaN.
            if (!(index >= -32768 && index <= 32767 && subindex >= -32768 && subindex <= 32767)) {
                parsed.fault = FileFault{command.line, QStringLiteral("Overflow")};
                return parsed;
            }
            command.index = static_cast<qint16>(index);
            command.subindex = static_cast<qint16>(subindex);
            command.value = fields[3];
        } else {
            command.name = fields[1];
            command.name.replace(u'.', u'_');
            command.value = fields[2];
        }
        parsed.commands << command;
    }
    return parsed;
}

} // namespace files

ScriptFile::ScriptFile(AppState& state, ObjectAccessServices& access, ParaListe& list)
    : state_(state), access_(access), list_(list)
{
}

int ScriptFile::loadScriptFile(const QString& path)
{
    if (state_.gConnectionKind == 0) {
        state_.messages->show(MessageIcon::None, QString(), QString::fromUtf16(kScriptOfflineText), MessageButtons::Ok);
        return 0;
    }
    const auto showReadError = [&](const QString& description) {
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError),
                              state_.str(str::kErrorReadingFile) + path + QStringLiteral("\r\n") + description,
                              MessageButtons::AbortRetryIgnore);
    };
    QString error;
    const auto bytes = files::readFileBytes(path, error);
    if (!bytes) {
        showReadError(error);
        return 0;
    }
    const files::ParsedScript script = files::parseScriptFile(*bytes);

    // Plainly wrong result mended: only the writes the drive accepted are
    // counted. Counted whatever the write answers, the closing box would
    // name refused writes, and every write after a lost link, as parameters
    // sent to the drive.
    int sent = 0;
    for (const files::ScriptCommand& command : script.commands) {
        // Copies, because the lookup by name fills them in; a command with a name carries 0 and 0
        // until then.
        qint16 index = command.index;
        qint16 subindex = command.subindex;
        // One chain, so a command ends in one outcome: unknown name, refused value, or a write.
        // The check comes after the lookup because the object's data type depends on the index and
        // subindex found.
        if (!command.name.isEmpty() && !list_.getIndexSubindex(command.name, index, subindex)) {
            Util::reportParameterError(state_, 0, 0, state_.str(str::kUnknownParameter) + command.name);
        } else if (const TypedValueCheck check = checkTypedValue(
                       state_, command.value, objectBitsRule(objectDataType(list_, index, subindex)));
                   !check.value) {
            Util::reportParameterError(state_, index, subindex, check.refusal);
        } else if (access_.writeValue(index, subindex, *check.value)) {
            ++sent;
        }
        Util::letEventsRun();
    }
    // A line the run cannot read ends it; what was sent before stays sent.
    if (script.fault) {
        showReadError(script.fault->describe());
        return sent;
    }
    // Reached when the whole script could be parsed, even if some of its commands were refused.
    state_.gParameterListValid = true;
    state_.messages->show(MessageIcon::None, QString(),
                          path + QStringLiteral(": ") + QString::number(sent) + state_.str(str::kParametersSent),
                          MessageButtons::Ok);
    return sent;
}

} // namespace qoma::gui

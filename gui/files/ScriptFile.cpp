#include "files/ScriptFile.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/StringIds.h"
#include "core/TextHelpers.h"
#include "core/Wait.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "files/ParameterFileParser.h"
#include "params/ParaListe.h"
#include "params/RecorderObjectTable.h"
#include "params/TypedValue.h"

namespace qoma::gui {

namespace files {

namespace {
const QString kWrite = QStringLiteral("write ");
}

ParsedScript parseScriptFile(const QByteArray& bytes)
{
    ParsedScript parsed;
    const TextLines text = splitTextLines(bytes);
    if (text.fault) {
        parsed.fault = text.fault;
        return parsed;
    }
    for (qsizetype n = 0; n < text.lines.size(); ++n) {
        const QString& line = text.lines[n];
        if (!line.startsWith(kWrite)) continue;
        ScriptCommand command;
        command.line = int(n + 1);
        command.text = line;
        QStringList fields;
        Util::splitLine(line, u" ", 4, fields);
        const bool numeric = !fields[1].isEmpty() && fields[1][0].isDigit() && fields[1][0].unicode() < 128;
        QString why;
        if (numeric) {
            const auto index = readInt16Field(fields[1]);
            const auto subindex = readInt16Field(fields[2]);
            if (!index || !subindex) {
                why = QStringLiteral("index and subindex must be whole numbers of 16 bits");
            } else {
                command.index = *index;
                command.subindex = *subindex;
                command.value = fields[3];
            }
        } else {
            command.name = fields[1];
            command.name.replace(u'.', u'_');
            command.value = fields[2];
        }
        if (why.isEmpty() && command.value.isEmpty()) why = QStringLiteral("the command has no value");
        if (!why.isEmpty()) {
            parsed.fault = FileFault{command.line, why};
            parsed.commands.clear();
            return parsed;
        }
        parsed.commands << command;
    }
    return parsed;
}

} // namespace files

ScriptFile::ScriptFile(AppState& state, ObjectAccessServices& access, ParaListe& list,
                       std::function<QString(qint16, qint16)> failureText)
    : state_(state), access_(access), list_(list), failureText_(std::move(failureText))
{
}

int ScriptFile::loadScriptFile(const QString& path)
{
    if (state_.gConnectionKind == 0) {
        state_.messages->show(MessageIcon::None, QString(), QString::fromUtf16(kScriptOfflineText), MessageButtons::Ok);
        return 0;
    }
    QString error;
    const auto bytes = files::readFileBytes(path, error);
    files::ParsedScript script = bytes ? files::parseScriptFile(*bytes) : files::ParsedScript{};

    // Every command's object, and its value as the checker takes it; a name
    // the list does not know is told when its turn comes.
    struct Checked {
        const files::ScriptCommand* command;
        bool known = true;
        qint16 index = 0;
        qint16 subindex = 0;
        double value = 0;
    };
    QList<Checked> checked;
    if (bytes && !script.fault) {
        for (const files::ScriptCommand& command : script.commands) {
            Checked c{&command};
            c.index = command.index;
            c.subindex = command.subindex;
            if (!command.name.isEmpty()) c.known = list_.getIndexSubindex(command.name, c.index, c.subindex);
            if (c.known) {
                const TypedValueCheck check = checkTypedValue(
                    state_, command.value, objectBitsRule(objectDataType(list_, c.index, c.subindex)));
                if (!check.value) {
                    script.fault = files::FileFault{command.line, u'"' + command.text + QStringLiteral("\": ") + check.refusal};
                    break;
                }
                c.value = *check.value;
            }
            checked << c;
        }
    }
    if (!bytes || script.fault) {
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError),
                              state_.str(str::kErrorReadingFile) + path + QStringLiteral("\r\n") +
                                  (bytes ? script.fault->describe() : error),
                              MessageButtons::AbortRetryIgnore);
        return 0;
    }

    int sent = 0;
    QStringList failures;
    for (const Checked& c : checked) {
        const files::ScriptCommand& command = *c.command;
        if (!c.known) {
            Util::reportParameterError(state_, 0, 0, state_.str(str::kUnknownParameter) + command.name);
            failures << QStringLiteral("line %1: %2%3").arg(command.line).arg(state_.str(str::kUnknownParameter), command.name);
            Util::letEventsRun();
            continue;
        }
        if (access_.writeValue(c.index, c.subindex, c.value)) {
            ++sent;
        } else {
            const QString why = failureText_ ? failureText_(c.index, c.subindex) : QString();
            failures << QStringLiteral("line %1: %2.%3 := %4 not written%5")
                            .arg(command.line)
                            .arg(c.index)
                            .arg(c.subindex)
                            .arg(command.value, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        }
        Util::letEventsRun();
    }
    state_.gParameterListValid = true;

    QString text = path + QStringLiteral(": ") + QString::number(sent) + state_.str(str::kParametersSent);
    if (!failures.isEmpty())
        text += QStringLiteral("\r\n%1 not sent:\r\n").arg(failures.size()) + failures.join(QStringLiteral("\r\n"));
    state_.messages->show(MessageIcon::None, QString(), text, MessageButtons::Ok);
    return sent;
}

} // namespace qoma::gui

#pragma once
// Script files (.qre): lines "write <index> <subindex> <value>" or
// "write <name> <value>" run against the connected drive at once, in file
// order. The whole file is read and checked first; a command line that
// carries no usable value refuses the file before anything is sent. Only
// writes the drive accepted are counted; the others are reported with their
// error texts.

#include "files/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

namespace files {

struct ScriptCommand {
    int line = 0;
    // The name form: the name with its points made underscores; else index and subindex.
    QString name;
    qint16 index = 0;
    qint16 subindex = 0;
    // As written: "0x" and hexadecimal digits, or a decimal number.
    QString value;
};

struct ParsedScript {
    QList<ScriptCommand> commands;
    std::optional<FileFault> fault;
};

ParsedScript parseScriptFile(const QByteArray& bytes);

} // namespace files

inline constexpr char16_t kScriptOfflineText[] = u"Cannot load Qre file when offline";

class ScriptFile {
public:
    // failureText: why the last access to an object failed, empty when unknown.
    ScriptFile(AppState& state, ObjectAccessServices& access, ParaListe& list,
               std::function<QString(qint16 index, qint16 subindex)> failureText = {});

    // Runs the script and shows its outcome. The number of writes the drive accepted.
    int loadScriptFile(const QString& path);

private:
    AppState& state_;
    ObjectAccessServices& access_;
    ParaListe& list_;
    std::function<QString(qint16, qint16)> failureText_;
};

} // namespace qoma::gui

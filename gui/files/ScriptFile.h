#pragma once
// Script files (.qre): lines "write <index> <subindex> <value>" or
// "write <name> <value>" run against the connected drive at once, in file
// order. The whole file is read and every value checked first, by the one
// checker for the object's type (the recorder's table for its objects, else
// the parameter list's); a line that carries no value the object can hold
// refuses the file before anything is sent, named with its number and text.
// The number the checker took is the one sent. Only writes the drive
// accepted are counted ("sent"): counting a failed write would report a
// failure as success; the others are reported with their error texts.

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
    // The line as written.
    QString text;
    // The name form: the name with its points made underscores; else index and subindex.
    QString name;
    qint16 index = 0;
    qint16 subindex = 0;
    // As written: "0x" and hexadecimal digits, or a decimal number; the
    // checker reads it.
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

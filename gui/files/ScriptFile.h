#pragma once
// Script files (.qre): lines "write <index> <subindex> <value>" or
// "write <name> <value>" run against the connected drive at once, in file
// order, each line to its end before the next. Every value passes the one
// checker for the object's type (the recorder's table for its objects, else
// the parameter list's), and the number it takes is the one sent: a value
// text read leniently would send a number the line does not hold (unsafe
// input). A refused value, like a refused write, is reported in the error
// list, not sent, and the next line runs. Only writes the drive accepted are
// counted ("sent"): a count that took in refused writes would be a plainly
// wrong result.

#include "files/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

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
    // As written (empty when the line has none); the checker reads it.
    QString value;
};

struct ParsedScript {
    // The commands up to the failure, if any.
    QList<ScriptCommand> commands;
    // An index or subindex beyond 16 bits: the run ends there.
    std::optional<FileFault> fault;
};

ParsedScript parseScriptFile(const QByteArray& bytes);

} // namespace files

inline constexpr char16_t kScriptOfflineText[] = u"Cannot load Qre file when offline";

class ScriptFile {
public:
    ScriptFile(AppState& state, ObjectAccessServices& access, ParaListe& list);

    // Runs the script and shows its outcome. The number of writes the drive accepted.
    int loadScriptFile(const QString& path);

private:
    AppState& state_;
    ObjectAccessServices& access_;
    ParaListe& list_;
};

} // namespace qoma::gui

#pragma once
// The text dump of the last upload, for inspection only: the upload text,
// every field of the decoded record with its label, and the samples as a
// table. 8-bit text, CRLF line ends. Written whole or not at all (corrupted
// data mended: a dump cut off by a failure would read as a whole recording).

#include <QString>
#include <QStringList>

namespace qoma::gui {

struct AppState;
struct RecorderState;

inline constexpr char kOrsaDumpFile[] = "OrsaData1.txt";

// The dump's lines.
QStringList orsaDumpLines(const RecorderState& recorder);
// Writes them to path; a failure is shown as "Error when writing file" with
// the path and the reason. True when written.
bool writeOrsaDataFile(AppState& app, const RecorderState& recorder, const QString& path);

} // namespace qoma::gui

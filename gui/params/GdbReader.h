#pragma once
// The device description file (.gdb): 8-bit text in sections "[ParameterData]",
// "[ParameterText]", "[Groups]", "[Monitoring]" and "[OperateMonitor]", each a
// header line, comma-separated rows ("#" lines are comments) and an empty
// line or the end of the file. A row a section's reader cannot take ends that
// section (the rows before it stay) and the next section is read; a last row
// cut off in its middle is left out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

class ParaListe;

namespace gdb {
inline constexpr char16_t kParameterData[] = u"[ParameterData]";
inline constexpr char16_t kParameterText[] = u"[ParameterText]";
inline constexpr char16_t kGroups[] = u"[Groups]";
inline constexpr char16_t kMonitoring[] = u"[Monitoring]";
inline constexpr char16_t kOperateMonitor[] = u"[OperateMonitor]";
// Fields of a row per section.
inline constexpr int kParameterDataFields = 16;
inline constexpr int kParameterTextFields = 5;
inline constexpr int kGroupsFields = 4;
inline constexpr int kMonitorFields = 3;
// The most of a file the reader takes in: the file is read whole into
// memory, and a larger one would exhaust it (a crash).
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
} // namespace gdb

struct GdbReadError {
    QString reader;      // the step that failed, e.g. "ladeParameterData"
    QString description; // what it found
};

// Called with the running count of characters read while headers are
// searched; it may let events run.
using GdbProgress = std::function<void(qint32 count)>;

// Reads the file's bytes into into, which should be empty: every section
// its reader reads, also after another section's reader failed. The errors,
// one for each reader that failed, in the order read; none when the whole
// file was read. gaps (when given) receives what the file's text shows of a
// cut (gdb::cutReasons, the check every load and the download make), each a
// sentence part; empty when the file looks whole.
QList<GdbReadError> readGdb(const QByteArray& bytes, ParaListe& into, const GdbProgress& progress = {},
                            QStringList* gaps = nullptr);
// The same, giving only the first error.
std::optional<GdbReadError> parseGdb(const QByteArray& bytes, ParaListe& into, const GdbProgress& progress = {},
                                     QStringList* gaps = nullptr);

// The file's bytes, at most gdb::kMaxFileBytes; an error names "ladeGdbDatei".
std::optional<GdbReadError> readGdbFile(const QString& path, QByteArray& bytes);

// "min..max" for the user: with decimals each given side divided by 10^n.
QString formatMinMax(const QString& minimum, const QString& maximum, qint16 decimals);

} // namespace qoma::gui

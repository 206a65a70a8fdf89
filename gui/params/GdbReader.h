#pragma once
// The device description file (.gdb): 8-bit text in sections "[ParameterData]",
// "[ParameterText]", "[Groups]", "[Monitoring]" and "[OperateMonitor]", each a
// header line, comma-separated rows ("#" lines are comments) and an empty
// line or the end of the file. The reader fills a list that nobody else sees
// yet; a row it cannot take fails the whole file, and a last row cut off in
// its middle is left out.

#include <QByteArray>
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
// Bounds of what the reader takes in.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
inline constexpr qsizetype kMaxLineChars = 64 * 1024;
} // namespace gdb

struct GdbReadError {
    QString reader;      // the step that failed, e.g. "ladeParameterData"
    QString description; // what it found
};

// Called with the running count of characters read while headers are
// searched; it may let events run.
using GdbProgress = std::function<void(qint32 count)>;

// Parses the file's bytes into into, which should be empty. On an error into
// holds a part of the file and is to be dropped. Without an error, gaps (when
// given) receives what the file's own structure shows missing: first what
// its text shows of a cut (gdb::cutReasons, the check every load and the
// download make), then rows of the later sections that name parameters the
// file does not define. Each is a sentence part, empty when the file looks
// whole.
std::optional<GdbReadError> parseGdb(const QByteArray& bytes, ParaListe& into, const GdbProgress& progress = {},
                                     QStringList* gaps = nullptr);

// The file's bytes, at most gdb::kMaxFileBytes; an error names "ladeGdbDatei".
std::optional<GdbReadError> readGdbFile(const QString& path, QByteArray& bytes);

// "min..max" for the user: with decimals each given side divided by 10^n.
QString formatMinMax(const QString& minimum, const QString& maximum, qint16 decimals);

} // namespace qoma::gui

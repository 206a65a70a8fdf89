#include "params/GdbCutCheck.h"

#include "params/GdbReader.h"

#include <QLatin1StringView>

#include <array>

namespace qoma::gui {

namespace {

// The sections in the order a whole file holds them.
constexpr std::array<const char16_t*, 5> kSections = {gdb::kParameterData, gdb::kParameterText, gdb::kGroups,
                                                      gdb::kMonitoring, gdb::kOperateMonitor};

// The header a line begins with, or nothing. Headers are ASCII, so the
// line's bytes compare as they are.
const char16_t* headerOf(QByteArrayView line)
{
    if (!line.startsWith('[')) return nullptr;
    for (const char16_t* header : kSections)
        if (QLatin1StringView(line).startsWith(QStringView(header))) return header;
    return nullptr;
}

QString name(const char16_t* header)
{
    return QString::fromUtf16(header);
}

} // namespace

QStringList gdb::cutReasons(const QList<QByteArrayView>& lines, bool lastLineEnded)
{
    QStringList reasons;
    if (!lastLineEnded) reasons << QStringLiteral("its last line is cut off");
    const char16_t* lastLineHeader = lines.isEmpty() ? nullptr : headerOf(lines.last());
    if (lastLineHeader)
        reasons << QStringLiteral("the file ends right after its header %1").arg(name(lastLineHeader));

    // Each section's first header, as the reader takes it.
    std::array<qsizetype, kSections.size()> headerLine;
    headerLine.fill(-1);
    for (qsizetype at = 0; at < lines.size(); ++at)
        if (const char16_t* header = headerOf(lines[at]))
            for (std::size_t s = 0; s < kSections.size(); ++s)
                if (kSections[s] == header && headerLine[s] < 0) headerLine[s] = at;

    const qsizetype data = headerLine[0];
    if (data < 0) {
        reasons << QStringLiteral("it has no section %1").arg(name(kParameterData));
    } else if (data + 1 < lines.size()) {
        qsizetype rows = 0;
        for (qsizetype at = data + 1; at < lines.size() && !lines[at].isEmpty(); ++at)
            if (!lines[at].startsWith('#')) ++rows;
        if (rows == 0) reasons << QStringLiteral("its section %1 is empty").arg(name(kParameterData));
    }

    // The sections that follow the last one in a whole file.
    std::size_t last = kSections.size();
    for (std::size_t s = 0; s < kSections.size(); ++s)
        if (headerLine[s] >= 0 && (last == kSections.size() || headerLine[s] > headerLine[last])) last = s;
    if (last == kSections.size()) return reasons;
    QStringList missing;
    for (std::size_t s = last + 1; s < kSections.size(); ++s)
        if (headerLine[s] < 0) missing << name(kSections[s]);
    if (!missing.isEmpty())
        reasons << QStringLiteral("it ends with its section %1 and lacks %2, which follow it: it was cut short")
                       .arg(name(kSections[last]), missing.join(QStringLiteral(", ")));
    return reasons;
}

std::optional<QString> incompleteDescription(const QByteArray& bytes)
{
    // The lines exactly as the reader splits them (parseGdb): a last line
    // that is empty, also one of a carriage return alone, is no line.
    const QByteArrayView all(bytes);
    QList<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = all.indexOf('\n', from);
        QByteArrayView line = all.sliced(from, (end < 0 ? all.size() : end) - from);
        if (line.endsWith('\r')) line.chop(1);
        lines.append(line);
        if (end < 0) break;
        from = end + 1;
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const QStringList reasons =
        gdb::cutReasons(lines, bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r'));
    if (reasons.isEmpty()) return std::nullopt;
    return reasons.first();
}

} // namespace qoma::gui

#include "params/DescriptionDownload.h"

#include "params/GdbReader.h"
#include "params/ParaListe.h"

#include <QStringList>

namespace qoma::gui {

namespace {

bool isHeader(QStringView line)
{
    for (const char16_t* header :
         {gdb::kParameterData, gdb::kParameterText, gdb::kGroups, gdb::kMonitoring, gdb::kOperateMonitor})
        if (line.startsWith(QStringView(header))) return true;
    return false;
}

} // namespace

std::optional<QString> incompleteDescription(const QByteArray& bytes)
{
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
        return QStringLiteral("its last line is cut off");
    // Headers and rows are ASCII; the texts in the rows do not matter here.
    QStringList lines = QString::fromLatin1(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    lines.removeLast(); // after the final line end
    bool dataSeen = false;
    qsizetype dataRows = 0;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString& line = lines[at];
        if (!isHeader(line)) continue;
        if (at + 1 == lines.size())
            return QStringLiteral("the file ends right after its section %1").arg(line.left(40));
        if (!line.startsWith(QStringView(gdb::kParameterData)) || dataSeen) continue;
        dataSeen = true;
        for (qsizetype row = at + 1; row < lines.size() && !lines[row].isEmpty(); ++row)
            if (!lines[row].startsWith(u'#')) ++dataRows;
    }
    if (!dataSeen) return QStringLiteral("it has no section %1").arg(QString::fromUtf16(gdb::kParameterData));
    if (dataRows == 0) return QStringLiteral("its section %1 is empty").arg(QString::fromUtf16(gdb::kParameterData));
    return std::nullopt;
}

bool loadableDescription(const QByteArray& bytes, const ParameterContext& context)
{
    if (incompleteDescription(bytes)) return false;
    ParaListe scratch(context);
    return !parseGdb(bytes, scratch).has_value();
}

} // namespace qoma::gui

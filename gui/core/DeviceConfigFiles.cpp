#include "core/DeviceConfigFiles.h"

#include "core/ProfileText.h"
#include "core/SettingsKeys.h"
#include "qoma/ini/ProfileSection.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace qoma::gui::Util {
namespace {

QString filePath(const QString& programFolder, const char* name)
{
    return QDir(programFolder).filePath(QString::fromLatin1(name));
}

constexpr qint64 kLargestSensorCode = 0xFFFF;

} // namespace

QString moduleSlotParameter(const QString& programFolder, int slot)
{
    return profileText(filePath(programFolder, kModuleFile), QString::fromLatin1(kModuleDefinitionSection),
                       QStringLiteral("P") + QString::number(slot));
}

QString moduleTypeText(const QString& programFolder, const QString& parameterName, const QString& typeKey)
{
    return profileText(filePath(programFolder, kModuleFile), parameterName, typeKey);
}

QString getSensorTypeText(const QString& programFolder, qint64 code)
{
    // A key is made of 16 bits; a code beyond them has no key and no text.
    if (code < 0 || code > kLargestSensorCode) return QString();
    const QString key = QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
    return profileText(filePath(programFolder, kModuleFile), QString::fromLatin1(kSensorTypeSection), key);
}

CompatibleList getCompatibleList(const QString& programFolder, const QString& section)
{
    CompatibleList list;
    // The section is read once for all its entries: a list of thousands
    // read the whole file again for each one.
    const ini::ProfileSection entries = ini::ProfileSection::read(
        QFile::encodeName(filePath(programFolder, kCompatibleFile)).toStdString(), section.toLatin1().toStdString());
    for (int entry = 1; entry <= SHRT_MAX; ++entry) {
        const QString value =
            profileValueText(entries.value(QString::number(entry).rightJustified(2, u'0').toStdString()));
        if (value.isEmpty()) break;
        list.count = static_cast<qint16>(entry);
        list.items << value;
    }
    return list;
}

quint32 accessLevelCode(const QSettings& settings)
{
    bool ok = false;
    const quint32 code = settings.value(QString::fromLatin1(settings::kAccessLevelCode)).toString().toUInt(&ok, 0);
    return ok ? code : settings::kDefaultAccessLevelCode;
}

// A backslash is escaped as well: left alone, a comment holding a backslash
// before an "r" or "n" ("C:\new") would come back with a line break in
// its place (corrupted data).
QString escapeCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\\') out += QStringLiteral("\\\\");
        else out += c;
    }
    return out;
}

QString unescapeCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (text[i] == u'\\' && (next == u'r' || next == u'n' || next == u'\\')) {
            out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : QChar(u'\\');
            ++i;
        } else {
            // A backslash before anything else stays, as older comments wrote it alone.
            out += text[i];
        }
    }
    return out;
}

} // namespace qoma::gui::Util

/*
 * Looks up a device's section in an INI file, encoding the name as Windows-1252 for the search and
 * decoding the values found.
 */
#include "files/CompatibleNames.h"

#include "core/Cp1252.h"

#include "qoma/ini/ProfileReader.h"

#include <QDir>

namespace qoma::gui {

QStringList compatibleDeviceNames(const QString& programFolder, const QString& deviceName)
{
    const std::filesystem::path file =
        QDir(programFolder).filePath(QString::fromLatin1(kCompatibleFile)).toStdString();
    const QByteArray section = cp1252::encode(deviceName);
    QStringList names;
    for (int n = 1; n < 100; ++n) {
        // Keys have two digits, so 1 becomes 01; 99 is the last one tried.
        const QByteArray key = QByteArray::number(n).rightJustified(2, '0');
        const auto value = ini::readProfileValue(file, section.toStdString(), key.toStdString());
        if (!value || value->empty()) break;
        names << cp1252::decode(QByteArray::fromStdString(*value));
    }
    return names;
}

} // namespace qoma::gui

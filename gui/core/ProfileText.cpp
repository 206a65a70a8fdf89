/*
 * Fetches one INI value as raw bytes and converts it to text, with the cutting and decoding kept
 * in profileValueText so that both entry points agree.
 */
#include "core/ProfileText.h"

#include "core/Cp1252.h"
#include "qoma/ini/ProfileReader.h"

#include <QFile>

namespace qoma::gui::Util {

QString profileText(const QString& path, const QString& section, const QString& key)
{
    return profileValueText(ini::readProfileValue(QFile::encodeName(path).toStdString(),
                                                  section.toLatin1().toStdString(), key.toLatin1().toStdString()));
}

QString profileValueText(const std::optional<std::string>& value)
{
    if (!value) return QString();
    QByteArray bytes = QByteArray::fromStdString(*value);
    if (const auto zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
    // Cut before decoding: Windows-1252 uses one byte per character, so 253 bytes are 253
    // characters.
    return cp1252::decode(bytes.left(kProfileValueLength));
}

} // namespace qoma::gui::Util

/*
 * Turns a settings text such as "19200,E,8,1" into checked values, or into nothing at the first
 * field that does not hold.
 */
#include "link/SerialLine.h"

#include <QStringList>

namespace qoma::gui {

std::optional<SerialSettings> parseSerialSettings(const QString& settings)
{
    const QStringList fields = settings.split(u',');
    if (fields.size() != 4) return std::nullopt;
    SerialSettings parsed;
    bool ok = false;
    parsed.baud = fields[0].trimmed().toUInt(&ok);
    if (!ok || parsed.baud == 0) return std::nullopt;
    const QString parity = fields[1].trimmed().toUpper();
    // The size is tested first because contains() alone would also accept an empty text or the run
    // "NE".
    if (parity.size() != 1 || !QStringLiteral("NEO").contains(parity)) return std::nullopt;
    parsed.parity = parity.front();
    parsed.dataBits = fields[2].trimmed().toInt(&ok);
    if (!ok || parsed.dataBits < 5 || parsed.dataBits > 8) return std::nullopt;
    parsed.stopBits = fields[3].trimmed().toInt(&ok);
    if (!ok || (parsed.stopBits != 1 && parsed.stopBits != 2)) return std::nullopt;
    return parsed;
}

} // namespace qoma::gui

#pragma once
// Conversions between an IPv4 address text (four decimal parts joined by ".")
// and the signed 32-bit value a drive object holds, the first part in the most
// significant byte (so 128.0.0.0 and above are negative, 255.255.255.255 is -1).
// Stateless; the parameters in the address display mode use it.

#include <QString>
#include <QStringView>

#include <cstdint>

namespace qoma::gui::clsIPAdress {

QString LongToIP(qint32 value);
// 0 for "0" and for any text IsValidIPString refuses. Throws GuiError
// (overflow) for a part with a "-" sign and a value other than 0.
qint32 IPStringToLong(QStringView text);
qint32 IPToLong(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
// "0" alone, or exactly four parts, each empty (counts as 0) or an optional
// "+" or "-" and decimal digits up to 255.
bool IsValidIPString(QStringView text);

} // namespace qoma::gui::clsIPAdress

#include "IpAddressText.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace Nexolink::dialogs {

std::optional<uint32_t> readDottedAddress(const QString& text)
{
    // The field stands in for an address control of four decimal numbers:
    // read as such (inet_pton), since inet_addr would take "010" as octal 8
    // and "10.1" as 10.0.0.1, another address than the one typed (a plainly
    // wrong result). Every address it reads, 255.255.255.255 too, is a real one.
    std::array<unsigned char, 4> bytes{};
    const QByteArray narrow = text.trimmed().toLatin1();
    if (inet_pton(AF_INET, narrow.constData(), bytes.data()) != 1) return std::nullopt;
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

QString dottedAddress(uint32_t socketOrderValue)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(socketOrderValue & 0xff)
        .arg(socketOrderValue >> 8 & 0xff)
        .arg(socketOrderValue >> 16 & 0xff)
        .arg(socketOrderValue >> 24 & 0xff);
}

} // namespace Nexolink::dialogs

#include "core/IpAddress.h"

#include <QList>

#include <optional>

namespace qoma::gui::clsIPAdress {

namespace {

constexpr int kParts = 4;
constexpr int kHighestPart = 255;

// The value of one part, or nothing when the part is no address part.
std::optional<int> partValue(QStringView part)
{
    if (part.startsWith(u'+')) part = part.mid(1);
    int value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > kHighestPart) return std::nullopt;
    }
    return value;
}

// The four part values, or nothing.
std::optional<QList<int>> parts(QStringView text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto pieces = text.split(u'.');
    if (pieces.size() != kParts) return std::nullopt;
    QList<int> values;
    for (const auto piece : pieces) {
        const auto value = partValue(piece);
        if (!value) return std::nullopt;
        values.append(*value);
    }
    return values;
}

} // namespace

QString LongToIP(qint32 value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(bits >> 24)
        .arg((bits >> 16) & 0xFFu)
        .arg((bits >> 8) & 0xFFu)
        .arg(bits & 0xFFu);
}

qint32 IPToLong(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    const std::uint32_t bits = (std::uint32_t{b1} << 24) | (std::uint32_t{b2} << 16) | (std::uint32_t{b3} << 8) | b4;
    return static_cast<qint32>(bits);
}

bool IsValidIPString(QStringView text)
{
    return text == u"0" || parts(text).has_value();
}

qint32 IPStringToLong(QStringView text)
{
    const auto values = parts(text);
    if (!values) return 0;
    return IPToLong(static_cast<std::uint8_t>((*values)[0]), static_cast<std::uint8_t>((*values)[1]),
                    static_cast<std::uint8_t>((*values)[2]), static_cast<std::uint8_t>((*values)[3]));
}

} // namespace qoma::gui::clsIPAdress

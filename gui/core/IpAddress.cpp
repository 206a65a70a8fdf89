/*
 * Converts IPv4 texts to signed 32-bit values and back. Parsing goes through parts, which the
 * validity test and IPStringToLong share, so both accept the same four-part texts.
 */
#include "core/IpAddress.h"

#include "core/GuiError.h"

#include <QList>

#include <optional>

namespace qoma::gui::clsIPAdress {

namespace {

constexpr int kParts = 4;
constexpr int kHighestPart = 255;

// The sign is kept apart from the value, so that "-0" can be told from "-5" and accepted later.
struct Part {
    int value = 0;
    bool minus = false;
};

// One part: one leading "+" or "-" dropped, then decimal digits up to 255
// (none counts as 0); nothing for any other part.
std::optional<Part> partValue(QStringView text)
{
    Part part;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        part.minus = text.front() == u'-';
        text = text.mid(1);
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        part.value = part.value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so value never exceeds 2559 and a long run of digits cannot
        // overflow.
        if (part.value > kHighestPart) return std::nullopt;
    }
    return part;
}

// The four parts, or nothing.
std::optional<QList<Part>> parts(QStringView text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    // Empty pieces are kept: "1..2.3" has four parts and reads as 1.0.2.3.
    const auto pieces = text.split(u'.');
    if (pieces.size() != kParts) return std::nullopt;
    QList<Part> values;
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
    // Shifting the unsigned form brings in zeros; a negative value would otherwise spread its sign
    // into the first part.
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
    std::uint8_t bytes[kParts] = {};
    for (int i = 0; i < kParts; ++i) {
        const Part& part = (*values)[i];
        // A negative part is no byte ("-0" is 0).
        if (part.minus && part.value != 0) throw GuiError::overflow();
        bytes[i] = static_cast<std::uint8_t>(part.value);
    }
    return IPToLong(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace qoma::gui::clsIPAdress

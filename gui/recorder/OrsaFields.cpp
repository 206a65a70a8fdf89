/*
 * Turns the hex text held by the upload's fields into numbers, check sums and display text. A Word
 * is read as it stands, while a dWord arrives with its low half first, so its methods swap the two
 * groups of four digits before use. An empty dWord counts as 0.
 */
#include "recorder/OrsaFields.h"

#include "core/NumberReading.h"
#include "core/ValueConversions.h"

namespace qoma::gui {
namespace {

// The result is a view into the argument, so the caller's text must live as long as it.
QStringView typeOrDefault(const QString& datentyp)
{
    return datentyp.isEmpty() ? QStringView(Util::kUint32) : QStringView(datentyp);
}

int byteAt(QStringView text, int at)
{
    const int high = Util::hexDigitValue(text[at]);
    const int low = Util::hexDigitValue(text[at + 1]);
    return (high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low);
}

} // namespace

double Word::getDouble(QString& datentyp) const
{
    if (datentyp.isEmpty()) datentyp = QString::fromUtf16(Util::kUint32);
    // as_const selects the const overload; without it this method would call itself endlessly.
    return getDouble(std::as_const(datentyp));
}

double Word::getDouble(const QString& datentyp) const
{
    return Util::hexToValue(view(), typeOrDefault(datentyp));
}

int Word::byteSum() const
{
    if (size_ == 0) return 0;
    // 0A1F gives 10 + 31 = 41, which getSingleCRC shows as 0029.
    return byteAt(view(), 0) + byteAt(view(), 2);
}

QString Word::getSingleCRC() const
{
    return QString::number(byteSum(), 16).toUpper().rightJustified(4, u'0');
}

double dWord::getDouble(QString& datentyp) const
{
    if (datentyp.isEmpty()) datentyp = QString::fromUtf16(Util::kUint32);
    return getDouble(std::as_const(datentyp));
}

double dWord::getDouble(const QString& datentyp) const
{
    if (size_ == 0) return 0;
    std::array<char16_t, 8> swapped{};
    for (int i = 0; i < 4; ++i) {
        swapped[i] = chars_[i + 4];
        swapped[i + 4] = chars_[i];
    }
    return Util::hexToValue(QStringView(swapped.data(), 8), typeOrDefault(datentyp));
}

quint32 dWord::bits() const
{
    if (size_ == 0) return 0;
    quint32 value = 0;
    for (int i = 0; i < 8; ++i) {
        // Index order 4 to 7, then 0 to 3: 56781234 is read as 0x12345678.
        const char16_t c = chars_[(i + 4) % 8];
        const quint32 digit = c >= u'0' && c <= u'9'   ? quint32(c - u'0')
                              : c >= u'A' && c <= u'F' ? quint32(c - u'A' + 10)
                              : c >= u'a' && c <= u'f' ? quint32(c - u'a' + 10)
                                                       : 0;
        value = value << 4 | digit;
    }
    return value;
}

QString dWord::getSwoapWd() const
{
    const QString received = text();
    return received.mid(4) + received.left(4);
}

} // namespace qoma::gui

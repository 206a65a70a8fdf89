/*
 * Decides whether a value may be written to an object, judged by its 32 bits or by the number
 * given. The fits functions only answer yes or no; the take functions ask them and report a
 * refusal for the object through the application state. A hexadecimal text is turned into bits
 * first and then judged as bits.
 */
#include "link/ValueSize.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/ValueConversions.h"
#include "link/OwnFieldbusStrings.h"

namespace qoma::gui {

namespace {

constexpr double kLowest32 = -2147483648.0;
constexpr double kHighestUnsigned32 = 4294967295.0;

QString bitsText(quint32 bits)
{
    return QStringLiteral("0x") + QString::number(bits, 16).toUpper().rightJustified(8, u'0');
}

QString numberText(double number)
{
    return QString::number(number, 'f', 0);
}

} // namespace

ObjectType objectTypeOf(QStringView dataType)
{
    if (dataType == QStringView(Util::kUint16)) return {2, Signedness::Unsigned};
    if (dataType == QStringView(Util::kInt16)) return {2, Signedness::Signed};
    if (dataType == QStringView(Util::kUint32)) return {4, Signedness::Unsigned};
    if (dataType == QStringView(Util::kInt32)) return {4, Signedness::Signed};
    return {};
}

QString dataTypeName(const ObjectType& type)
{
    // A type of known size but unknown sign has no name either, so it too gives an empty text.
    if (!type.known() || type.sign == Signedness::Unknown) return {};
    const bool word = type.size == 2;
    if (type.sign == Signedness::Unsigned) return QString::fromUtf16(word ? Util::kUint16 : Util::kUint32);
    return QString::fromUtf16(word ? Util::kInt16 : Util::kInt32);
}

bool fitsObjectSize(quint32 bits, int size, Signedness sign)
{
    if (size >= 4) return true;
    if (size < 1) return false;
    const auto value = static_cast<qint32>(bits);
    // Size 2 gives 65535 and -32768, and the highest signed value follows as -lowestSigned - 1,
    // 32767. Sizes of 4 and more must have returned before this, since the shift would not fit 32
    // bits.
    const qint32 highestUnsigned = (qint32(1) << (8 * size)) - 1;
    const qint32 lowestSigned = -(qint32(1) << (8 * size - 1));
    switch (sign) {
        case Signedness::Unsigned:
            return bits <= quint32(highestUnsigned);
        case Signedness::Signed:
            // Bits FFFFFFFB are -5 and pass for a signed word; 0000FFFB is 65531 and fails here,
            // but passes where the sign is unknown.
            return value >= lowestSigned && value <= -lowestSigned - 1;
        case Signedness::Unknown:
            break;
    }
    return value >= lowestSigned && value <= highestUnsigned;
}

bool fitsObjectType(double number, const ObjectType& type)
{
    // A 32-bit object, signed or not, takes its 32 bits: -5 goes to an
    // unsigned one as FFFFFFFB, 4294967291 to a signed one likewise.
    if (!type.known() || type.size >= 4) return number >= kLowest32 && number <= kHighestUnsigned32;
    if (type.sign == Signedness::Unsigned) return number >= 0 && number <= 65535;
    if (type.sign == Signedness::Signed) return number >= -32768 && number <= 32767;
    return number >= -32768 && number <= 65535;
}

bool takeForSize(AppState& state, qint16 index, qint16 subindex, quint32 bits, int size, Signedness sign)
{
    if (fitsObjectSize(bits, size, sign)) return true;
    Util::reportParameterError(state, index, subindex,
                               state.str(str::kValueDoesNotFitSize) + bitsText(bits) + QStringLiteral(", ") +
                                   QString::number(size));
    return false;
}

bool takeForSize(AppState& state, qint16 index, qint16 subindex, const QString& hexDigits, int size, Signedness sign)
{
    bool ok = false;
    // More than 8 digits leave ok false, so even "000000001" is refused although its value is 1.
    const quint32 bits = hexDigits.size() <= 8 ? hexDigits.toUInt(&ok, 16) : 0;
    if (!ok) {
        Util::reportParameterError(state, index, subindex,
                                   state.str(str::kValueDoesNotFitSize) + hexDigits + QStringLiteral(", ") +
                                       QString::number(size));
        return false;
    }
    return takeForSize(state, index, subindex, bits, size, sign);
}

bool takeForType(AppState& state, qint16 index, qint16 subindex, quint32 bits, std::optional<double> number,
                 const ObjectType& type)
{
    // A given number decides alone and the bits are ignored. Without one, an unknown type needs
    // the known() test to pass, because its size 0 is refused by fitsObjectSize.
    const bool fits = number ? fitsObjectType(*number, type) : fitsObjectSize(bits, type.size, type.sign) || !type.known();
    if (fits) return true;
    Util::reportParameterError(state, index, subindex,
                               state.str(str::kValueDoesNotFitType) + (number ? numberText(*number) : bitsText(bits)) +
                                   QStringLiteral(", ") + dataTypeName(type));
    return false;
}

} // namespace qoma::gui

#pragma once
// A write carries the object's value as the object's type holds it: a value
// outside a 16-bit type's range (a negative number for an unsigned object,
// 40000 for a signed one) or wider than the size it is written with is
// refused before anything is sent, never cut to its low bytes or taken with
// the other sign. A 32-bit object takes every value of 32 bits, -2^31 to
// 2^32-1, as its bits (a negative number in two's complement).

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;

enum class Signedness { Unknown, Signed, Unsigned };

// The kind of number an object holds, by its data type; size 0 where no
// table or description names a type of 2 or 4 bytes.
struct ObjectType {
    int size = 0;
    Signedness sign = Signedness::Unknown;
    bool known() const { return size > 0; }
};

// "UINT16", "INT16", "UINT32", "INT32"; any other text is unknown.
ObjectType objectTypeOf(QStringView dataType);
// The data-type name of a known type, empty for an unknown one.
QString dataTypeName(const ObjectType& type);

// True when the 32 bits hold a value of size bytes as the object keeps it:
// an unsigned object's value with no bit above its width, a signed one's
// sign-extended (a 16-bit -5 travels as FFFFFFFB); where the sign is not
// known, either.
bool fitsObjectSize(quint32 bits, int size, Signedness sign = Signedness::Unknown);
// True when the number lies within a 16-bit type's range; a 32-bit or an
// unknown type takes every number of 32 bits, signed or unsigned.
bool fitsObjectType(double number, const ObjectType& type);

// Checks the bits against the size; a value that does not fit is reported
// for the object and false returned.
bool takeForSize(AppState& state, qint16 index, qint16 subindex, quint32 bits, int size,
                 Signedness sign = Signedness::Unknown);
// The same for a value text of hexadecimal digits; a text that is no such
// value is refused too.
bool takeForSize(AppState& state, qint16 index, qint16 subindex, const QString& hexDigits, int size,
                 Signedness sign = Signedness::Unknown);

// Checks a value for the object's type, as a number where one was given
// (a decimal text, a checked value) or else as its bits (a "0x" text, the
// object value text); a value the type cannot hold is reported for the
// object and false returned.
bool takeForType(AppState& state, qint16 index, qint16 subindex, quint32 bits, std::optional<double> number,
                 const ObjectType& type);

} // namespace qoma::gui

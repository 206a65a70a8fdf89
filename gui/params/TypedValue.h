#pragma once
// The one check every value typed for the drive passes before anything is
// sent. A field reads its text as its window reads it: a number as a whole,
// of its form, with no more decimals than the object shows; or, where the
// window reads the number a text begins with, that number (text after it
// ignored, no number giving 0). Either way the value must lie within what the
// object's data type holds (or the range a field gives). A refused value is
// named in a message and nothing comes back, so the caller sends nothing, not
// even the other values of the same command.
// Every field where a user types a value for the drive, or for what is stored
// for it, goes through here; nothing reads the typed text a second time.
// A parameter's own limits (wertMin, wertMax) are no part of the check: only
// the windows that keep them apply them, as the parameter's text road does
// (the value stays as it was, with no message).

#include "params/parameter.h"

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;

// How a value is written: a decimal number; for the hexadecimal display also
// "0x" and up to 8 hexadecimal digits (the object's bits: negative for a
// signed object from 0x80000000 on, or for a signed 16-bit object from 0x8000
// to 0xFFFF); an IPv4 address (its 32 bits likewise).
enum class TypedForm { Number, Hexadecimal, IpAddress };

struct TypedValueRule {
    // Limits in device units.
    double minimum = kNoMinimum;
    double maximum = kNoMaximum;
    // The shown number is the device value divided by 10^decimals.
    qint16 decimals = 0;
    QString unit;
    TypedForm form = TypedForm::Number;
    // A 16-bit object: "0x8000" to "0xFFFF" are its negative values when signed.
    bool word = false;
    // The text read as the number it begins with (the program's number
    // reading rule, after any white space in front), rounded to a whole
    // number with halves to the even neighbour; a text without one, the empty
    // text too, is 0; decimals shown are no part of it (device units). For a
    // hexadecimal field "0x" and its digits are the object's bits as above.
    // Refused, beyond a value out of range: a text the reading would take as
    // another number than the one it plainly writes, a decimal comma right
    // after the number ("1,5" read as 1) or a "0x" prefix of a decimal field
    // ("0x10" read as 0).
    bool leadingNumber = false;
    // With leadingNumber: the number as read, its fraction kept (the write
    // rounds it, halves to the even neighbour); the range applies to that
    // rounded value. Without it: a decimal number as a whole text with any
    // number of decimals, times 10^decimals and not rounded (a period of
    // 12.5 ms, a range shown with decimals).
    bool keepFraction = false;
    // With leadingNumber: a text beginning with a lower-case "0x" is the
    // unsigned value of the hexadecimal digits after it, up to the first
    // other character ("0x1F" is 31, "0x" alone 0); "0X" begins no such text
    // and is refused as another number.
    bool hexPrefix = false;
};

// What a data type holds ("UINT16", "INT16", "UINT32", else signed 32 bits):
// whole numbers, "0x" digits allowed.
TypedValueRule dataTypeRule(const QString& dataType);

// A value written to an object as the object value text stands for it: a
// whole number within the type's range, or "0x" and the object's 32 bits (a
// signed 16-bit -1 is 0xFFFFFFFF; 0xFFFF is 65535 and beyond it). An unknown
// type takes every value of 32 bits, signed or unsigned.
TypedValueRule objectBitsRule(const QString& dataType);

// A parameter's rule: what its data type holds, the decimals and the form its
// display mode shows, its unit. Not its own limits.
TypedValueRule typedValueRule(const parameter& p);

// A parameter's rule as its text road reads a text: a value list, a bit list,
// an address, a hexadecimal value or a number with the decimals shown as its
// own rule gives; any other number by the number its text begins with, its
// fraction kept.
TypedValueRule parameterTextRule(const parameter& p);

// Whether a value lies within the parameter's own limits, both included.
bool withinLimits(const parameter& p, double value);

struct TypedValueCheck {
    std::optional<double> value; // in device units
    QString refusal;             // why not, naming the text; empty for a
                                 // value beyond the parameter's own limits
};

// Checks text by the rule; the device value, or the refusal's message.
TypedValueCheck checkTypedValue(const AppState& app, const QString& text, const TypedValueRule& rule);

// The same, showing a refusal through the message service.
std::optional<double> typedValue(AppState& app, const QString& text, const TypedValueRule& rule);

// The value the check takes, for a caller that names a refusal its own way.
std::optional<double> checkedNumber(const QString& text, const TypedValueRule& rule);

// A parameter's value from the text given for it by its display mode: read by
// its text rule, or for a value list an entry's name and for a bit list the
// names of the bits set, joined by ",". Within the parameter's limits: a
// value beyond them is no value, with no refusal to show (the value the
// parameter holds stays, as its text road keeps it).
TypedValueCheck checkParameterText(const AppState& app, const parameter& p, const QString& text);

// The same value, for a caller that names no refusal.
std::optional<double> checkedParameterValue(const parameter& p, const QString& text);

} // namespace qoma::gui

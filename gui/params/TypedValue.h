#pragma once
// The one check every value typed for the drive passes before anything is
// sent: a number as a whole (no trailing letters, no empty text), with no more
// decimals than the object shows, within its range, and never 0 for a value
// that divides. A refused value is named in a message and nothing comes back,
// so the caller sends nothing, not even the other values of the same command.

#include "params/parameter.h"

#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;

struct TypedValueRule {
    // Limits in device units.
    double minimum = kNoMinimum;
    double maximum = kNoMaximum;
    // The shown number is the device value divided by 10^decimals.
    qint16 decimals = 0;
    // The value divides something in the drive: 0 is refused.
    bool divisor = false;
    QString unit;
};

// A parameter's rule: its limits, the decimals its display mode shows, its unit.
TypedValueRule typedValueRule(const parameter& p);

struct TypedValueCheck {
    std::optional<double> value; // in device units
    QString refusal;             // why not, naming the text
};

// Checks text by the rule; the device value, or the refusal's message.
TypedValueCheck checkTypedValue(const AppState& app, const QString& text, const TypedValueRule& rule);

// The same, showing a refusal through the message service.
std::optional<double> typedValue(AppState& app, const QString& text, const TypedValueRule& rule);

} // namespace qoma::gui

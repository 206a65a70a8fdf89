#pragma once
// What the own links' connection dialogs share: their settings keys and the
// reading of a whole number typed into a box.

#include "params/TypedValue.h"

#include <QString>

#include <limits>
#include <optional>

namespace qoma::gui {

// "<section>/Obj<number>", the dialogs' settings keys.
inline QString dialogSettingKey(const char* section, int number)
{
    return QString::fromLatin1(section) + QStringLiteral("/Obj") + QString::number(number);
}

// A whole number typed into a box from lowest to highest, by the check of
// typed values; nothing for any other text.
inline std::optional<int> wholeNumber(const QString& text, int lowest = std::numeric_limits<int>::min(),
                                      int highest = std::numeric_limits<int>::max())
{
    TypedValueRule rule;
    rule.minimum = lowest;
    rule.maximum = highest;
    const std::optional<double> value = checkedNumber(text, rule);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

} // namespace qoma::gui

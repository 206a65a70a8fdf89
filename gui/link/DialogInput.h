#pragma once
// What the own links' connection dialogs share: their settings keys and the
// reading of a whole number typed into a box.

#include <QString>

#include <optional>

namespace qoma::gui {

// "<section>/Obj<number>", the dialogs' settings keys.
inline QString dialogSettingKey(const char* section, int number)
{
    return QString::fromLatin1(section) + QStringLiteral("/Obj") + QString::number(number);
}

// A whole number typed into a box, or nothing.
inline std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace qoma::gui

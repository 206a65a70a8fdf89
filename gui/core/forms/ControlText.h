#pragma once
// The text a control shows: up to its first NUL character, as the platform's
// controls show a text. A drive's name padded with NULs (then blanks, as the
// drive sent it and a parameter file keeps it) shows as the name alone; the
// text itself keeps every character.

#include "core/TextHelpers.h"

#include <QString>

namespace qoma::gui {

inline QString controlText(const QString& text)
{
    return Util::textBeforeNul(text);
}

} // namespace qoma::gui

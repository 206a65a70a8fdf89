#pragma once
// Escape is no way out of a window whose design gives it no cancel button:
// the key is taken and nothing happens, where a dialog would otherwise end
// as by its close box.

#include <QKeyEvent>
#include <QKeySequence>

namespace qoma::gui {

// True when the key was Escape (and is taken).
inline bool takeEscape(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Cancel)) return false;
    event->accept();
    return true;
}

} // namespace qoma::gui

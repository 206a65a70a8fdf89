#pragma once
// Places a window centred on its owner (its parent widget), if it has one.

#include <QRect>
#include <QWidget>

namespace qoma::gui {

inline void centreOnOwner(QWidget& window)
{
    QWidget* owner = window.parentWidget();
    if (!owner) return;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(owner->geometry().center());
    window.move(frame.topLeft());
}

} // namespace qoma::gui

#pragma once
// What a form's redraw sets only when it changes: a poll redraws every second
// for as long as the program runs, and a style sheet set again repolishes its
// widget, a picture set again is drawn anew.

#include <QString>
#include <QWidget>

namespace qoma::gui {

inline void setStyleSheetWhenChanged(QWidget& widget, const QString& sheet)
{
    if (widget.styleSheet() != sheet) widget.setStyleSheet(sheet);
}

} // namespace qoma::gui

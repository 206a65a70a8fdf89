#pragma once
// The mouse wheel changes the choice of a combo box or the value of a spin
// box or slider only while that control has the focus; a choice is a click
// or a key on the control. Over a control without the focus the wheel does
// nothing and gives it no focus: turned over a window, it would otherwise
// choose in whatever control lies under the pointer, and where a choice
// writes to the drive at once, write without the user having chosen.
// The wheel never switches a tab strip's tab.
// One object, installed on the application, covers every such control of
// every window; it is taken off when the object goes. The rule itself is the
// platform's (qoma/controls/WheelFocus.h), which the component's dialogs
// keep as well.

#include <QObject>

class QWidget;

namespace qoma::gui {

class FocusedWheel : public QObject {
public:
    FocusedWheel();
    ~FocusedWheel() override;

    // A combo box, spin box or slider (a scroll bar only scrolls: not one).
    static bool isChoice(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A wheel over the control no longer gives it the focus.
    static void noWheelFocus(QWidget& control);
};

} // namespace qoma::gui

#pragma once
// The mouse wheel as the platform's controls take it: a combo box, spin box
// or slider changes its choice or value by the wheel only while it has the
// focus, and a wheel over it gives it no focus. Turned over a window, the
// wheel would otherwise choose in whatever control lies under the pointer,
// and where a choice is taken at once, take it without the user having
// chosen. A scroll bar only scrolls and is not such a control.

class QEvent;
class QObject;
class QWidget;

namespace qoma::controls {

// A combo box, spin box or slider, not a scroll bar.
bool isWheelChoice(const QObject* object);

// The wheel no longer gives the control the focus. Needed before the first
// wheel reaches it: the application gives the focus by the control's own
// rule before any event filter sees the wheel.
void noWheelFocus(QWidget& control);

// True for a wheel event delivered to a choice control without the focus:
// the event to drop (taken by a filter, it reaches no other widget either).
bool dropsWheel(const QObject* watched, const QEvent* event);

// The rule for every choice control inside the window as it is now, for
// this window alone: one filter, a child of the window, on each control.
// For windows shown in a program that keeps no such rule of its own.
void keepWheelToFocus(QWidget& window);

} // namespace qoma::controls

/*
 * Passes mouse, focus and key events of three Qt controls on to callbacks, each of which may be
 * left empty. A callback placed before the base class call sees the control's old state, one
 * placed after it the new state. Space on the jog button and Up and Down on the slider are handled
 * here and do not reach the Qt base class.
 */
#include "operation/OperationControls.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qoma::gui {
namespace {
constexpr int kSpace = 32;
}

void JogButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (pressed) pressed();
}

void JogButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (released) released();
}

void JogButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    // Qt keeps sending moves to a pressed button after the pointer has left it, so these
    // coordinates may be negative or beyond its size.
    const QPoint at = event->position().toPoint();
    if (moved) moved(at.x(), at.y(), width(), height());
}

void JogButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    if (focus) focus(true);
}

void JogButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (focus) focus(false);
}

void JogButton::keyPressEvent(QKeyEvent* event)
{
    // The space bar moves the drive, not the button's click.
    if (event->key() == Qt::Key_Space) {
        // A held bar comes through here again with each auto-repeat.
        if (keyDown) keyDown(kSpace);
        if (keyPress) keyPress(kSpace);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void JogButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        // Auto-repeat delivers releases too; passing them on would end the movement while the bar
        // is still held.
        if (!event->isAutoRepeat() && keyUp) keyUp(kSpace);
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void KeyedSlider::keyPressEvent(QKeyEvent* event)
{
    if (keyDown) keyDown(event->key(), event->modifiers().testFlag(Qt::ControlModifier));
    // The arrows step as the panel's rules expect: Up decreases and Down
    // increases, like Left and Right (Qt's own sliders have them the other way).
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        triggerAction(event->key() == Qt::Key_Up ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

void KeyedSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // A press dragged away and released outside the slider is no click.
    if (clicked && rect().contains(event->position().toPoint())) clicked();
}

void MouseCheckBox::mousePressEvent(QMouseEvent* event)
{
    // Qt toggles the box on release, so the callback still finds the old check state.
    if (mouseDown) mouseDown();
    QCheckBox::mousePressEvent(event);
}

void MouseCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    QCheckBox::mouseReleaseEvent(event);
    if (mouseUp) mouseUp();
}

} // namespace qoma::gui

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
        if (keyDown) keyDown(kSpace);
        if (keyPress) keyPress(kSpace);
        return;
    }
    QPushButton::keyPressEvent(event);
}

void JogButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat() && keyUp) keyUp(kSpace);
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void KeyedSlider::keyPressEvent(QKeyEvent* event)
{
    if (keyDown) keyDown(event->key(), event->modifiers().testFlag(Qt::ControlModifier));
    QSlider::keyPressEvent(event);
}

} // namespace qoma::gui

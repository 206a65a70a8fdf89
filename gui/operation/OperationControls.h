#pragma once
// Two controls of the operation panel that report more than Qt's signals
// carry: the jog button (press, release, drag off, focus and the space bar)
// and the slider whose key presses go to the panel before it moves.

#include <QPushButton>
#include <QSlider>

#include <functional>

namespace qoma::gui {

class JogButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    std::function<void()> pressed;
    std::function<void()> released;
    std::function<void(int x, int y, int width, int height)> moved;
    std::function<void(bool)> focus;
    std::function<void(int key)> keyDown;
    std::function<void(int character)> keyPress;
    std::function<void(int key)> keyUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

class KeyedSlider : public QSlider {
public:
    using QSlider::QSlider;
    // Left, Right, Down or another key, and whether Ctrl is held.
    std::function<void(int key, bool ctrl)> keyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qoma::gui

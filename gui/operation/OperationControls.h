#pragma once
// Controls of the operation panel that report more than Qt's signals
// carry: the jog button (press, release, drag off, focus and the space bar),
// the slider whose key presses go to the panel before it moves and which
// tells a mouse released over it (a click, on its track too), and the check
// box that tells a mouse press apart from the keyboard.

#include <QCheckBox>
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
    // A mouse button released over the slider, after the slider moved.
    std::function<void()> clicked;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class MouseCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    // A mouse button pressed on the box; released, after any change it made.
    std::function<void()> mouseDown;
    std::function<void()> mouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace qoma::gui

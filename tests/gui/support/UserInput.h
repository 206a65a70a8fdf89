#pragma once
// Input as a user's reaches the program: keys to the focused widget of the
// active window, clicks to the control under the pointer.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qoma::guitest {

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

inline void type(const QString& text)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
}

inline void activate(QWidget& window)
{
    if (QApplication::activeWindow() == &window) return;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A window the platform left holding the focus (the connect's progress
    // window) keeps it from the window asked for.
    if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
}

// A click into an editable box's text field, and its text selected by keys,
// to be typed over (Ctrl+A is a menu shortcut of the main window).
inline void clickInto(QComboBox& box)
{
    activate(*box.window());
    ASSERT_NE(box.lineEdit(), nullptr);
    QTest::mouseClick(box.lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), &box) << box.objectName().toStdString();
    press(Qt::Key_End);
    press(Qt::Key_Home, Qt::ShiftModifier);
}

} // namespace qoma::guitest

#pragma once
// Input as a user's reaches the program: keys to the focused widget of the
// active window, clicks to the control under the pointer.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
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

// A click on a shown scroll bar's arrow: forward steps it down or right.
inline void clickScrollArrow(QScrollBar& bar, bool forward)
{
    ASSERT_TRUE(bar.isVisible());
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QRect arrow = bar.style()->subControlRect(
        QStyle::CC_ScrollBar, &option, forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, &bar);
    ASSERT_FALSE(arrow.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, arrow.center());
}

} // namespace qoma::guitest

#pragma once
// The program's child windows stand in the main window's multiple-document
// area, each in a frame of its own there. A form made without that area (on
// its own in a test, or with no main window) stays a window of its own: these
// helpers then act on the form itself.

#include <Qt>

class QMdiArea;
class QWidget;

namespace qoma::gui {

// The border of a child window.
enum class ChildBorder {
    Sizable,                // sizable, with minimise and maximise buttons
    FixedWithMinimise,      // fixed single border, a minimise button only
    Fixed,                  // fixed single border, neither button
};

// The owner's multiple-document area: the owner itself or its own.
QMdiArea* childAreaOf(QWidget* owner);

// Puts the form into the owner's area (when it has one) in a frame with the
// border given. The frame goes when the form goes; closing the frame only
// hides it, the form decides.
void addChildWindow(QWidget* owner, QWidget& form, ChildBorder border);

// The form's frame in the area, else the form itself.
QWidget& frameOf(QWidget& form);
const QWidget& frameOf(const QWidget& form);

// Shows or hides the form with its frame.
void setFrameVisible(QWidget& form, bool visible);

// Shows the form's frame in normal state, in front of the others, as the
// active window (or active child) with the focus in the form.
void bringForward(QWidget& form);

} // namespace qoma::gui

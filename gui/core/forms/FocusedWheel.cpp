#include "core/forms/FocusedWheel.h"

#include "qoma/controls/WheelFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTabBar>
#include <QWidget>

namespace qoma::gui {

FocusedWheel::FocusedWheel()
{
    // Controls polished before the filter came get their focus rule here.
    for (QWidget* widget : QApplication::allWidgets())
        if (isChoice(widget)) noWheelFocus(*widget);
    QCoreApplication::instance()->installEventFilter(this);
}

FocusedWheel::~FocusedWheel()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool FocusedWheel::isChoice(const QObject* object)
{
    return controls::isWheelChoice(object);
}

void FocusedWheel::noWheelFocus(QWidget& control)
{
    controls::noWheelFocus(control);
}

bool FocusedWheel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Before the control is first shown: the application gives the focus
        // by the control's rule before any filter sees the wheel.
        if (isChoice(watched)) noWheelFocus(*static_cast<QWidget*>(watched));
        return false;
    case QEvent::Wheel:
        // Taken here, the event goes to no other widget either. A tab strip
        // switches by a click or a key only, focused or not, as the
        // platform's tab control does.
        if (qobject_cast<const QTabBar*>(watched)) return true;
        return controls::dropsWheel(watched, event);
    default:
        return false;
    }
}

} // namespace qoma::gui

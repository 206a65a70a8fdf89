/*
 * Recognises choice controls by their Qt class and drops the wheel events they get while
 * unfocused. keepWheelToFocus combines a changed focus policy with one event filter shared by the
 * window's controls. It covers the controls present when called, so ones added later need another
 * call.
 */
#include "qoma/controls/WheelFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace qoma::controls {

namespace {

constexpr char kFilterName[] = "qoma_wheel_to_focus";

class WindowWheelFilter : public QObject {
public:
    explicit WindowWheelFilter(QWidget& window) : QObject(&window) { setObjectName(QLatin1String(kFilterName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A style may set the focus rule again when it polishes the control.
        if (event->type() == QEvent::Polish && isWheelChoice(watched)) noWheelFocus(*static_cast<QWidget*>(watched));
        return dropsWheel(watched, event);
    }
};

} // namespace

bool isWheelChoice(const QObject* object)
{
    // QScrollBar derives from QAbstractSlider, so it has to be excluded explicitly.
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

void noWheelFocus(QWidget& control)
{
    // Only WheelFocus is replaced; StrongFocus still takes focus by Tab and click, and a control
    // with NoFocus keeps it.
    if (control.focusPolicy() == Qt::WheelFocus) control.setFocusPolicy(Qt::StrongFocus);
}

bool dropsWheel(const QObject* watched, const QEvent* event)
{
    return event->type() == QEvent::Wheel && isWheelChoice(watched) &&
           !static_cast<const QWidget*>(watched)->hasFocus();
}

void keepWheelToFocus(QWidget& window)
{
    // Found by its object name on a repeated call, so the window keeps a single filter.
    auto* filter = window.findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly);
    if (!filter) filter = new WindowWheelFilter(window);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!isWheelChoice(child)) continue;
        noWheelFocus(*child);
        child->installEventFilter(filter); // once: installing again only moves it first
    }
}

} // namespace qoma::controls

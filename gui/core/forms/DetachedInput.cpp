#include "core/forms/DetachedInput.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace qoma::gui {
namespace {

// An event of a pointing device built from values: Qt writes the positions
// into the device's own point and hands that point to the event, so the
// event shares it with the device until the device's next event moves the
// device on to a point of its own (writing that event's positions into the
// shared one first). A second event built alike moves the device on at once,
// with the same values, and leaves the point to the first.
template <typename Event, typename... Values>
std::unique_ptr<QInputEvent> withOwnPoint(const Values&... values)
{
    auto event = std::make_unique<Event>(values...);
    [[maybe_unused]] const Event movesTheDeviceOn(values...);
    return event;
}

} // namespace

// A clone of a pointer event shares its points with the original, and so
// with the window system's device, which moves them with the user's next
// input: a click held under a box came back where the pointer had gone since
// (onto the box), off the button it was given to, and was lost. So the copy
// is built anew from the values the event has now, as its receiver sees it,
// with points of its own.
std::unique_ptr<QEvent> detachedInputCopy(const QEvent& event)
{
    std::unique_ptr<QInputEvent> copy;
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&event)) {
        copy = withOwnPoint<QMouseEvent>(mouse->type(), mouse->position(), mouse->scenePosition(),
                                         mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                         mouse->modifiers(), mouse->source(), mouse->pointingDevice());
    } else if (const auto* wheel = dynamic_cast<const QWheelEvent*>(&event)) {
        copy = withOwnPoint<QWheelEvent>(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                         wheel->inverted(), wheel->source(), wheel->pointingDevice());
    } else if (const auto* touch = dynamic_cast<const QTouchEvent*>(&event)) {
        // Points made here, shared with nothing.
        QList<QEventPoint> points;
        for (const QEventPoint& point : touch->points())
            points.append(QEventPoint(point.id(), point.state(), point.scenePosition(), point.globalPosition()));
        copy = std::make_unique<QTouchEvent>(touch->type(), touch->pointingDevice(), touch->modifiers(), points);
    } else if (const auto* key = dynamic_cast<const QKeyEvent*>(&event)) {
        copy = std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                           key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                           key->isAutoRepeat(), key->count(), key->device());
    } else if (const auto* menu = dynamic_cast<const QContextMenuEvent*>(&event)) {
        copy = std::make_unique<QContextMenuEvent>(menu->reason(), menu->pos(), menu->globalPos(), menu->modifiers());
    } else if (const auto* shortcut = dynamic_cast<const QShortcutEvent*>(&event)) {
        return std::make_unique<QShortcutEvent>(shortcut->key(), shortcut->shortcutId(), shortcut->isAmbiguous());
    } else {
        // Carries nothing shared.
        return std::unique_ptr<QEvent>(event.clone());
    }
    copy->setTimestamp(static_cast<const QInputEvent&>(event).timestamp());
    return copy;
}

} // namespace qoma::gui

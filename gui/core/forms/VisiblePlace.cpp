#include "core/forms/VisiblePlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qoma::gui {

namespace {

// The part of a window a user grabs to move it: its top strip, at least this
// wide and high (or the whole window where it is smaller).
constexpr int kGrabWidth = 60;
constexpr int kGrabHeight = 20;

QRect movedInto(const QRect& window, const QRect& area)
{
    QRect moved = window;
    const int left = std::clamp(window.left(), area.left(), std::max(area.left(), area.right() - window.width() + 1));
    const int top = std::clamp(window.top(), area.top(), std::max(area.top(), area.bottom() - window.height() + 1));
    moved.moveTo(left, top);
    return moved;
}

} // namespace

bool isGrabbable(const QRect& window, const QList<QRect>& areas)
{
    const QRect strip(window.left(), window.top(), window.width(), std::min(window.height(), kGrabHeight));
    const int width = std::min(window.width(), kGrabWidth);
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        const QRect seen = strip & area;
        return !seen.isEmpty() && seen.width() >= width && seen.height() == strip.height();
    });
}

QRect visiblePlace(const QRect& wanted, const QList<QRect>& areas)
{
    if (areas.isEmpty() || isGrabbable(wanted, areas)) return wanted;
    return movedInto(wanted, areas.front());
}

QList<QRect> placeAreasFor(const QWidget& window)
{
    QList<QRect> areas;
    if (!window.isWindow()) {
        if (const QWidget* parent = window.parentWidget(); parent && parent->isVisible()) areas.append(parent->rect());
        return areas;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.append(screen->availableGeometry());
    return areas;
}

void moveWhereVisible(QWidget& window, const QPoint& wanted)
{
    const QSize size = window.isWindow() ? window.frameGeometry().size() : window.size();
    window.move(visiblePlace(QRect(wanted, size), placeAreasFor(window)).topLeft());
}

void setGeometryWhereVisible(QWidget& window, const QRect& wanted)
{
    window.setGeometry(visiblePlace(wanted, placeAreasFor(window)));
}

} // namespace qoma::gui

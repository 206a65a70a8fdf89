#pragma once
// A window's place kept from an earlier run is used only where the window can
// be seen and grabbed in this run: a screen may be gone or smaller now, and a
// main window smaller. Elsewhere the window keeps its size and is moved into
// the first area (the primary screen, or its parent's area).

#include <QList>
#include <QRect>

class QWidget;

namespace qoma::gui {

// Whether enough of the window's top strip (where it is grabbed) lies on one
// of the areas.
bool isGrabbable(const QRect& window, const QList<QRect>& areas);

// wanted when it is grabbable on the areas (or there are no areas), else
// wanted moved into the first area.
QRect visiblePlace(const QRect& wanted, const QList<QRect>& areas);

// The areas of this run for the window: its parent's area for a child (once
// the parent shows, since a hidden one has no size of its own yet), else the
// screens' available geometries, the primary screen first.
QList<QRect> placeAreasFor(const QWidget& window);

// Moves the window (its frame for a top-level window) to the place wanted, or
// where it can be seen.
void moveWhereVisible(QWidget& window, const QPoint& wanted);
// Sets its geometry to the rectangle wanted, or that size where it can be seen.
void setGeometryWhereVisible(QWidget& window, const QRect& wanted);

} // namespace qoma::gui

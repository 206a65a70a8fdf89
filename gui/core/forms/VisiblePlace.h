#pragma once
// A window's place and size kept from an earlier run are used only as far as
// this run can show them: a screen may be gone or smaller now, a setting
// edited by hand or written by a broken run. Every window that restores a
// kept place or size does it here:
// - a kept value is used only when it is a number a window can have (finite,
//   within the coordinates a screen holds, a size above 0); anything else
//   gives way to the window's default;
// - a top-level window is moved so that the whole of it is on one screen of
//   this run (the one that holds most of it, else the primary screen), and
//   sized down to that screen when it is larger;
// - a child window (in the main window's area) is moved so that the whole of
//   it is in the area when it fits, else its top-left corner; its size is
//   kept, since the area may grow with the main window.

#include <QList>
#include <QRect>

#include <optional>

class QWidget;

namespace qoma::gui {

// The unit a window's place was kept in: the design's twips, or pixels.
enum class KeptIn { Twips, Pixels };

// A window's place as read from the settings, any number. A window that
// keeps only its place has no sizes.
struct KeptPlace {
    KeptPlace() = default;
    KeptPlace(double keptLeft, double keptTop) : left(keptLeft), top(keptTop) {}
    KeptPlace(double keptLeft, double keptTop, double keptWidth, double keptHeight)
        : left(keptLeft), top(keptTop), width(keptWidth), height(keptHeight)
    {}

    double left = 0;
    double top = 0;
    std::optional<double> width;
    std::optional<double> height;
};

// A kept length as whole pixels, when it is one a window can have.
std::optional<int> keptPixels(double kept, KeptIn unit, bool isSize);

// The place of a window wanted at `wanted` (its frame) that puts the whole of
// it on one of the areas, sized down to that area when resize is allowed;
// wanted itself when there are no areas.
QRect wholeOnOneArea(const QRect& wanted, const QList<QRect>& areas, bool resize);

// The areas of this run for the window: its parent's area for a child (once
// the parent shows, since a hidden one has no size of its own yet), else the
// screens' available geometries, the primary screen first.
QList<QRect> placeAreasFor(const QWidget& window);

// Restores the window's kept place (and size). A kept value that is no number
// in range takes the default's (without a default, or when that is no number
// in range either: where the window stands, and its size, now).
void restoreWindowPlace(QWidget& window, const KeptPlace& kept, KeptIn unit = KeptIn::Twips,
                        const std::optional<KeptPlace>& defaults = std::nullopt);

// The largest contents the area the window stands on holds (its screen, or
// its parent's area): for a window that grows after its place was restored.
QSize roomFor(const QWidget& window);
// Moves (and for a top-level window sizes) the window as it stands whole
// onto its area again, after it grew.
void keepWhole(QWidget& window);

} // namespace qoma::gui

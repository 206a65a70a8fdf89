#include "core/forms/VisiblePlace.h"

#include "core/forms/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qoma::gui {

namespace {

// The largest coordinate and size the window system takes (its 16-bit
// signed range); a window beyond it is never drawn.
constexpr double kLargestPixels = 32767;

long long overlap(const QRect& a, const QRect& b)
{
    const QRect both = a & b;
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

int clampedInto(int start, int length, int areaStart, int areaLength)
{
    return std::clamp(start, areaStart, std::max(areaStart, areaStart + areaLength - length));
}

// The area that holds most of the window, else the first; areas not empty.
const QRect& areaHolding(const QRect& window, const QList<QRect>& areas)
{
    const QRect* area = &areas.front();
    long long most = 0;
    for (const QRect& candidate : areas) {
        if (const long long seen = overlap(window, candidate); seen > most) {
            most = seen;
            area = &candidate;
        }
    }
    return *area;
}

QSize frameOf(const QWidget& window)
{
    return window.isWindow() ? window.frameGeometry().size() - window.size() : QSize(0, 0);
}

// A window placed before it first shows has no frame yet: once it shows
// with its frame, it is placed whole once more.
class PlaceAgainWhenShown : public QObject {
public:
    static constexpr char kName[] = "placeAgainWhenShown";

    explicit PlaceAgainWhenShown(QWidget& window) : QObject(&window)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent()) return false;
        auto& window = static_cast<QWidget&>(*watched);
        window.removeEventFilter(this);
        if (!window.isMaximized() && !window.isFullScreen()) keepWhole(window);
        deleteLater();
        return false;
    }
};

} // namespace

std::optional<int> keptPixels(double kept, KeptIn unit, bool isSize)
{
    const double pixels = unit == KeptIn::Twips ? kept / kTwipsPerPixel : kept;
    // Not a number, infinite, or beyond what a window can have.
    if (!(std::fabs(pixels) <= kLargestPixels)) return std::nullopt;
    const auto whole = static_cast<int>(std::lround(pixels));
    if (isSize && whole < 1) return std::nullopt;
    return whole;
}

QRect wholeOnOneArea(const QRect& wanted, const QList<QRect>& areas, bool resize)
{
    if (areas.isEmpty()) return wanted;
    const QRect* area = &areaHolding(wanted, areas);
    QSize size = wanted.size();
    if (resize) size = size.boundedTo(area->size());
    return {clampedInto(wanted.left(), size.width(), area->left(), area->width()),
            clampedInto(wanted.top(), size.height(), area->top(), area->height()), size.width(), size.height()};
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

void restoreWindowPlace(QWidget& window, const KeptPlace& kept, KeptIn unit, const std::optional<KeptPlace>& defaults)
{
    const bool topLevel = window.isWindow();
    // Kept value, else the default's, else what the window has now.
    const auto pick = [unit](const std::optional<double>& value, const std::optional<double>& fallback, bool isSize,
                             int now) {
        if (value)
            if (const auto pixels = keptPixels(*value, unit, isSize)) return *pixels;
        if (fallback)
            if (const auto pixels = keptPixels(*fallback, unit, isSize)) return *pixels;
        return now;
    };
    const QRect now = topLevel ? window.frameGeometry() : window.geometry();
    // The frame a top-level window has around its contents (none before it shows).
    const QSize frame = frameOf(window);
    const QPoint topLeft(pick(kept.left, defaults ? std::optional(defaults->left) : std::nullopt, false, now.left()),
                         pick(kept.top, defaults ? std::optional(defaults->top) : std::nullopt, false, now.top()));
    QSize contents = window.size();
    if (kept.width) contents.setWidth(pick(kept.width, defaults ? defaults->width : std::nullopt, true, contents.width()));
    if (kept.height)
        contents.setHeight(pick(kept.height, defaults ? defaults->height : std::nullopt, true, contents.height()));

    const QList<QRect> areas = placeAreasFor(window);
    const QRect fitted = wholeOnOneArea(QRect(topLeft, contents + frame), areas, topLevel);
    if (fitted.size() - frame != window.size()) window.resize(fitted.size() - frame);
    // The window may not shrink below its minimum: placed again as large as it is.
    window.move(wholeOnOneArea(QRect(fitted.topLeft(), window.size() + frame), areas, false).topLeft());
    if (topLevel && !window.isVisible() &&
        !window.findChild<QObject*>(QLatin1String(PlaceAgainWhenShown::kName), Qt::FindDirectChildrenOnly))
        new PlaceAgainWhenShown(window);
}

QSize roomFor(const QWidget& window)
{
    const QList<QRect> areas = placeAreasFor(window);
    if (areas.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect now = window.isWindow() ? window.frameGeometry() : window.geometry();
    return areaHolding(now, areas).size() - frameOf(window);
}

void keepWhole(QWidget& window)
{
    const QPoint at = window.isWindow() ? window.frameGeometry().topLeft() : window.pos();
    restoreWindowPlace(window, {double(at.x()), double(at.y()), double(window.width()), double(window.height())},
                       KeptIn::Pixels);
}

} // namespace qoma::gui

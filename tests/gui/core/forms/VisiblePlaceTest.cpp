// A window's kept place and size are used as far as this run can show them:
// numbers in range only, else the window's default; the whole window on one
// screen, sized down to it when larger; a child whole in its parent's area.
#include "core/forms/VisiblePlace.h"

#include "core/forms/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qoma::guitest {
namespace {

using gui::KeptIn;
using gui::KeptPlace;
using gui::restoreWindowPlace;
using gui::wholeOnOneArea;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double twips(int pixels)
{
    return gui::pixelsToTwips(pixels);
}

// Hostile places and sizes kept in twips, restored on a top-level window
// whose default is 100, 80 and 400 x 300 pixels.
TEST(RestoreWindowPlace, HostilePlacesAndSizes)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect design(screen.left() + 100, screen.top() + 80, 400, 300);
    const KeptPlace defaults{twips(design.left()), twips(design.top()), twips(400), twips(300)};
    const int x = screen.left() + 30;
    const int y = screen.top() + 40;
    struct Row {
        const char* name;
        KeptPlace kept;
        QRect expected;
    };
    const Row rows[] = {
        {"on the screen, kept as it is", {twips(x), twips(y), twips(420), twips(310)}, {x, y, 420, 310}},
        {"at y = -10, moved to y = 0", {twips(x), twips(screen.top() - 10), twips(400), twips(300)},
         {x, screen.top(), 400, 300}},
        {"left of the screen", {-5000, twips(y), twips(400), twips(300)}, {screen.left(), y, 400, 300}},
        {"near the bottom right corner, moved whole onto the screen",
         {twips(screen.right() - 100), twips(screen.bottom() - 50), twips(400), twips(300)},
         {screen.right() - 399, screen.bottom() - 299, 400, 300}},
        {"60000 twips: larger than the screen, sized to it", {twips(x), twips(y), 60000, 60000}, screen},
        {"1e9 twips: no size a window has, the default", {twips(x), twips(y), 1e9, 1e9}, {x, y, 400, 300}},
        {"2147483647 twips", {twips(x), twips(y), 2147483647.0, 2147483647.0}, {x, y, 400, 300}},
        {"a size of 0 or below", {twips(x), twips(y), 0, -5000}, {x, y, 400, 300}},
        {"a size below one pixel", {twips(x), twips(y), 7, 7}, {x, y, 400, 300}},
        {"nan and inf sizes", {twips(x), twips(y), kNan, kInf}, {x, y, 400, 300}},
        {"-2147483648 as place", {-2147483648.0, -2147483648.0, twips(400), twips(300)}, design},
        {"1e300 as place", {1e300, -1e300, twips(400), twips(300)}, design},
        {"nan and inf as place", {kNan, -kInf, twips(400), twips(300)}, design},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(123, 45);
        restoreWindowPlace(window, row.kept, KeptIn::Twips, defaults);
        EXPECT_EQ(window.geometry(), row.expected);
        EXPECT_TRUE(screen.contains(window.frameGeometry()));
    }
}

// Without a default a value out of range leaves the window as it is; a
// window that keeps only its place keeps its size, and is sized down to the
// screen when larger; a place kept in pixels is taken as pixels.
TEST(RestoreWindowPlace, PlaceOnlyPixelsAndNoDefault)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(screen.left() + 10, screen.top() + 20, 300, 200);
    restoreWindowPlace(window, {kNan, 1e300});
    EXPECT_EQ(window.geometry(), QRect(screen.left() + 10, screen.top() + 20, 300, 200));
    restoreWindowPlace(window, {double(screen.left() + 50), double(screen.top() - 10)}, KeptIn::Pixels);
    EXPECT_EQ(window.geometry(), QRect(screen.left() + 50, screen.top(), 300, 200));

    QWidget large;
    large.resize(screen.width() + 200, screen.height() + 100);
    restoreWindowPlace(large, {twips(screen.left() + 40), twips(screen.top() + 40)});
    EXPECT_EQ(large.geometry(), screen);
}

// A window placed before it first shows has no frame yet: shown with its
// frame, the whole of it is still on the screen.
TEST(RestoreWindowPlace, AWindowPlacedBeforeItShowsFitsWithItsFrame)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    restoreWindowPlace(window, {twips(screen.right() - 50), twips(screen.top()), 60000, 60000});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_EQ(window.frameGeometry().size(), screen.size());
}

// A child window in the main window's area: whole in the area when it fits,
// its size kept (the area may grow), at the area's corner when larger.
TEST(RestoreWindowPlace, AChildStaysInItsParentsArea)
{
    QWidget parent;
    parent.resize(500, 400);
    parent.show();
    struct Row {
        const char* name;
        KeptPlace kept;
        QRect expected;
    };
    const Row rows[] = {
        {"inside", {twips(20), twips(30), twips(200), twips(100)}, {20, 30, 200, 100}},
        {"past the right and bottom edges", {twips(450), twips(350), twips(200), twips(100)}, {300, 300, 200, 100}},
        {"above the area", {twips(20), twips(-10), twips(200), twips(100)}, {20, 0, 200, 100}},
        {"larger than the area", {twips(100), twips(100), twips(600), twips(450)}, {0, 0, 600, 450}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget child(&parent);
        restoreWindowPlace(child, row.kept);
        EXPECT_EQ(child.geometry(), row.expected);
    }
}

// With several screens the window goes whole onto the one that holds most of
// it; a screen that is gone sends its windows to the primary one.
TEST(RestoreWindowPlace, TheScreenThatHoldsMostOfTheWindow)
{
    const QList<QRect> screens{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const QList<QRect> primaryOnly{screens.front()};
    EXPECT_EQ(wholeOnOneArea({1400, 100, 400, 300}, screens, true), QRect(1400, 100, 400, 300));
    // Mostly on the second screen, part of it on the first: whole on the second.
    EXPECT_EQ(wholeOnOneArea({1200, 100, 400, 300}, screens, true), QRect(1280, 100, 400, 300));
    // Mostly on the first.
    EXPECT_EQ(wholeOnOneArea({1000, 100, 400, 300}, screens, true), QRect(880, 100, 400, 300));
    // Below the second screen's bottom (on no screen): onto the primary.
    EXPECT_EQ(wholeOnOneArea({1400, 900, 400, 300}, screens, true), QRect(880, 724, 400, 300));
    EXPECT_EQ(wholeOnOneArea({1400, 100, 400, 300}, primaryOnly, true), QRect(880, 100, 400, 300));
    // Larger than the screen it lands on: sized to it, or kept when it may not be.
    EXPECT_EQ(wholeOnOneArea({1500, 50, 1500, 900}, screens, true), QRect(1280, 0, 1024, 768));
    EXPECT_EQ(wholeOnOneArea({1500, 50, 1500, 900}, screens, false), QRect(1280, 0, 1500, 900));
    // No areas known (a child whose parent does not show yet): as kept.
    EXPECT_EQ(wholeOnOneArea({5000, 5000, 10, 10}, {}, true), QRect(5000, 5000, 10, 10));
}

// The rounding of twips to pixels does not overflow at the ends of int.
TEST(Twips, RoundToPixelsAtTheEndsOfInt)
{
    EXPECT_EQ(gui::twipsToPixels(-2147483647 - 1), -143165577);
    EXPECT_EQ(gui::twipsToPixels(2147483647), 143165576);
    EXPECT_EQ(gui::twipsToPixels(-7), 0);
    EXPECT_EQ(gui::twipsToPixels(-8), -1);
}

} // namespace
} // namespace qoma::guitest

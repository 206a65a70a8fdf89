// A window's kept place is used where it can be grabbed in this run; elsewhere
// it keeps its size and moves into the first area.
#include "core/forms/VisiblePlace.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::visiblePlace;

struct PlaceCase {
    const char* name;
    QRect wanted;
    QRect expected;
};

TEST(VisiblePlace, KeepsAGrabbablePlaceAndMovesAnotherIntoTheFirstScreen)
{
    // A 1280 x 1024 primary screen and a second one to its right.
    const QList<QRect> screens{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const QList<QRect> oneScreen{screens.front()};
    const PlaceCase cases[] = {
        {"inside", {100, 50, 400, 300}, {100, 50, 400, 300}},
        {"on the second screen", {1400, 100, 400, 300}, {1400, 100, 400, 300}},
        {"mostly past the right edge, its left part seen", {1200, 100, 400, 300}, {1200, 100, 400, 300}},
        {"above the screen, its top strip lost", {100, -30, 400, 300}, {100, 0, 400, 300}},
        {"below the screen", {100, 2000, 400, 300}, {100, 724, 400, 300}},
        {"left of the screen", {-500, 100, 400, 300}, {0, 100, 400, 300}},
        {"larger than the screen", {3000, 3000, 1500, 1200}, {0, 0, 1500, 1200}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visiblePlace(c.wanted, screens), c.expected);
    }
    // The second screen gone: what stood there comes onto the first.
    EXPECT_EQ(visiblePlace({1400, 100, 400, 300}, oneScreen), QRect(880, 100, 400, 300));
    // Only a sliver of the title strip on the screen cannot be grabbed.
    EXPECT_EQ(visiblePlace({1250, 100, 400, 300}, oneScreen), QRect(880, 100, 400, 300));
    // No areas known (a child whose parent does not show yet): the place as kept.
    EXPECT_EQ(visiblePlace({5000, 5000, 10, 10}, {}), QRect(5000, 5000, 10, 10));
}

} // namespace
} // namespace qoma::guitest

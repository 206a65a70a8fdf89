// The recording window's layout rule: the window's height fitted to toolbar,
// chart and tab strip, the minimum width, the maximised state, and one
// settled geometry per resize.
#include "recordwindow/RecordWindowLayout.h"

#include <gtest/gtest.h>

namespace {

using qoma::gui::layoutOnce;
using qoma::gui::layoutSettled;
using qoma::gui::RecordLayoutInput;
using qoma::gui::WindowShow;

// The design: toolbar 630, chart 6000 at 600, tab strip 1800, frames 1470,
// a border and caption of 400 twips.
RecordLayoutInput design(double width, double height, bool hidden = false)
{
    RecordLayoutInput in;
    in.width = width;
    in.height = height;
    in.innerHeight = height - 400;
    in.toolbarHeight = 630;
    in.tabStripHeight = 1800;
    in.chartHeight = 6000;
    in.chartTop = 600;
    in.frameHeights = {1470, 1470, 1470};
    in.configHidden = hidden;
    in.minWidth = 9000;
    return in;
}

TEST(RecordWindowLayout, EnlargedWindowLetsTheChartFillTheHeight)
{
    const auto shown = layoutSettled(design(15240, 12000));
    EXPECT_EQ(shown.chartHeight, 12000 - 400 - 630 - 1800);
    EXPECT_FALSE(shown.windowHeight.has_value()); // the content fits the window already
    ASSERT_TRUE(shown.tabStripTop.has_value());
    EXPECT_EQ(*shown.tabStripTop, 600 + shown.chartHeight);
    for (double top : shown.frameTops) EXPECT_EQ(top + 1470, *shown.tabStripTop + 1800); // bottoms line up

    const auto hidden = layoutSettled(design(15240, 12000, true));
    EXPECT_EQ(hidden.chartHeight, 12000 - 400 - 630);
    EXPECT_FALSE(hidden.tabStripTop.has_value());
}

TEST(RecordWindowLayout, TooLowWindowKeepsTheChartAndGrowsBack)
{
    // CH <= TB + TS: the chart keeps its height and the window is fitted to it.
    const auto shown = layoutSettled(design(15240, 2500));
    EXPECT_EQ(shown.chartHeight, 6000);
    ASSERT_TRUE(shown.windowHeight.has_value());
    EXPECT_EQ(*shown.windowHeight, 630 + 1800 + 6000 + 400);

    auto low = design(15240, 2500, true);
    low.chartHeight = 1000; // lower than the tab strip
    const auto hidden = layoutSettled(low);
    EXPECT_GE(hidden.chartHeight, 2 * 1800);
    EXPECT_EQ(*hidden.windowHeight, 630 + hidden.chartHeight + 400);
}

TEST(RecordWindowLayout, NarrowWindowSnapsBackToTheMinimumWidth)
{
    const auto narrow = layoutSettled(design(6000, 9015));
    ASSERT_TRUE(narrow.windowWidth.has_value());
    EXPECT_EQ(*narrow.windowWidth, 9000);
    EXPECT_EQ(narrow.chartWidth, 9000);
    auto noMinimum = design(6000, 9015);
    noMinimum.minWidth = 0;
    EXPECT_FALSE(layoutSettled(noMinimum).windowWidth.has_value());
}

TEST(RecordWindowLayout, MaximisedWindowKeepsItsHeightAndIsShown)
{
    auto in = design(20000, 14000);
    in.show = WindowShow::Maximised;
    const auto out = layoutOnce(in);
    EXPECT_TRUE(out.showWindow);
    EXPECT_FALSE(out.windowHeight.has_value());
    EXPECT_EQ(out.chartHeight, 14000 - 400 - 630 - 1800);
    in.show = WindowShow::Minimised;
    EXPECT_FALSE(layoutOnce(in).laidOut);
}

TEST(RecordWindowLayout, SettledGeometryIsStableUnderAnotherRun)
{
    // What the form applies raises one more resize: that run must change nothing.
    for (bool hidden : {false, true}) {
        for (double height : {1500.0, 4000.0, 9015.0, 16000.0}) {
            auto in = design(7000, height, hidden);
            const auto settled = layoutSettled(in);
            in.width = settled.windowWidth.value_or(in.width);
            in.height = settled.windowHeight.value_or(in.height);
            in.innerHeight = in.height - 400;
            in.chartHeight = settled.chartHeight;
            const auto again = layoutOnce(in);
            EXPECT_FALSE(again.windowWidth.has_value()) << height;
            EXPECT_FALSE(again.windowHeight.has_value()) << height << " hidden " << hidden;
            EXPECT_EQ(again.chartHeight, settled.chartHeight);
        }
    }
}

} // namespace

/*
 * Works out where the toolbar, chart and configuration strip go and how large the window must be,
 * as plain arithmetic on the input with no window touched. layoutOnce applies the rule one time
 * and may ask for a new outer size; layoutSettled feeds that size and the new chart height back in
 * until no further change is asked for, then reports the last size set along the way. A size left
 * unset means the window keeps the one it has.
 */
#include "recordwindow/RecordWindowLayout.h"

#include <algorithm>

namespace qoma::gui {

namespace {

void placeConfiguration(const RecordLayoutInput& in, RecordLayout& out)
{
    const double top = in.chartTop + out.chartHeight;
    out.tabStripTop = top;
    // Lines the frames up at the bottom edge of the strip: with a strip of 2000 and a frame of
    // 1500, the frame starts 500 below the strip's top.
    for (int i = 0; i < 3; ++i) out.frameTops[i] = top + in.tabStripHeight - in.frameHeights[i];
}

} // namespace

RecordLayout layoutOnce(const RecordLayoutInput& in)
{
    RecordLayout out;
    if (in.show == WindowShow::Minimised) return out;
    out.laidOut = true;
    const double TB = in.toolbarHeight;
    const double TS = in.tabStripHeight;
    const double CH = in.innerHeight;
    const double B = in.height - in.innerHeight;
    double P = in.chartHeight;
    out.chartWidth = in.width;

    if (in.show == WindowShow::Normal) {
        // The chart keeps the old width in this run; the next run, fed the minimum width, widens
        // it.
        if (in.width < in.minWidth) {
            out.windowWidth = in.minWidth;
        }
        if (P >= TS) {
            if (CH > TB + TS) P = in.configHidden ? CH - TB : CH - TB - TS;
            if (in.configHidden) {
                P = std::max(P, 2 * TS);
                out.windowHeight = TB + P + B;
            } else {
                P = std::max(P, TS);
                out.windowHeight = TB + TS + P + B;
            }
        } else if (in.configHidden) {
            // Example: TB 400, TS 2000, P 1000, B 500 give P 3250 and height 4150. The next run
            // raises P to its least value, 2 * TS = 4000, and the height to 4900, where it stays.
            P = TS + P + B / 2;
            out.windowHeight = TB + P + B;
        } else {
            P = TS;
            out.windowHeight = TB + TS + P + B;
        }
    } else {
        out.showWindow = true;
        // A maximised window gets no new size, so the chart alone takes up the minimum width and
        // the height left over.
        out.chartWidth = std::max(in.width, in.minWidth);
        if (P >= TS) {
            if (CH > TB + TS) P = in.configHidden ? CH - TB : CH - TB - TS;
            P = std::max(P, in.configHidden ? 2 * TS : TS);
        } else if (in.configHidden) {
            P = TS + P + B / 2;
            if (CH > TB + TS) P = CH - TB;
        } else {
            P = TS;
            if (CH > TB + TS) P = CH - TB - TS;
        }
    }
    out.chartHeight = P;
    if (!in.configHidden) placeConfiguration(in, out);
    // An unchanged size raises no further resize.
    if (out.windowWidth && *out.windowWidth == in.width) out.windowWidth.reset();
    if (out.windowHeight && *out.windowHeight == in.height) out.windowHeight.reset();
    return out;
}

RecordLayout layoutSettled(RecordLayoutInput in)
{
    RecordLayout settled = layoutOnce(in);
    std::optional<double> width;
    std::optional<double> height;
    // The run limit ends the loop even if two sizes kept asking for each other.
    for (int run = 0; run < 4 && (settled.windowWidth || settled.windowHeight); ++run) {
        const double border = in.height - in.innerHeight;
        if (settled.windowWidth) {
            in.width = *settled.windowWidth;
            width = in.width;
        }
        if (settled.windowHeight) {
            in.height = *settled.windowHeight;
            in.innerHeight = in.height - border;
            height = in.height;
        }
        in.chartHeight = settled.chartHeight;
        settled = layoutOnce(in);
    }
    // The size to set is the one the runs ended on.
    if (!settled.windowWidth) settled.windowWidth = width;
    // The last run asks for no size once settled, so without this the caller would never learn of
    // the change made by an earlier run.
    if (!settled.windowHeight) settled.windowHeight = height;
    return settled;
}

} // namespace qoma::gui

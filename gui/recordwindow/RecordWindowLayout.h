#pragma once
// The recording window's layout, in twips: toolbar, chart and, unless hidden,
// the configuration tab strip stacked from the top; in the normal state the
// window's own height is fitted to them and its width kept at least at the
// minimum. The rule is worked out here to its settled result, so the form
// applies one geometry per resize and never lays out inside its own layout.

#include "core/WindowShow.h"

#include <array>
#include <optional>

namespace qoma::gui {

struct RecordLayoutInput {
    WindowShow show = WindowShow::Normal;
    double width = 0;        // W: outer width
    double height = 0;       // H: outer height
    double innerHeight = 0;  // CH; H - CH is the border and caption
    double toolbarHeight = 0;    // TB
    double tabStripHeight = 0;   // TS
    double chartHeight = 0;      // P
    double chartTop = 0;         // PT
    std::array<double, 3> frameHeights{}; // FH(i)
    bool configHidden = false;
    double minWidth = 0; // gRecordingMinWidth; 0: no minimum yet
};

struct RecordLayout {
    // False for a minimised window: nothing changes.
    bool laidOut = false;
    // The window's new outer size, where the layout sets it.
    std::optional<double> windowWidth;
    std::optional<double> windowHeight;
    // A maximised window is shown when it is laid out.
    bool showWindow = false;
    double chartWidth = 0;
    double chartHeight = 0;
    // Set while the configuration is shown.
    std::optional<double> tabStripTop;
    std::array<double, 3> frameTops{};
};

// One run of the rule, as one resize event would do it.
RecordLayout layoutOnce(const RecordLayoutInput& in);

// The rule run again on the size it set until a run changes neither width nor
// height (at most a few runs; the rule settles after the second).
RecordLayout layoutSettled(RecordLayoutInput in);

} // namespace qoma::gui

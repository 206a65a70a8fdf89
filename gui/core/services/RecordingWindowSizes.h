#pragma once
// The recording window's sizes (twips) that give the main window's minimum
// size for it, and the sums both windows make of them.

namespace qoma::gui {

struct RecordingWindowSizes {
    double tabStripHeight = 0;
    double tabStripWidth = 0;
    double toolbarHeight = 0;
    double borderHeight = 0; // outer height minus inner height
    double borderWidth = 0;  // outer width minus inner width
};

// mainBars: the main window's status box, status bar and toolbar together.
inline double recordingMinHeight(const RecordingWindowSizes& s, double mainBars)
{
    return 2 * s.tabStripHeight + s.toolbarHeight + mainBars + 2 * s.borderHeight;
}

inline double recordingMinWidth(const RecordingWindowSizes& s)
{
    return s.tabStripWidth + 2 * s.borderWidth;
}

} // namespace qoma::gui

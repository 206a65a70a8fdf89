#pragma once
// What the main window does with the recording window, its child: keeps room
// for it while it is maximised, hides it at a disconnect and unloads it at
// the program's end. The recording window's owner implements it; tests use a
// double.

#include "core/services/RecordingWindowSizes.h"

namespace qoma::gui {

class RecordingWindowChild {
public:
    virtual ~RecordingWindowChild() = default;

    // True once a load ran to its end, false again after the unload.
    virtual bool gRecordingWindowLoaded() const = 0;
    virtual bool maximised() const = 0;
    virtual RecordingWindowSizes sizes() const = 0;
    // The main-window size (twips) a maximised recording window needs; 0:
    // not computed yet. Shared with the window's own activation and resize.
    virtual double& gRecordingMinWidth() = 0;
    virtual double& gRecordingMinHeight() = 0;
    // The window's layout for its current size.
    virtual void resizeScope() = 0;
    // Hidden; a window that does not exist yet is created hidden.
    virtual void hideWindow() = 0;
    virtual void unload() = 0;
};

} // namespace qoma::gui

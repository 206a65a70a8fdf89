// The main window's resize, which keeps room for a maximised recording window.
#include "core/services/RecordingWindowChild.h"
#include "mainwindow/MainWindowLogic.h"

#include <algorithm>

namespace qoma::gui {

void MainWindowLogic::MDIForm_Resize(const MainWindowShape& now)
{
    RecordingWindowChild* scope = recordingWindow_;
    if (!scope || !scope->gRecordingWindowLoaded()) return;
    double& minHeight = scope->gRecordingMinHeight();
    double& minWidth = scope->gRecordingMinWidth();
    // Both minimums are references into the recording window, and 0 means not worked out yet. The
    // first resize therefore fills them in and later ones reuse them, even if the bars change
    // height.
    if (minHeight == 0) minHeight = recordingMinHeight(scope->sizes(), now.bars);
    if (minWidth == 0) minWidth = recordingMinWidth(scope->sizes());
    switch (now.show) {
    case WindowShow::Maximised:
        if (scope->maximised()) scope->resizeScope();
        break;
    case WindowShow::Normal:
        if (scope->maximised()) {
            // With a minimum width of 9000, a window 8000 wide is asked to become 9000; a side
            // that is already large enough keeps its size.
            const double width = std::max(now.width, minWidth);
            const double height = std::max(now.height, minHeight);
            if ((width != now.width || height != now.height) && form.resize) form.resize(width, height);
        }
        scope->resizeScope();
        break;
    case WindowShow::Minimised:
        break;
    }
}

} // namespace qoma::gui

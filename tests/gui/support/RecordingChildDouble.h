#pragma once
// The recording window as the main window sees it: its state and sizes set by
// the test, what the main window does with it counted.

#include "core/services/RecordingWindowChild.h"

#include <QStringList>

namespace qoma::guitest {

class RecordingChildDouble : public gui::RecordingWindowChild {
public:
    bool gRecordingWindowLoaded() const override { return loaded; }
    bool maximised() const override { return isMaximised; }
    gui::RecordingWindowSizes sizes() const override { return windowSizes; }
    double& gRecordingMinWidth() override { return minWidth; }
    double& gRecordingMinHeight() override { return minHeight; }
    void resizeScope() override { ++layouts; }
    void hideWindow() override
    {
        ++hides;
        calls << QStringLiteral("hide");
    }
    void unload() override
    {
        loaded = false;
        calls << QStringLiteral("unload");
    }

    bool loaded = true;
    bool isMaximised = false;
    // Tab strip 400 x 9000, toolbar 500, borders 300 high and 100 wide.
    gui::RecordingWindowSizes windowSizes{400, 9000, 500, 300, 100};
    double minWidth = 0;
    double minHeight = 0;
    int layouts = 0;
    int hides = 0;
    // hide and unload, in order, among whatever else the test records here.
    QStringList calls;
};

} // namespace qoma::guitest

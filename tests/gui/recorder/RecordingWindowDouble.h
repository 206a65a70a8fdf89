/*
 * Stands in for the recording window in tests of the engine. Display calls are kept as lists,
 * counters or last values for the test to read afterwards, while the calls that return something
 * answer with what the test has preset. Nothing is reset between runs, so lists and counters grow
 * for as long as the double lives.
 */
#pragma once
// The recording window as the engine sees it: what it was asked to show, and
// a hook for the value transfer into the set-up.

#include "core/services/RecordingWindowServices.h"

#include <functional>
#include <vector>

namespace qoma::guitest {

class RecordingWindowDouble : public gui::RecordingWindowServices {
public:
    void getRecordingValues() override
    {
        ++transfers;
        // The hook is optional, and calling an empty std::function would throw.
        if (onRecordingValues) onRecordingValues();
    }
    void getTiggeringValues() override { ++transfers; }
    void getTuneValues() override { ++transfers; }
    void showRecorderStatus(int status) override { statuses.push_back(status); }
    // An unknown status goes into the same list as -1, which keeps its order among the statuses
    // shown.
    void showStatusUnknown() override { statuses.push_back(-1); }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setProgress(double percent) override { progress.push_back(percent); }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void Zeichnen() override { ++drawings; }
    bool InitWithOrsaData() override
    {
        ++rebuilds;
        return rebuildSucceeds;
    }
    bool takeTunePanelIntoActiveSet() override { return tunePanelReads; }
    bool gContinuousRecording() const override { return continuous; }

    std::function<void()> onRecordingValues;
    int transfers = 0;
    std::vector<int> statuses;
    bool progressVisible = false;
    std::vector<double> progress;
    bool startEnabled = false;
    int drawings = 0;
    int rebuilds = 0;
    bool rebuildSucceeds = true;
    bool tunePanelReads = true;
    bool continuous = false;
};

} // namespace qoma::guitest

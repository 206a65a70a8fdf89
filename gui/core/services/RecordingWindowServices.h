#pragma once
// What the recording engine and the main window's upload events use of the
// recording window: the transfer of its entries into the recorder set-up, its
// status label, progress bar and start button, the chart, the rebuild from
// uploaded or loaded data, the tune panel, and the continuous-recording
// switch. The recording window implements it; tests use a double.

namespace qoma::gui {

class RecordingWindowServices {
public:
    virtual ~RecordingWindowServices() = default;

    // The signal list into gRecording (four slots) and the timebase.
    virtual void getRecordingValues() = 0;
    // Trigger.Dialog into the trigger objects of gTrigger.
    virtual void getTiggeringValues() = 0;
    // Tuning.Dialog into the generator objects of gTuning.
    virtual void getTuneValues() = 0;

    // The status label: a recorder state 0 to 3 with its caption and colour
    // (other values leave it as it is).
    virtual void showRecorderStatus(int status) = 0;
    // A status that could not be read: the label's colour neutral, its
    // caption unchanged.
    virtual void showStatusUnknown() = 0;

    // The upload's progress frame and bar (0 to 100).
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setProgress(double percent) = 0;
    // Toolbar button 1, which starts a recording.
    virtual void setStartEnabled(bool enabled) = 0;

    // Redraws the chart from gOrsaParam.
    virtual void Zeichnen() = 0;
    // Rebuilds the window's set-up from gOrsaParam and the file's signals;
    // false when a failure ended it (its box shown).
    virtual bool InitWithOrsaData() = 0;
    // Takes the values the tune panel last accepted into the active tune
    // set (never a refused text); false when it cannot (no tune section is
    // then written).
    virtual bool takeTunePanelIntoActiveSet() = 0;

    virtual bool gContinuousRecording() const = 0;
};

} // namespace qoma::gui

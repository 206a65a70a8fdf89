#pragma once
// What the recording window's commands call of the recording engine: arming,
// the serial run with its upload, the status reads and the start with its
// poll, the test-signal set-up, and the component's upload. The program hands
// the window the engine behind it; tests script a recorder.

namespace qoma::gui {

class RecorderCommands {
public:
    virtual ~RecorderCommands() = default;
    // Takes the window's values into the recorder set-up and writes it.
    virtual void setFastScopeParameter() = 0;
    // One run on the program's own serial link: true when a complete upload
    // was decoded and dumped.
    virtual bool testRunORSA() = 0;
    // Reads the recorder status and shows it in the window; -1 when unreadable.
    virtual int testGetOrsaStatus() = 0;
    // Starts a recording and polls until the recorder leaves states 0 and 1;
    // the last status, -1 when unreadable.
    virtual int GetOrsaStatus() = 0;
    // Writes signal type, period, range, tune type, amplitude and offset.
    virtual void setTuneParameter() = 0;
    // The component's upload of the recorded buffer; false when refused.
    virtual bool startUpload() = 0;
    virtual void stopUpload() = 0;
};

} // namespace qoma::gui

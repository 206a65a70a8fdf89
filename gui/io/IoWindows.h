#pragma once
// The IO and capture windows as the program holds them: each created
// (logic, form and timer) on first use and unloaded with the main window's
// child windows; the flexible IO and capture windows as the status poll
// reaches them; the forcing reset of the IO window in use when the main
// window closes.

#include "core/QtPollTimer.h"
#include "core/UnloadedWindows.h"
#include "core/services/DriveStatusServices.h"
#include "io/CaptureLogic.h"
#include "io/DriveForcing.h"
#include "io/IoFlexLogic.h"
#include "io/IoWindowLogic.h"
#include "io/frmCapture.h"
#include "io/frmIO.h"
#include "io/frmIOflex.h"

#include <functional>
#include <memory>

namespace qoma::gui {

class IoWindows {
public:
    struct Surroundings {
        AppState* state = nullptr;
        ParaListe* list = nullptr;
        ObjectAccessServices* access = nullptr;
        std::function<QWidget*()> owner;
        // The main window's progress window; none: no progress is shown.
        std::function<ProgressSink*()> progress;
    };

    explicit IoWindows(Surroundings surroundings);
    ~IoWindows();

    // The flexible IO window, loaded when it is not. An unload keeps its
    // logic and form, hidden and silent, until whatever of it runs has
    // returned; the next load makes them anew.
    IoFlexLogic& flex();
    frmIOflex* flexForm() { return flexForm_.get(); }
    void showFlex();
    void unloadFlex();

    IoWindowLogic& fixed();
    frmIO* fixedForm() { return fixedForm_.get(); }
    void showFixed();
    void unloadFixed();

    // False when the drive has no capture: the window did not load.
    bool loadCapture();
    CaptureLogic* capture() { return captureForm_ ? capture_.get() : nullptr; }
    frmCapture* captureForm() { return captureForm_.get(); }
    void showCapture();
    void unloadCapture();

    // The answer OK to the forcing question at the program's end or a
    // disconnect: the IO window in use takes every row back to off and sends
    // the force words; whatever the drive still holds forced is reset in its
    // words, also with no IO window loaded.
    void resetForcing();
    // Whether the drive holds forced signals (one owner for every window).
    DriveForcing& forcing() { return forcing_; }

    PolledWindowStatus& flexStatus();
    CaptureWindowStatus& captureStatus();

private:
    // The form last: it goes before the logic it draws.
    struct FlexParts {
        std::unique_ptr<IoFlexLogic> logic;
        std::unique_ptr<frmIOflex> form;
    };
    class FlexStatus;
    class CaptureStatus;
    QString activeFormName() const;
    void dropFixedForm();

    Surroundings s_;
    DriveForcing forcing_;
    QtPollTimer flexTimer_{0};
    QtPollTimer fixedTimer_{1000};
    QtPollTimer captureTimer_{0};
    // After what kept parts use (forcing, timers), so that they go first.
    UnloadedWindows unloaded_;
    std::unique_ptr<IoFlexLogic> flex_;
    std::unique_ptr<frmIOflex> flexForm_;
    std::unique_ptr<IoWindowLogic> fixed_;
    std::unique_ptr<frmIO> fixedForm_;
    std::unique_ptr<CaptureLogic> capture_;
    std::unique_ptr<frmCapture> captureForm_;
    std::unique_ptr<FlexStatus> flexStatus_;
    std::unique_ptr<CaptureStatus> captureStatus_;
    mutable QString lastActive_;
};

} // namespace qoma::gui

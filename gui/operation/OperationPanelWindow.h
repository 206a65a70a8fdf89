#pragma once
// The operation panel and the encoder position window as the program holds
// them: each created (logic and form) on first use and unloaded with the
// main window's child windows; the panel as the status poll reaches it.

#include "core/UnloadedWindows.h"
#include "core/services/DriveStatusServices.h"
#include "operation/DriveSequenceControl.h"
#include "operation/EncoderPositionLogic.h"
#include "operation/OperationPanelLogic.h"
#include "operation/PanelDrive.h"
#include "operation/frmEncoderPositionSet.h"
#include "operation/frmOperation.h"

#include <functional>
#include <memory>

namespace qoma::gui {

class OperationPanelWindow : public OperationPanelStatus {
public:
    struct Surroundings {
        AppState* state = nullptr;
        ParaListe* list = nullptr;
        ObjectAccessServices* access = nullptr;
        MotionSequenceServices* sequences = nullptr;
        std::function<QString()> statusWordString;
        std::function<QWidget*()> owner;
        std::function<void()> refreshParameterGrid;
        // The motion-sequence editor; none: a stand-in reading the drive.
        MotionSequenceControl* sequenceControl = nullptr;
    };

    explicit OperationPanelWindow(Surroundings surroundings);
    ~OperationPanelWindow() override;

    // The panel, loaded (hidden while a drive is connected) when it is not.
    OperationPanelLogic& panel();
    frmOperation* panelForm() { return form_.get(); }
    bool panelLoaded() const { return logic_ != nullptr; }
    // Shows the panel, loading it first.
    void showPanel();
    // Unloads it unless its close request refuses (the motor runs).
    void unloadPanel();

    EncoderPositionLogic& encoderWindow();
    frmEncoderPositionSet* encoderForm() { return encoderForm_.get(); }
    void showEncoderWindow();
    void unloadEncoderWindow();

    // The status poll's seam.
    bool modeTabsVisible() const override;
    void DialogeEnable(bool setFlag, bool refresh) override;
    PollTimer& IstwerteTimer() override;
    bool bHideAfterLoad() const override;
    void hideAfterLoad() override;

private:
    // A panel unloaded while its poll or a handler still runs (a lost link
    // closes the connection from inside a read) is kept, hidden and stopped,
    // until that has returned.
    struct Unloaded {
        std::unique_ptr<DriveSequenceControl> sequenceControl;
        std::unique_ptr<OperationPanelLogic> logic;
        std::unique_ptr<frmOperation> form;
    };

    Surroundings s_;
    UnloadedWindows unloaded_;
    std::unique_ptr<PanelDrive> drive_;
    std::unique_ptr<DriveSequenceControl> sequenceControl_;
    std::unique_ptr<OperationPanelLogic> logic_;
    std::unique_ptr<frmOperation> form_;
    std::unique_ptr<EncoderPositionLogic> encoder_;
    std::unique_ptr<frmEncoderPositionSet> encoderForm_;
};

} // namespace qoma::gui

#pragma once
// The motion-sequence frame: start and stop, the start request's level, the
// record to start with and single step; and its refresh from the editor's
// control record. A record number is written only when it is a whole
// number from 0 to below the record count, while the drive reports XEND.

#include "operation/OperationPanelState.h"

namespace qoma::gui {

class MotionSequenceControl;
class PanelDrive;

class SequenceControlLogic {
public:
    static constexpr int kEndBit = 14;   // XEND
    static constexpr int kErrorBit = 15; // XERR

    SequenceControlLogic(PanelDrive& drive, OperationPanelState& state, MotionSequenceControl& editor)
        : drive_(drive), state_(state), editor_(editor)
    {}

    void cmdStartSetData_Click();
    void cmdStopSetData_Click();
    void optStartRequest_Click(int level);
    // The record box's text changed (typed, or set by its up-down).
    void txtPosition_Change(const QString& text);
    // An arrow of the up-down: steps its value within its range (+1 up, -1
    // down), which then sets the record box's text.
    void UpDownPos_Step(int steps);
    // The up-down's value changed: the record box shows it.
    void UpDownPos_Change(int value);
    void checkStep_MouseDown() { stepMouseDown_ = true; }
    void checkStep_StateChanged(bool checked);
    void checkStep_MouseUp() { stepMouseDown_ = false; }

    // The load's reset of the record box, which writes nothing.
    void resetRecordBox();
    // Refreshes XEND and XERR (the tab strip shown).
    void refreshAcknowledge();
    // Refreshes the frame (while it is shown).
    void refreshFrame();

private:
    bool connected() const;

    PanelDrive& drive_;
    OperationPanelState& state_;
    MotionSequenceControl& editor_;
    bool stepMouseDown_ = false;
    bool suppressSetNumWrite_ = false;
    bool replacing_ = false;
};

} // namespace qoma::gui

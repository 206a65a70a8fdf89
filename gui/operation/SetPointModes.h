#pragma once
// The profile-velocity frame and the set-point frame shared by speed
// control, current control and the oscillator: set points from a slider or
// a typed value, the source (value or analogue input ANA1), start and stop.
// The last set points the drive accepted are kept as whole numbers of any
// size the drive's range allows.

#include "operation/OperationPanelState.h"

#include <QString>

#include <optional>

namespace qoma::gui {

class PanelDrive;
class parameter;

enum class SliderKey { Left, Right, Down, Other };

class SetPointModes {
public:
    static constexpr int kLargeStep = 100;
    static constexpr int kSourceValue = 0;
    static constexpr int kSourceAnalogue = 1;

    SetPointModes(PanelDrive& drive, OperationPanelState& state) : drive_(drive), state_(state) {}

    // Profile velocity
    void setVelSoll(double value);
    // Key down on the velocity slider at its position (ctrl: the Ctrl key is
    // held). The slider's own key steps write nothing, so only it knows where it stands.
    void VelSlider_KeyDown(SliderKey key, bool ctrl, int position);
    // The mouse released over the slider at its position.
    void VelSlider_Click(int position) { setVelSoll(position); }
    void okButton_Click();
    void VelStopButton_Click();

    // Set-point frame
    void cbVorgabe_Click(int index);
    void setSollwert(double value);
    void sldSollwert_Scroll(int position) { setSollwert(position); }
    // The mouse released over the slider at its position.
    void sldSollwert_Click(int position) { setSollwert(position); }
    void sldSollwert_KeyDown(SliderKey key, bool ctrl);
    void vOkButton_Click();
    void cmdStart_Click();
    void cmdStop_Click();

    // A tab of the set-point modes was entered: its target shown, its source by value.
    void enterMode();

    // The last accepted set points (0 until one is accepted).
    qint64 lastVelSoll() const { return lastVelSoll_; }
    qint64 lastSetPoint(int modeNumber) const;

private:
    struct ModeObjects {
        QString target;
        QString start;
        QString range;
        QString scaling;
        int caption;
    };
    static const ModeObjects* objectsOf(int modeNumber);
    static int keyRule(int position, SliderKey key, bool ctrl);
    qint64* lastOf(int modeNumber);
    QString displayText(const parameter& p) const;

    PanelDrive& drive_;
    OperationPanelState& state_;
    qint64 lastVelSoll_ = 0;
    qint64 lastSpeed_ = 0;
    qint64 lastCurrent_ = 0;
    qint64 lastOscillator_ = 0;
};

} // namespace qoma::gui

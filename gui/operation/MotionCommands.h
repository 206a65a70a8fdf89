#pragma once
// The halt buttons and the point-to-point, homing, manual-movement and gear
// frames of the operation panel: each command one or two writes of named
// objects. Manual movement keeps which arrow button has the focus and
// whether the mouse or the space bar moves the drive.

#include "operation/OperationPanelState.h"

#include <QString>

#include <array>
#include <functional>

namespace qoma::gui {

class PanelDrive;

class MotionCommands {
public:
    static constexpr int kSpaceBar = 32;
    // MANPOS_START codes of the arrow buttons "<==", "<--", "-->", "==>".
    static constexpr std::array<int, 4> kJogCodes = {6, 2, 1, 5};

    MotionCommands(PanelDrive& drive, OperationPanelState& state) : drive_(drive), state_(state) {}

    void HaltSetButton_Click();
    void HaltClearButton_Click();
    void continueButton_Click();
    void RelMoveButton_Click();
    void AbsMoveButton_Click();
    void SpeedOkButton_Click();
    void ReferenzfahrtButton_Click();
    void MasssetzenButton_Click();
    void GearFaktorOkButton_Click();
    void StartGearButton_Click(int index);

    // Manual movement on arrow button i.
    void ManuellMoveButton_MouseDown(int i);
    void ManuellMoveButton_MouseUp(int i);
    // Pointer at (x, y) in the button's own coordinates, its size width x height.
    void ManuellMoveButton_MouseMove(int i, int x, int y, int width, int height);
    void ManuellMoveButton_GotFocus(int i);
    void ManuellMoveButton_LostFocus(int i);
    void ManuellMoveButton_KeyDown(int i, int key);
    void ManuellMoveButton_KeyPress(int i, int character);
    void ManuellMoveButton_KeyUp(int i, int key);

    bool mouseMoveActive() const { return mouseMoveActive_; }
    bool keyMoveActive() const { return keyMoveActive_; }

private:
    void jog(int code);
    // The travel speed, then the start object with the typed target.
    void startMove(const QString& start, const QString& target);

    PanelDrive& drive_;
    OperationPanelState& state_;
    bool mouseMoveActive_ = false;
    bool keyMoveActive_ = false;
    std::array<bool, 4> buttonHasFocus_{};
};

} // namespace qoma::gui

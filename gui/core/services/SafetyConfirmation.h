#pragma once
// Asks the user to confirm the safety instructions before the program takes
// exclusive command access over the drive (the window frmConfirm).

namespace qoma::gui {

class SafetyConfirmation {
public:
    virtual ~SafetyConfirmation() = default;
    // True only when the user confirmed at this showing.
    virtual bool confirmSafety() = 0;
};

} // namespace qoma::gui

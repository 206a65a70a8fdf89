#pragma once
// What both Modbus connection dialogs share: the mode combo. Point to point
// talks to the fixed address 248 with the address controls hidden;
// multidrop shows them with the address that was last used in multidrop
// (remembered across dialogs, first the protocol's maximum address).

#include "ParameterDialogBase.h"

namespace Nexolink::dialogs {

class ParameterDialogModbusBase : public ParameterDialogBase {
    Q_OBJECT
public:
    static constexpr int kPointToPointAddress = 248;
    static constexpr int kPointToPoint = 0; // item data of the mode combo
    static constexpr int kMultidrop = 1;

    using ParameterDialogBase::ParameterDialogBase;

protected:
    // The mode combo and the address edit with its label, as rows of a grid.
    void addModeAndAddressRows(QGridLayout* grid);
    void initAddressControls(int minimum, int maximum, int address) override;

private:
    void onModeChosen(int index);
    void showAddressControls(bool multidrop);

    int mode_ = -1; // none until the fill selects one
};

} // namespace Nexolink::dialogs

/*
 * Adds the protocol mode to the Modbus dialogs and ties the address field to it. Point-to-point
 * stands for the fixed address 248 with the field hidden; multidrop shows an address the user can
 * edit. The last multidrop address is kept in the shared services, so it outlives a single dialog.
 */
#include "ParameterDialogModbusBase.h"

#include "DialogIds.h"
#include "WrapEdit.h"

#include "common/Dbg.h"

#include <QComboBox>
#include <QGridLayout>

namespace Nexolink::dialogs {

void ParameterDialogModbusBase::addModeAndAddressRows(QGridLayout* grid)
{
    QComboBox* mode = addCombo(ctl::kModbusMode);
    // activated: the user's choice only, not the fill's selection.
    connect(mode, &QComboBox::activated, this, &ParameterDialogModbusBase::onModeChosen);
    addRow(grid, ctl::kModbusModeLabel, label::kProtocol, mode);
    addRow(grid, ctl::kModbusAddressLabel, label::kModbusAddress,
           addNumberEdit(ctl::kDeviceAddress, ctl::kDeviceAddressSpin));
}

void ParameterDialogModbusBase::initAddressControls(int minimum, int maximum, int address)
{
    // The mode is not stored but derived from the address: 248 means point-to-point, 17 means
    // multidrop.
    const bool multidrop = address != kPointToPointAddress;
    // No wrapping while the fill writes 248, which lies past the maximum.
    if (auto* edit = controlAs<WrapEdit>(ctl::kDeviceAddress)) edit->setWrapAround(false);
    ParameterDialogBase::initAddressControls(minimum, maximum, address);
    comboAddEntry(ctl::kModbusMode, translate(label::kModbusPointToPoint), kPointToPoint);
    comboAddEntry(ctl::kModbusMode, translate(label::kModbusMultidrop), kMultidrop);
    comboSelectEntry(ctl::kModbusMode, multidrop ? kMultidrop : kPointToPoint);
    // Set here so that onModeChosen can tell a real change from choosing the same mode again.
    mode_ = multidrop ? kMultidrop : kPointToPoint;
    showAddressControls(multidrop);
}

void ParameterDialogModbusBase::showAddressControls(bool multidrop)
{
    itemSetVisible(ctl::kDeviceAddress, multidrop);
    itemSetVisible(ctl::kModbusAddressLabel, multidrop);
    if (auto* edit = controlAs<WrapEdit>(ctl::kDeviceAddress)) edit->setWrapAround(multidrop);
}

void ParameterDialogModbusBase::onModeChosen(int index)
{
    CORVANE_TRACE("OnChangeProtocol");
    const auto chosen = comboSelectedItemData(ctl::kModbusMode);
    auto* edit = controlAs<WrapEdit>(ctl::kDeviceAddress);
    // Choosing the mode that is already set changes nothing, so the
    // remembered address is never overwritten by 248.
    if (!chosen || *chosen == mode_ || !edit) return;
    mode_ = *chosen;
    ModbusAddressMemory& memory = services().modbusMultidropAddress;
    // With nothing remembered yet, the highest address is the starting value when changing to
    // multidrop.
    if (!memory.set) {
        memory.address = data().maximumAddress;
        memory.set = true;
    }
    if (mode_ == kPointToPoint) {
        // Read the address before 248 replaces it, and turn wrapping off before writing 248. Going
        // from 17 to point-to-point and back thus remembers 17, shows 248, then restores 17 before
        // wrapping is turned on again.
        memory.address = edit->value();
        showAddressControls(false);
        edit->setValue(kPointToPointAddress);
    } else {
        edit->setValue(memory.address);
        showAddressControls(true);
    }
}

} // namespace Nexolink::dialogs

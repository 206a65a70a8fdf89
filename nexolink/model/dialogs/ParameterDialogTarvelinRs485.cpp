/*
 * Lays out the dialog for a device on a serial port and supplies the line format handling that the
 * Modbus serial dialog uses as well. The two free functions take the dialog as an argument, so
 * they serve classes that share only the base.
 */
#include "ParameterDialogTarvelinRs485.h"

#include "DialogIds.h"
#include "WrapEdit.h"

#include <QGridLayout>
#include <QGroupBox>

namespace Nexolink::dialogs {

ParameterDialogTarvelinRs485::ParameterDialogTarvelinRs485(ConnectionDialogTarget& target, bool networkScan,
                                                           std::shared_ptr<DialogServices> services, QWidget* parent)
    : ParameterDialogBase(target, networkScan, std::move(services), parent)
{
    QGridLayout* grid = nullptr;
    QGroupBox* port = addSerialPortGroup(grid);
    if (networkScan) {
        finishLayout(label::kNetworkScan, {port}, kCancelText);
        return;
    }
    // Appended to the grid of the port group, so the address stands directly below the line
    // format.
    addRow(grid, ctl::kDeviceAddressLabel, label::kDeviceAddress,
           addNumberEdit(ctl::kDeviceAddress, ctl::kDeviceAddressSpin));
    finishLayout(label::kConnection, {port, addNodeGuardGroup(), addCheck(ctl::kDontShow, label::kDontShow)},
                 kCancelText);
}

std::vector<int> ParameterDialogTarvelinRs485::labelIds() const
{
    return {ctl::kSerialPortGroup,    ctl::kComPortLabel,         ctl::kBaudrateLabel, ctl::kLineFormatLabel,
            ctl::kDeviceAddressLabel, ctl::kSecondsLabel,         ctl::kNodeGuardOff,  ctl::kNodeGuardGroup,
            ctl::kDontShow,           ctl::kDestinationMacIdLabel};
}

void ParameterDialogTarvelinRs485::initOwnControls()
{
    fillLineFormats(*this, data());
}

bool ParameterDialogTarvelinRs485::readOwnFields(ConnectionDialogData& data)
{
    readLineFormat(*this, data);
    return true;
}

void fillLineFormats(ParameterDialogBase& dialog, const ConnectionDialogData& data)
{
    // When the protocol is not of the expected class, the combo stays empty and only a trace line
    // is left.
    if (!data.protocolOfExpectedClass) {
        ParameterDialogBase::traceInvalidCast();
        return;
    }
    // The position is the entry's number, matching lineFormatIndex.
    for (std::size_t i = 0; i < data.lineFormats.size(); ++i)
        dialog.comboAddEntry(ctl::kLineFormat, toQString(data.lineFormats[i]), static_cast<int>(i));
    dialog.comboSelectEntry(ctl::kLineFormat, data.lineFormatIndex);
}

void readLineFormat(const AbstractDialog& dialog, ConnectionDialogData& data)
{
    // With no selection, as after an unfilled combo, the stored index is kept.
    if (const auto index = dialog.comboSelectedIndex(ctl::kLineFormat)) data.lineFormatIndex = *index;
}

} // namespace Nexolink::dialogs

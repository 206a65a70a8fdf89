/*
 * Lays out the Modbus dialog for a serial port. The mode and address handling comes from
 * ParameterDialogModbusBase, and the line format is filled and read by the two functions shared
 * with ParameterDialogTarvelinRs485.
 */
#include "ParameterDialogModbusRs485.h"

#include "DialogIds.h"
#include "ParameterDialogTarvelinRs485.h"

#include <QGridLayout>
#include <QGroupBox>

namespace Nexolink::dialogs {

ParameterDialogModbusRs485::ParameterDialogModbusRs485(ConnectionDialogTarget& target, bool networkScan,
                                                       std::shared_ptr<DialogServices> services, QWidget* parent)
    : ParameterDialogModbusBase(target, networkScan, std::move(services), parent)
{
    QGridLayout* grid = nullptr;
    QGroupBox* port = addSerialPortGroup(grid);
    // A scan gets neither mode nor address rows, so showAddressControls and onModeChosen have no
    // address edit to work on there.
    if (networkScan) {
        finishLayout(label::kNetworkScan, {port}, kCancelText);
        return;
    }
    // Mode and address sit in a plain widget of their own, which makes them a separate part below
    // the port group instead of further rows in its grid.
    auto* device = new QWidget(this);
    auto* deviceGrid = new QGridLayout(device);
    addModeAndAddressRows(deviceGrid);
    finishLayout(label::kConnection, {port, device, addNodeGuardGroup(), addCheck(ctl::kDontShow, label::kDontShow)},
                 kCancelText);
}

std::vector<int> ParameterDialogModbusRs485::labelIds() const
{
    return {ctl::kSerialPortGroup,    ctl::kComPortLabel,    ctl::kBaudrateLabel,        ctl::kLineFormatLabel,
            ctl::kModbusAddressLabel, ctl::kModbusModeLabel, ctl::kSecondsLabel,         ctl::kNodeGuardOff,
            ctl::kNodeGuardGroup,     ctl::kDontShow,        ctl::kDestinationMacIdLabel};
}

void ParameterDialogModbusRs485::initOwnControls()
{
    fillLineFormats(*this, data());
}

bool ParameterDialogModbusRs485::readOwnFields(ConnectionDialogData& data)
{
    readLineFormat(*this, data);
    return true;
}

} // namespace Nexolink::dialogs

/*
 * Lays out, fills and reads the DeviceNet dialog. Client address, start timeout and autobaud tries
 * appear in both layouts, since a network scan uses them too; only the destination address, node
 * guarding and the box for not showing it again are kept for a connection. The base class handles
 * the common fields, then calls initOwnControls on filling and readOwnFields on OK for these
 * three.
 */
#include "ParameterDialogDeviceNetCan.h"

#include "DialogIds.h"
#include "WrapEdit.h"

#include "common/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>

namespace Nexolink::dialogs {

ParameterDialogDeviceNetCan::ParameterDialogDeviceNetCan(ConnectionDialogTarget& target, bool networkScan,
                                                         std::shared_ptr<DialogServices> services, QWidget* parent)
    : ParameterDialogBase(target, networkScan, std::move(services), parent)
{
    QGridLayout* grid = nullptr;
    QGroupBox* adapter = addCanAdapterGroup(grid);
    // Tested before the shared rows are added, because addRow only appends: this puts the
    // destination address above the client address.
    if (!networkScan) {
        addRow(grid, ctl::kDestinationMacIdLabel, label::kDestinationMacId,
               addNumberEdit(ctl::kDeviceAddress, ctl::kDeviceAddressSpin));
    }
    addRow(grid, ctl::kClientMacIdLabel, label::kClientMacId, addNumberEdit(ctl::kClientMacId, ctl::kClientMacIdSpin));
    addRow(grid, ctl::kDncStartTimeoutLabel, label::kDncStartTimeout,
           addNumberEdit(ctl::kDncStartTimeout, ctl::kDncStartTimeoutSpin));
    addRow(grid, ctl::kAutobaudRetryLabel, label::kAutobaudRetry,
           addNumberEdit(ctl::kAutobaudRetry, ctl::kAutobaudRetrySpin));
    if (networkScan)
        finishLayout(label::kNetworkScan, {adapter}, kCancelText);
    else
        finishLayout(label::kConnection, {adapter, addNodeGuardGroup(), addCheck(ctl::kDontShow, label::kDontShow)},
                     kCancelText);
}

std::vector<int> ParameterDialogDeviceNetCan::labelIds() const
{
    return {ctl::kDongleLabel,
            ctl::kCanDongleGroup,
            ctl::kBaudrateLabel,
            ctl::kDestinationMacIdLabel,
            ctl::kNodeGuardGroup,
            ctl::kClientMacIdLabel,
            ctl::kDncStartTimeoutLabel,
            ctl::kAutobaudRetryLabel,
            ctl::kSecondsLabel,
            ctl::kNodeGuardOff,
            ctl::kDontShow};
}

void ParameterDialogDeviceNetCan::initOwnControls()
{
    const ConnectionDialogData& d = data();
    if (auto* mac = controlAs<WrapEdit>(ctl::kClientMacId)) {
        // The client address obeys the same limits as the device address. A maximum of 63, for
        // example, allows two digits.
        mac->setValidRange(d.minimumAddress, d.maximumAddress);
        mac->setMaxDigits(decimalDigits(d.maximumAddress));
        mac->setValue(d.clientMacId);
    }
    if (auto* timeout = controlAs<WrapEdit>(ctl::kDncStartTimeout)) {
        // These limits are constants of the dialog, unlike the address limits, which come with the
        // data.
        timeout->setValidRange(kLeastStartTimeout, kGreatestStartTimeout);
        timeout->setMaxDigits(2);
        timeout->setValue(d.dncStartTimeout);
    }
    if (auto* tries = controlAs<WrapEdit>(ctl::kAutobaudRetry)) {
        tries->setValidRange(kLeastAutobaudTries, kGreatestAutobaudTries);
        tries->setMaxDigits(1);
        tries->setValue(d.autobaudNumTry);
    }
}

// Writes into the copy made by accept, so nothing reaches the target from here. It returns true in
// every case and so never keeps the dialog open.
bool ParameterDialogDeviceNetCan::readOwnFields(ConnectionDialogData& data)
{
    data.clientMacId = corvane::toLong(toWString(itemGetText(ctl::kClientMacId, 2)));
    data.dncStartTimeout = corvane::toLong(toWString(itemGetText(ctl::kDncStartTimeout, 2)));
    data.autobaudNumTry = corvane::toLong(toWString(itemGetText(ctl::kAutobaudRetry, 2)));
    return true;
}

} // namespace Nexolink::dialogs

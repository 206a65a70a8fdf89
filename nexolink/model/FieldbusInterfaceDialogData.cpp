// What the connection dialog shows and takes back, and the communication parameters it sets.
#include "model/FieldbusInterface.h"

#include "common/NumberText.h"
#include "hardware/HardwareInterface.h"
#include "model/ModelCodes.h"
#include "protocols/FieldbusProtocol.h"

namespace Nexolink {

using corvane::toString;
using corvane::WString;

void FieldbusInterface::setDontShowDialog(int32_t flag)
{
    if (dialog_) dialog_->setDontShowDialog(flag);
}

WString FieldbusInterface::getCommunicationParameters()
{
    // When checkLastSettings gives 1, the rate is the number held by the selected adapter with its
    // unit appended; otherwise it is the list text at baudrateIndex_, or an empty text when the
    // index has none.
    if (checkLastSettings() == 1) {
        auto selected = getSelectedHardwareInterface();
        return selected ? toString(selected->getBaudrate()) + rateTextUnit() : WString();
    }
    WString text;
    return baudrateText(baudrateIndex_, text) ? text : WString();
}

HRESULT FieldbusInterface::setCommunicationParameters()
{
    // The 1 is the force value, passed here whatever dontShow_ says. A dialog that was not shown
    // is reported as cancelled too, whereas prepareConnect tells the two apart.
    const int answer = dialog_ ? dialog_->displayDialog(1, kShowCommand) : ConnectionDialog::kNotShown;
    if (answer != ConnectionDialog::kOk) return code(ModelError::kDialogCancelled);
    if (selectedInterface_ == -1) return code(ModelError::kNoHardwareSelected);
    return applySelection();
}

ConnectionDialogData FieldbusInterface::connectionDialogData() const
{
    ConnectionDialogData data;
    data.protocolName = protocolName_;
    data.baudrates = baudrates();
    // Same order as hardwareInterfaces_, so a position in this list is directly a value for
    // selectedInterface_.
    for (const auto& hardware : hardwareInterfaces_) data.hardwareInterfaces.push_back(hardware->getName());
    // Without a protocol the limits keep the defaults of ConnectionDialogData.
    if (protocol_) {
        data.minimumAddress = protocol_->getMinAddress();
        data.maximumAddress = protocol_->getMaxAddress();
        data.leastNodeGuardSeconds = protocol_->getMinNodeGuardInterval();
        data.greatestNodeGuardSeconds = protocol_->getMaxNodeGuardInterval();
    }
    data.selectedInterface = selectedInterface_;
    data.baudrateIndex = baudrateIndex_;
    data.deviceAddress = deviceAddress_;
    data.nodeGuardEnabled = nodeGuardEnabled_;
    data.nodeGuardInterval = nodeGuardInterval_;
    data.dontShow = dontShow_;
    if (missingStoredInterface_) data.missingStoredInterface = "ID " + toString(*missingStoredInterface_);
    return data;
}

// Takes over what the dialog hands back. With two adapters a selection of -1 (none), 0 or 1 is
// accepted, while 2 leaves the old one in place. The address, the node guard values and dontShow
// are taken as given. The adapter and the protocol see the new choice only when applySelection
// runs.
void FieldbusInterface::applyConnectionDialogData(const ConnectionDialogData& data)
{
    // Indexes outside their lists are not taken: the members stay usable.
    if (data.selectedInterface >= -1 && data.selectedInterface < getNumberOfHardwareInterfaces())
        selectedInterface_ = data.selectedInterface;
    if (data.baudrateIndex >= 0 && static_cast<std::size_t>(data.baudrateIndex) < baudrates().size())
        baudrateIndex_ = data.baudrateIndex;
    deviceAddress_ = data.deviceAddress;
    missingStoredInterface_.reset(); // the user saw the selection and confirmed it
    nodeGuardEnabled_ = data.nodeGuardEnabled;
    nodeGuardInterval_ = data.nodeGuardInterval;
    dontShow_ = data.dontShow;
}

} // namespace Nexolink

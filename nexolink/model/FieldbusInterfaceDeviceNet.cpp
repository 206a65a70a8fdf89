/*
 * Adds three DeviceNet values, the client's own MAC ID, a start timeout and a number of connection
 * attempts, to the inherited adapter and baud rate handling. They are loaded from the settings,
 * travel to the connection dialog and back in ConnectionDialogData, and reach the selected adapter
 * as generic parameters during a connect. The steps that read settings and exchange dialog data
 * run the base version first and then add their own fields.
 */
#include "model/FieldbusInterfaceDeviceNet.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/devicenet/DeviceNetKeys.h"
#include "hardware/GenericParameters.h"
#include "hardware/HardwareInterface.h"
#include "hardware/devicenet/HardwareInterfaceDeviceNetDll.h"
#include "protocols/FieldbusProtocol.h"

#include <exception>

namespace Nexolink {

using corvane::toLong;
using corvane::toString;
using corvane::WString;
using corvane::XmlDom;

namespace {

// The stored number when the key is there and within [least, greatest], else the fallback.
int32_t storedNumber(corvane::XmlDom& document, const WString& path, int32_t least, int32_t greatest, int32_t fallback)
{
    WString value;
    if (!document.readValue(path, WString(), value)) return fallback;
    const int32_t number = toLong(value);
    // A value outside the limits is not clamped: with limits 1 and 99, a stored 120 gives the
    // fallback, not 99.
    return least <= number && number <= greatest ? number : fallback;
}

} // namespace

FieldbusInterfaceDeviceNet::FieldbusInterfaceDeviceNet(const WString& protocolName, bool networkScan)
    : FieldbusInterface(protocolName, networkScan)
{
    try {
        HardwareInterfaceDeviceNetDll prototype;
        addHardwareInterfaces(prototype);
    } catch (const std::exception& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString::fromUtf8(error.what()));
    }
    CORVANE_TRACE(toString(getNumberOfHardwareInterfaces()));
    // During the base constructor a call to readSettings would reach only the base version, so
    // this step waits until here.
    completeConstruction();
}

void FieldbusInterfaceDeviceNet::readSettings()
{
    FieldbusInterface::readSettings();
    WString branch;
    auto document = settingsDocument(branch);
    if (!document) return;
    const auto* protocol = getFieldbusProtocol();
    // The limits come from the protocol; without one there is nothing to check against, so the
    // stored ID is ignored and 0 is used.
    clientMacId_ = protocol ? storedNumber(*document, branch + kKeyClientMacId, protocol->getMinAddress(),
                                           protocol->getMaxAddress(), 0)
                            : 0;
    dncStartTimeout_ = storedNumber(*document, branch + kKeyStartTimeout, 1, 99, kDefaultStartTimeout);
    autobaudNumTry_ = storedNumber(*document, branch + kKeyAutobaudNumTry, 1, 5, kDefaultAutobaudNumTry);
}

void FieldbusInterfaceDeviceNet::writeOwnSettings(XmlDom& document, const WString& branch)
{
    writeBaudrate(document, branch);
    document.writeValue(branch + kKeyClientMacId, toString(clientMacId_));
    document.writeValue(branch + kKeyStartTimeout, toString(dncStartTimeout_));
    document.writeValue(branch + kKeyAutobaudNumTry, toString(autobaudNumTry_));
}

// prepareConnect calls this after applySelection, so the adapter has its baud rate and the device
// address is settled before createDevice opens the interface. Without a selection nothing is sent,
// and the caller is not told.
void FieldbusInterfaceDeviceNet::setHardwareParameters()
{
    auto selected = getSelectedHardwareInterface();
    if (!selected) return;
    GenericParameters parameters;
    parameters.setInt(DeviceNetKeys::kStartTimeout, dncStartTimeout_);
    parameters.setInt(DeviceNetKeys::kMacId, getDeviceAddress());
    parameters.setInt(DeviceNetKeys::kOwnMacId, clientMacId_);
    parameters.setInt(DeviceNetKeys::kConnectAttempts, autobaudNumTry_);
    selected->setParameters(parameters);
}

ConnectionDialogData FieldbusInterfaceDeviceNet::connectionDialogData() const
{
    ConnectionDialogData data = FieldbusInterface::connectionDialogData();
    data.clientMacId = clientMacId_;
    data.dncStartTimeout = dncStartTimeout_;
    data.autobaudNumTry = autobaudNumTry_;
    return data;
}

void FieldbusInterfaceDeviceNet::applyConnectionDialogData(const ConnectionDialogData& data)
{
    FieldbusInterface::applyConnectionDialogData(data);
    clientMacId_ = data.clientMacId;
    dncStartTimeout_ = data.dncStartTimeout;
    autobaudNumTry_ = data.autobaudNumTry;
}

} // namespace Nexolink

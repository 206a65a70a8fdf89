/*
 * Adds an IP address and an Ethernet port to the general interface. Both travel as text between
 * the settings branch, the connection dialog and the members here. The address is kept as a
 * decimal number and turned into dotted form when the hardware parameters are set. Each override
 * that extends a base method calls the base first and then handles its own two values.
 */
#include "model/FieldbusInterfaceModbusTcp.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/ethernet/EthernetKeys.h"
#include "hardware/GenericParameters.h"
#include "hardware/ethernet/HardwareInterfaceEthernet.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

namespace Nexolink {

using corvane::toString;
using corvane::WString;
using corvane::XmlDom;

FieldbusInterfaceModbusTcp::FieldbusInterfaceModbusTcp(const WString& protocolName, bool networkScan)
    : FieldbusInterface(protocolName, networkScan)
{
    // Remembered once, because writeOwnSettings and the dialog data both depend on whether the
    // protocol is of the expected class.
    protocolOfClass_ = dynamic_cast<FieldbusProtocolModbusTcp*>(getFieldbusProtocol()) != nullptr;
    HardwareInterfaceEthernet prototype;
    // The hardware interfaces have to be there before settings are read, since readSettings
    // searches them for the stored id.
    addHardwareInterfaces(prototype);
    CORVANE_TRACE(toString(getNumberOfHardwareInterfaces()));
    completeConstruction();
}

WString FieldbusInterfaceModbusTcp::dottedAddress(const WString& addressNumber)
{
    const uint32_t number = corvane::toUnsigned(addressNumber);
    return toString(number & 0xFF) + "." + toString((number >> 8) & 0xFF) + "." + toString((number >> 16) & 0xFF) +
           "." + toString((number >> 24) & 0xFF);
}

void FieldbusInterfaceModbusTcp::readSettings()
{
    CORVANE_TRACE("readSettings(" + getProtocolName() + ")");
    FieldbusInterface::readSettings();
    WString branch;
    auto document = settingsDocument(branch);
    if (!document) return;
    WString value;
    // A key that is missing leaves the member at its present value, as does the early return
    // without a document.
    if (document->readValue(branch + kKeyIpAddress, WString(), value)) ipAddress_ = value;
    if (document->readValue(branch + kKeyEthernetPort, WString(), value)) ethernetPort_ = value;
}

void FieldbusInterfaceModbusTcp::writeOwnSettings(XmlDom& document, const WString& branch)
{
    if (protocolOfClass_) {
        document.writeValue(branch + kKeyIpAddress, ipAddress_);
        document.writeValue(branch + kKeyEthernetPort, ethernetPort_);
    } else {
        CORVANE_TRACE_LINE(corvane::TraceFatal, "Invalid cast");
    }
}

// Does nothing until a hardware interface is selected.
void FieldbusInterfaceModbusTcp::setHardwareParameters()
{
    auto selected = getSelectedHardwareInterface();
    if (!selected) return;
    GenericParameters parameters;
    parameters.setString(EthernetKeys::kIpAddress, dottedAddress(ipAddress_));
    selected->setParameters(parameters);
}

ConnectionDialogData FieldbusInterfaceModbusTcp::connectionDialogData() const
{
    ConnectionDialogData data = FieldbusInterface::connectionDialogData();
    data.ipAddress = ipAddress_;
    data.ethernetPort = ethernetPort_;
    data.protocolOfExpectedClass = protocolOfClass_;
    return data;
}

void FieldbusInterfaceModbusTcp::applyConnectionDialogData(const ConnectionDialogData& data)
{
    FieldbusInterface::applyConnectionDialogData(data);
    ipAddress_ = data.ipAddress;
    ethernetPort_ = data.ethernetPort;
}

} // namespace Nexolink

#pragma once
// Modbus over Ethernet ("ModbusTCP"): the host's network adapters, the
// drive's IPv4 address stored as the decimal text of its address number
// ("IpAddress"; octets a.b.c.d as a + 256 b + 65536 c + 16777216 d) and the
// port text as typed ("EthernetPort", kept only: the transport always uses
// port 502).

#include "model/FieldbusInterface.h"

namespace Nexolink {

class FieldbusInterfaceModbusTcp final : public FieldbusInterface {
public:
    static constexpr const char* kKeyIpAddress = "IpAddress";
    static constexpr const char* kKeyEthernetPort = "EthernetPort";

    FieldbusInterfaceModbusTcp(const corvane::WString& protocolName, bool networkScan);
    // The scan first: its worker calls this kind's operations.
    ~FieldbusInterfaceModbusTcp() override { endNetworkScan(); }

    void readSettings() override;
    // The dotted address for the transport.
    void setHardwareParameters() override;

    // The dotted text of an address number ("0.0.0.0" for 0 or an unreadable text).
    static corvane::WString dottedAddress(const corvane::WString& addressNumber);

    corvane::WString getIpAddress() const { return ipAddress_; }
    corvane::WString getEthernetPort() const { return ethernetPort_; }
    ConnectionDialogData connectionDialogData() const override;
    void applyConnectionDialogData(const ConnectionDialogData& data) override;

protected:
    void writeOwnSettings(corvane::XmlDom& document, const corvane::WString& branch) override;

private:
    corvane::WString ipAddress_;
    corvane::WString ethernetPort_;
    bool protocolOfClass_ = false;
};

} // namespace Nexolink

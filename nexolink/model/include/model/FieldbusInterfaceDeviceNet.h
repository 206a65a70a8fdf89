#pragma once
// DeviceNet through a DeviceNet master adapter ("DeviceNetCan"): the master
// adapters, and the master's own MAC id, its start time-out and the number
// of open attempts, each stored under its own key and taken only within its
// range (else its default).

#include "model/FieldbusInterface.h"

namespace Nexolink {

class FieldbusInterfaceDeviceNet final : public FieldbusInterface {
public:
    static constexpr const char* kKeyClientMacId = "DeviceNetCan_ClientMacId";
    static constexpr const char* kKeyStartTimeout = "DeviceNetCan_DncStart_Timeout";
    static constexpr const char* kKeyAutobaudNumTry = "DeviceNetCan_AutobaudNumTry";
    static constexpr int32_t kDefaultStartTimeout = 10;  // seconds, 1 to 99
    static constexpr int32_t kDefaultAutobaudNumTry = 2; // 1 to 5

    FieldbusInterfaceDeviceNet(const corvane::WString& protocolName, bool networkScan);
    // The scan first: its worker calls this kind's operations.
    ~FieldbusInterfaceDeviceNet() override { endNetworkScan(); }

    void readSettings() override;
    void setHardwareParameters() override;

    int32_t getClientMacId() const { return clientMacId_; }
    int32_t getStartTimeout() const { return dncStartTimeout_; }
    int32_t getAutobaudNumTry() const { return autobaudNumTry_; }
    ConnectionDialogData connectionDialogData() const override;
    void applyConnectionDialogData(const ConnectionDialogData& data) override;

protected:
    void writeOwnSettings(corvane::XmlDom& document, const corvane::WString& branch) override;

private:
    int32_t clientMacId_ = 0;
    int32_t dncStartTimeout_ = 0;
    int32_t autobaudNumTry_ = 0;
};

} // namespace Nexolink

#pragma once
// The connection dialog of Modbus TCP: IP address, port (kept only: the
// transport always dials 502), Modbus mode and address, node guarding.

#include "DialogIds.h"
#include "ParameterDialogModbusBase.h"

namespace Nexolink::dialogs {

class ParameterDialogModbusTcp final : public ParameterDialogModbusBase {
    Q_OBJECT
public:
    static constexpr const char* kDefaultPort = "502";
    static constexpr int kGreatestPort = 65535;

    ParameterDialogModbusTcp(ConnectionDialogTarget& target, bool networkScan, std::shared_ptr<DialogServices> services,
                             QWidget* parent = nullptr);

protected:
    const char* scopePrefix() const override { return kModbusTcpScopePrefix; }
    std::vector<int> labelIds() const override;
    void initOwnControls() override;
    bool readOwnFields(ConnectionDialogData& data) override;
};

} // namespace Nexolink::dialogs

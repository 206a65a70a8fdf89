#pragma once
// The connection dialog of Modbus RTU on RS485: COM port, baud rate, line
// format, Modbus mode and address, node guarding.

#include "ParameterDialogModbusBase.h"

namespace Nexolink::dialogs {

class ParameterDialogModbusRs485 final : public ParameterDialogModbusBase {
    Q_OBJECT
public:
    ParameterDialogModbusRs485(ConnectionDialogTarget& target, bool networkScan,
                               std::shared_ptr<DialogServices> services, QWidget* parent = nullptr);

protected:
    std::vector<int> labelIds() const override;
    void initOwnControls() override;
    bool readOwnFields(ConnectionDialogData& data) override;
};

} // namespace Nexolink::dialogs

#pragma once
// The connection dialog of both CANopen profiles: CAN adapter, bit rate,
// node id, node guarding.

#include "ParameterDialogBase.h"

namespace Nexolink::dialogs {

class ParameterDialogCanOpenCan final : public ParameterDialogBase {
    Q_OBJECT
public:
    ParameterDialogCanOpenCan(ConnectionDialogTarget& target, bool networkScan,
                              std::shared_ptr<DialogServices> services, QWidget* parent = nullptr);

protected:
    std::vector<int> labelIds() const override;
};

} // namespace Nexolink::dialogs

#pragma once
// The connection dialog of DeviceNet: the CANopen dialog's controls plus the
// master's MAC id, the start time-out and the bit-rate detection tries.

#include "ParameterDialogBase.h"

namespace Nexolink::dialogs {

class ParameterDialogDeviceNetCan final : public ParameterDialogBase {
    Q_OBJECT
public:
    ParameterDialogDeviceNetCan(ConnectionDialogTarget& target, bool networkScan,
                                std::shared_ptr<DialogServices> services, QWidget* parent = nullptr);

    // Valid ranges of the DeviceNet fields; the arrows reach one past each end.
    static constexpr int kLeastStartTimeout = 1;
    static constexpr int kGreatestStartTimeout = 99;
    static constexpr int kLeastAutobaudTries = 1;
    static constexpr int kGreatestAutobaudTries = 5;

protected:
    std::vector<int> labelIds() const override;
    void initOwnControls() override;
    bool readOwnFields(ConnectionDialogData& data) override;
};

} // namespace Nexolink::dialogs

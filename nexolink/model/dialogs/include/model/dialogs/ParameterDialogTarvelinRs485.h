#pragma once
// The connection dialog of the maker's RS485 protocol: serial port, baud
// rate, line format, device address, node guarding.

#include "ParameterDialogBase.h"

namespace Nexolink::dialogs {

class ParameterDialogTarvelinRs485 final : public ParameterDialogBase {
    Q_OBJECT
public:
    ParameterDialogTarvelinRs485(ConnectionDialogTarget& target, bool networkScan,
                                 std::shared_ptr<DialogServices> services, QWidget* parent = nullptr);

protected:
    std::vector<int> labelIds() const override;
    void initOwnControls() override;
    bool readOwnFields(ConnectionDialogData& data) override;
};

// The line-format combo of the serial dialogs: filled from the protocol's
// list, or left empty (with the FATAL trace) for a protocol of another class;
// OK takes its selection.
void fillLineFormats(ParameterDialogBase& dialog, const ConnectionDialogData& data);
void readLineFormat(const AbstractDialog& dialog, ConnectionDialogData& data);

} // namespace Nexolink::dialogs

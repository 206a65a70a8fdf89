#include "ParameterDialogModbusTcp.h"

#include "DialogIds.h"
#include "IpAddressText.h"
#include "WrapEdit.h"

#include "common/NumberText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace Nexolink::dialogs {

ParameterDialogModbusTcp::ParameterDialogModbusTcp(ConnectionDialogTarget& target, bool networkScan,
                                                   std::shared_ptr<DialogServices> services, QWidget* parent)
    : ParameterDialogModbusBase(target, networkScan, std::move(services), parent)
{
    // One template for both uses: a network scan keeps the address controls.
    QGroupBox* connection = addGroup(ctl::kConnectionDataGroup, label::kConnectionData);
    auto* grid = new QGridLayout(connection);
    auto* ip = addControl(new QLineEdit(this), ctl::kIpAddress);
    ip->setMaxLength(15);
    ip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), ip));
    ip->setPlaceholderText(QStringLiteral("192.168.0.10"));
    addRow(grid, ctl::kIpAddressLabel, label::kIpAddress, ip);
    addRow(grid, ctl::kEthernetPortLabel, label::kEthernetPort,
           addNumberEdit(ctl::kEthernetPort, ctl::kEthernetPortSpin));
    addModeAndAddressRows(grid);
    finishLayout(label::kConnection, {connection, addNodeGuardGroup(), addCheck(ctl::kDontShow, label::kDontShow)},
                 kModbusTcpCancelText);
}

std::vector<int> ParameterDialogModbusTcp::labelIds() const
{
    return {ctl::kConnectionDataGroup, ctl::kSecondsLabel,       ctl::kNodeGuardOff,
            ctl::kNodeGuardGroup,      ctl::kDontShow,           ctl::kIpAddressLabel,
            ctl::kEthernetPortLabel,   ctl::kModbusAddressLabel, ctl::kModbusModeLabel};
}

void ParameterDialogModbusTcp::initOwnControls()
{
    if (!data().protocolOfExpectedClass) {
        traceInvalidCast();
        return;
    }
    itemSetText(ctl::kIpAddress, dottedAddress(corvane::toUnsigned(data().ipAddress)));
    if (auto* port = controlAs<WrapEdit>(ctl::kEthernetPort)) {
        port->setValidRange(1, kGreatestPort);
        port->setMaxDigits(decimalDigits(kGreatestPort));
        // The default port at every showing, whatever was stored: the
        // transport always dials it, so it is shown, not offered for editing.
        port->setText(QString::fromUtf8(kDefaultPort));
        port->setReadOnly(true);
        port->setButtonSymbols(QAbstractSpinBox::NoButtons);
        port->setToolTip(translate(QString::fromUtf8(label::kEthernetPortFixed)));
    }
}

bool ParameterDialogModbusTcp::readOwnFields(ConnectionDialogData& data)
{
    const auto address = readDottedAddress(itemGetText(ctl::kIpAddress, 16));
    if (!address) {
        services().messages->showError(this, translate(label::kConnection), translate(label::kIpAddressUnreadable));
        if (QWidget* ip = control(ctl::kIpAddress)) ip->setFocus();
        return false;
    }
    data.ipAddress = corvane::toStringUnsigned(*address);
    data.ethernetPort = toWString(itemGetText(ctl::kEthernetPort, 5));
    return true;
}

} // namespace Nexolink::dialogs

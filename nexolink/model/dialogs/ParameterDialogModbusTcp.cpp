/*
 * Lays out, fills and reads the Modbus dialog for an Ethernet connection. The IP address travels
 * as text holding a 32-bit number and is converted to and from dotted form here, while the port
 * stays text throughout. Mode and device address come from ParameterDialogModbusBase.
 */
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
    // Without the expected protocol class neither address nor port is filled in.
    if (!data().protocolOfExpectedClass) {
        traceInvalidCast();
        return;
    }
    // The first number sits in the lowest byte: 0x0100A8C0 is shown as 192.168.0.1.
    itemSetText(ctl::kIpAddress, dottedAddress(corvane::toUnsigned(data().ipAddress)));
    // The default port at every showing, whatever was stored; the spin runs
    // from 0 to 65536, one past either end, and wraps round to the other.
    if (auto* port = controlAs<WrapEdit>(ctl::kEthernetPort)) {
        port->setValidRange(1, kGreatestPort);
        port->setMaxDigits(decimalDigits(kGreatestPort));
        port->setText(QString::fromUtf8(kDefaultPort));
    }
}

bool ParameterDialogModbusTcp::readOwnFields(ConnectionDialogData& data)
{
    // The value inet_addr gives an address it cannot read.
    constexpr uint32_t kUnreadableAddress = 0xFFFFFFFF;
    const auto address = readDottedAddress(itemGetText(ctl::kIpAddress, 16));
    data.ipAddress = corvane::toStringUnsigned(address.value_or(kUnreadableAddress));
    data.ethernetPort = toWString(itemGetText(ctl::kEthernetPort, 5));
    return true;
}

} // namespace Nexolink::dialogs

/*
 * Supplies ready-filled connection settings for each protocol and opens the dialog the factory
 * makes for them. The Tarvelin record starts from the shared serial one and the DeviceNet record
 * from the CANopen one, so a change to a base record reaches its derivative too. OpenedDialog
 * copies such a record into a fake target, has the factory create the dialog for the record's
 * protocol name, and builds a new widget on each show(). What the dialog applies is collected in
 * the target.
 */
#pragma once
// What each kind of interface shows its connection dialog, and a dialog
// opened on it (built by the factory, shown without a modal loop).

#include "DialogsTestSupport.h"

#include "model/dialogs/ParameterDialogBase.h"
#include "model/dialogs/QtConnectionDialog.h"

namespace Nexolink::dialogs::test {

inline ConnectionDialogData serialData(const char* protocol, std::initializer_list<const char*> lineFormats)
{
    ConnectionDialogData d;
    d.protocolName = corvane::WString(protocol);
    d.baudrates = texts({"9600", "19200", "38400", "57600", "115200"});
    d.hardwareInterfaces = texts({"COM1", "COM2", "COM3"});
    d.lineFormats = texts(lineFormats);
    d.minimumAddress = 1;
    d.maximumAddress = 247;
    d.selectedInterface = 1;
    d.baudrateIndex = 1;
    d.deviceAddress = 5;
    d.nodeGuardInterval = 3000;
    return d;
}

inline ConnectionDialogData modbusRs485Data()
{
    return serialData("ModbusRS485", {"N,8,1", "E,8,1", "O,8,1", "N,8,2"});
}

inline ConnectionDialogData tarvelinData()
{
    ConnectionDialogData d = serialData("TarvelinRS485", {"E,7,1"});
    d.maximumAddress = 31;
    return d;
}

inline ConnectionDialogData canOpenData()
{
    ConnectionDialogData d;
    d.protocolName = corvane::WString("CanOpen_PYR");
    d.baudrates = texts({"1M", "500K", "250K", "125K"});
    d.hardwareInterfaces = texts({"PEAK USB 1", "IXXAT USB-to-CAN 1"});
    d.minimumAddress = 1;
    d.maximumAddress = 127;
    d.deviceAddress = 3;
    d.nodeGuardInterval = 2000;
    return d;
}

inline ConnectionDialogData deviceNetData()
{
    // The interfaces, address 3 and the 2000 guard interval carry over; 3 still lies inside the
    // narrower range of 0 to 63 set below.
    ConnectionDialogData d = canOpenData();
    d.protocolName = corvane::WString("DeviceNetCan");
    d.baudrates = texts({"125K", "250K", "500K"});
    d.minimumAddress = 0;
    d.maximumAddress = 63;
    d.clientMacId = 0;
    d.dncStartTimeout = 10;
    d.autobaudNumTry = 3;
    return d;
}

inline ConnectionDialogData modbusTcpData()
{
    ConnectionDialogData d;
    d.protocolName = corvane::WString("ModbusTCP");
    d.hardwareInterfaces = texts({"eth0"});
    d.minimumAddress = 1;
    d.maximumAddress = 247;
    d.deviceAddress = 7;
    d.nodeGuardInterval = 5000;
    // The first octet sits in the lowest byte: 167880896 is 0x0A01A8C0, and C0, A8, 01, 0A give
    // 192, 168, 1, 10.
    d.ipAddress = corvane::WString("167880896"); // 192.168.1.10
    d.ethernetPort = corvane::WString("1502");
    return d;
}

// A factory with the shipped dictionary and recorded messages, a target, and
// the target's dialog; widget() opens the Qt dialog with show().
struct OpenedDialog {
    // With a shared factory the messages member stays unconnected to it, so errors must be looked
    // up in the messages that factory was built with.
    explicit OpenedDialog(ConnectionDialogData data, bool networkScan = false,
                          std::shared_ptr<QtDialogFactory> sharedFactory = nullptr)
        : messages(std::make_shared<RecordingMessages>()),
          factory(sharedFactory ? sharedFactory : std::make_shared<QtDialogFactory>(shippedDictionary, messages))
    {
        // The target is filled before the dialog is created, because the protocol name is read
        // from it.
        target.data = std::move(data);
        dialog = factory->createConnectionDialog(target, target.data.protocolName, networkScan);
    }

    QtConnectionDialog& connection() { return dynamic_cast<QtConnectionDialog&>(*dialog); }

    ParameterDialogBase& show()
    {
        // A second call destroys the widget of the first, so references returned earlier are then
        // dangling.
        widget = connection().makeWidget();
        widget->show();
        return *widget;
    }

    // Members are destroyed from the bottom up: the widget goes before its dialog, and the target
    // the dialog was created on goes last.
    FakeConnectionTarget target;
    std::shared_ptr<RecordingMessages> messages;
    std::shared_ptr<QtDialogFactory> factory;
    std::unique_ptr<ConnectionDialog> dialog;
    std::unique_ptr<ParameterDialogBase> widget;
};

} // namespace Nexolink::dialogs::test

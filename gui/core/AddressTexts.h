#pragma once
// Object address texts. An object (index, subindex) is named per protocol:
// Modbus ("ModbusRS485", "ModbusTCP") by its register number index x 256 +
// subindex x 2, DeviceNet ("DeviceNetCan") as class (index + 100), ".1." and
// attribute (subindex), every other protocol as index "." subindex.

#include <QString>
#include <QStringView>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

// The text in the form of the communication manager's current protocol, read
// on every call (no manager: the index.subindex form).
QString objectAddressText(AppState& state, qint16 index, qint16 subindex);
QString objectAddressText(QStringView protocolName, qint16 index, qint16 subindex);
QString registerAddressText(AppState& state, qint32 registerNumber);

// Reads a typed address in any form, tried in this order: DeviceNet
// ("class.1.attribute"), CANopen ("index+3000 hex:subindex hex"), "index.sub"
// (decimal in the user's locale, rounded down), a bare register number in the
// user's locale (rounded, halves to even). The first three forms refuse an
// index or subindex of 0 or less, a part that is no number, or a value beyond
// 16 bits; a refused or unreadable text gives 0, 0.
void parseObjectAddress(QStringView text, qint16& index, qint16& subindex);
qint32 addressTextToRegister(QStringView text);

qint32 objectToRegister(qint16 index, qint16 subindex);
// index = register / 256 (towards 0), subindex = (register AND 255) / 2; an
// index beyond 16 bits gives 0, 0.
void registerToObject(qint32 registerNumber, qint16& index, qint16& subindex);

} // namespace qoma::gui::Util

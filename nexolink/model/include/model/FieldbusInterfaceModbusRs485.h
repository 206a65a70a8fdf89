#pragma once
// Modbus RTU on an RS485 line ("ModbusRS485"): the serial ports of the
// serial Modbus library, line formats of the Modbus RTU protocol (default
// "E,8,1") under the keys "ModbusRS485_Parity", "_Databits", "_Stopbits".

#include "model/FieldbusInterfaceSerialLine.h"

namespace Nexolink {

class FieldbusInterfaceModbusRs485 final : public FieldbusInterfaceSerialLine {
public:
    FieldbusInterfaceModbusRs485(const corvane::WString& protocolName, bool networkScan);
    // The scan first: its worker calls this kind's operations.
    ~FieldbusInterfaceModbusRs485() override { endNetworkScan(); }
};

} // namespace Nexolink

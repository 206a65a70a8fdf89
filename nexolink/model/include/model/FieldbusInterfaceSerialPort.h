#pragma once
// The maker's own RS485 protocol on a COM port ("TarvelinRS485"): the COM
// ports of the system, the protocol's one line format "E,7,1" under the keys
// "TarvelinRS485_Parity", "_Databits", "_Stopbits".

#include "model/FieldbusInterfaceSerialLine.h"

namespace Nexolink {

class FieldbusInterfaceSerialPort final : public FieldbusInterfaceSerialLine {
public:
    FieldbusInterfaceSerialPort(const corvane::WString& protocolName, bool networkScan);
    // The scan first: its worker calls this kind's operations.
    ~FieldbusInterfaceSerialPort() override { endNetworkScan(); }
};

} // namespace Nexolink

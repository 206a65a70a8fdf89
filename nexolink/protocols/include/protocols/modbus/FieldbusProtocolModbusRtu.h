#pragma once
// Modbus RTU on RS485 ("ModbusRS485"): frames go to the transport as they
// are; the serial Modbus library adds and checks the CRC.

#include "protocols/modbus/FieldbusProtocolModbusBase.h"

namespace Nexolink {

class FieldbusProtocolModbusRtu : public FieldbusProtocolModbusBase {
public:
    static constexpr const char* kDefaultLineFormat = "E,8,1";

    explicit FieldbusProtocolModbusRtu(int32_t networkScan);
    ~FieldbusProtocolModbusRtu() override;

    // "N,8,1", "E,8,1", "O,8,1", "N,8,2".
    static const std::vector<corvane::WString>& getLineFormats();
};

} // namespace Nexolink

#pragma once
// The flash protocol over Modbus RTU: values most significant byte first; the
// erase state is read as the hexadecimal text of two registers.

#include "flashtools/flashprotocol/FlashProtocol.h"

namespace Nexolink {

class FlashProtocolModbusRtu : public FlashProtocol {
public:
    FlashProtocolModbusRtu(FieldbusProtocol& fieldbusProtocol, int32_t deviceAddress)
        : FlashProtocol(fieldbusProtocol, deviceAddress)
    {}

protected:
    bool readErasedSectionCount(int32_t& count) override;
};

} // namespace Nexolink

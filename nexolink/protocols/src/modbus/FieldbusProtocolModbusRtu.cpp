/*
 * Sets up the base protocol for a serial RTU line, with 19200 baud as default, unit addresses 1 to
 * 247 and four line formats to choose from.
 */
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"

#include "protocols/ProtocolNames.h"
#include "rtulink/ModbusCodes.h"

namespace Nexolink {

using corvane::WString;

FieldbusProtocolModbusRtu::FieldbusProtocolModbusRtu(int32_t networkScan)
    : FieldbusProtocolModbusBase(WString("19200"),
                                 {WString("9600"), WString("19200"), WString("38400"), WString(BAUDRATE_AUTO)}, 1, 247,
                                 rtulink::modbus::kCommonAddress, networkScan)
{}

FieldbusProtocolModbusRtu::~FieldbusProtocolModbusRtu() = default;

const std::vector<WString>& FieldbusProtocolModbusRtu::getLineFormats()
{
    // Built on the first call and kept afterwards, so the returned reference outlives the protocol
    // object.
    static const std::vector<WString> formats{WString("N,8,1"), WString("E,8,1"), WString("O,8,1"), WString("N,8,2")};
    return formats;
}

} // namespace Nexolink

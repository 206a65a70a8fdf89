/*
 * Sets up a serial-line interface for Modbus RTU by handing its base class a key prefix, the
 * protocol's line formats and a check of the protocol's class. The constructor then adds the
 * hardware interfaces and completes the construction; reading and writing settings is left to the
 * base class.
 */
#include "model/FieldbusInterfaceModbusRs485.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

namespace {

FieldbusInterfaceSerialLine::LineSettings modbusLine()
{
    return {"ModbusRS485_", FieldbusProtocolModbusRtu::getLineFormats(),
            WString(FieldbusProtocolModbusRtu::kDefaultLineFormat)};
}

bool isModbusRtu(FieldbusProtocol* protocol)
{
    return dynamic_cast<FieldbusProtocolModbusRtu*>(protocol) != nullptr;
}

} // namespace

FieldbusInterfaceModbusRs485::FieldbusInterfaceModbusRs485(const WString& protocolName, bool networkScan)
    : FieldbusInterfaceSerialLine(protocolName, networkScan, modbusLine(), isModbusRtu)
{
    // An exception here is traced and not passed on, so the interface still gets built when its
    // ports cannot be added.
    try {
        HardwareInterfaceModbusRs485Dll prototype;
        addHardwareInterfaces(prototype);
    } catch (const std::exception& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString::fromUtf8(error.what()));
    }
    CORVANE_TRACE(corvane::toString(getNumberOfHardwareInterfaces()));
    completeConstruction();
}

} // namespace Nexolink

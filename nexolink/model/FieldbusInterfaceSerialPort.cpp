/*
 * Sets up a serial-line interface for the Tarvelin protocol, giving the base class its key prefix,
 * line formats and class check. The constructor adds the serial ports and completes the
 * construction, while the base class looks after settings and dialog data.
 */
#include "model/FieldbusInterfaceSerialPort.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/serial/HardwareInterfaceSerialPort.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"

#include <exception>

namespace Nexolink {

using corvane::WString;

namespace {

FieldbusInterfaceSerialLine::LineSettings tarvelinLine()
{
    return {"TarvelinRS485_", FieldbusProtocolTarvelin::lineFormats(), WString(FieldbusProtocolTarvelin::kLineFormat)};
}

// A null protocol also gives false, since dynamic_cast of a null pointer yields null.
bool isTarvelin(FieldbusProtocol* protocol)
{
    return dynamic_cast<FieldbusProtocolTarvelin*>(protocol) != nullptr;
}

} // namespace

FieldbusInterfaceSerialPort::FieldbusInterfaceSerialPort(const WString& protocolName, bool networkScan)
    : FieldbusInterfaceSerialLine(protocolName, networkScan, tarvelinLine(), isTarvelin)
{
    // A failure to add the ports is traced, and construction continues to its last step.
    try {
        HardwareInterfaceSerialPort prototype;
        addHardwareInterfaces(prototype);
    } catch (const std::exception& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString::fromUtf8(error.what()));
    }
    CORVANE_TRACE(corvane::toString(getNumberOfHardwareInterfaces()));
    completeConstruction();
}

} // namespace Nexolink

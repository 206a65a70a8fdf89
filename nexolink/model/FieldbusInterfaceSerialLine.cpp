/*
 * Carries what interfaces on a serial line share: parity, data bits and stop bits, chosen as one
 * entry of a line-format table. A derived class supplies the table, its default entry, a key
 * prefix and a function that checks the protocol's class. Settings hold the three parts under
 * separate keys; reading joins them to find the index, and writing splits the entry at that index
 * again. The same index feeds the hardware parameters and the connection dialog.
 */
#include "model/FieldbusInterfaceSerialLine.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/GenericParameters.h"
#include "hardware/HardwareInterface.h"
#include "hardware/serial/SerialKeys.h"

namespace Nexolink {

using corvane::WString;
using corvane::XmlDom;

FieldbusInterfaceSerialLine::FieldbusInterfaceSerialLine(const WString& protocolName, bool networkScan,
                                                         LineSettings settings,
                                                         bool (*protocolOfClass)(FieldbusProtocol*))
    : FieldbusInterface(protocolName, networkScan), line_(std::move(settings))
{
    // Needs the base constructor to have run, since the protocol is fetched from it.
    protocolOfClass_ = protocolOfClass(getFieldbusProtocol());
    // The default is passed as both the wanted format and the fallback, so a table without it
    // yields index 0.
    lineFormatIndex_ = lineFormatPosition(line_.lineFormats, line_.defaultLineFormat, line_.defaultLineFormat);
}

// With the prefix "ModbusRS485_" the part "Parity" becomes "ModbusRS485_Parity", which keeps the
// line settings of different protocols apart.
WString FieldbusInterfaceSerialLine::key(const char* part) const
{
    return WString(line_.keyPrefix) + part;
}

void FieldbusInterfaceSerialLine::readSettings()
{
    FieldbusInterface::readSettings();
    WString branch;
    auto document = settingsDocument(branch);
    if (!document) return;
    WString value;
    // Each part is read by itself; a missing key keeps the member's present value, and that value
    // takes part in the lookup below.
    if (document->readValue(branch + key("Databits"), WString(), value)) dataBits_ = value;
    if (document->readValue(branch + key("Parity"), WString(), value)) parity_ = value;
    if (document->readValue(branch + key("Stopbits"), WString(), value)) stopBits_ = value;
    if (!protocolOfClass_) {
        CORVANE_TRACE_LINE(corvane::TraceFatal, "Invalid cast");
        return;
    }
    // The parts must be joined in the table's order, parity first: "N", "8" and "1" look for
    // "N,8,1". A combination the table lacks selects the default format.
    lineFormatIndex_ =
        lineFormatPosition(line_.lineFormats, parity_ + "," + dataBits_ + "," + stopBits_, line_.defaultLineFormat);
}

void FieldbusInterfaceSerialLine::writeOwnSettings(XmlDom& document, const WString& branch)
{
    // The baud rate is written whatever the protocol's class, unlike the line format below.
    writeBaudrate(document, branch);
    std::vector<WString> parts;
    if (!protocolOfClass_)
        CORVANE_TRACE_LINE(corvane::TraceFatal, "Invalid cast");
    else if (lineFormatParts(line_.lineFormats, lineFormatIndex_, parts)) {
        document.writeValue(branch + key("Parity"), parts[0]);
        document.writeValue(branch + key("Databits"), parts[1]);
        document.writeValue(branch + key("Stopbits"), parts[2]);
    }
}

void FieldbusInterfaceSerialLine::setHardwareParameters()
{
    auto selected = getSelectedHardwareInterface();
    std::vector<WString> parts;
    // Without a selection or a three-part format the hardware keeps its parameters, so a partial
    // set is not sent.
    if (!selected || !lineFormatParts(line_.lineFormats, lineFormatIndex_, parts)) return;
    GenericParameters parameters;
    parameters.setString(SerialKeys::kParity, parts[0]);
    parameters.setString(SerialKeys::kDataBits, parts[1]);
    parameters.setString(SerialKeys::kStopBits, parts[2]);
    selected->setParameters(parameters);
}

ConnectionDialogData FieldbusInterfaceSerialLine::connectionDialogData() const
{
    ConnectionDialogData data = FieldbusInterface::connectionDialogData();
    data.lineFormats = line_.lineFormats;
    data.lineFormatIndex = lineFormatIndex_;
    data.protocolOfExpectedClass = protocolOfClass_;
    // A serial interface's id is its COM number.
    if (missingStoredInterface_) data.missingStoredInterface = "COM" + corvane::toString(*missingStoredInterface_);
    return data;
}

void FieldbusInterfaceSerialLine::applyConnectionDialogData(const ConnectionDialogData& data)
{
    FieldbusInterface::applyConnectionDialogData(data);
    // An index outside the table, such as -1 for no choice, keeps the present format.
    if (protocolOfClass_ && data.lineFormatIndex >= 0 &&
        static_cast<std::size_t>(data.lineFormatIndex) < line_.lineFormats.size())
        lineFormatIndex_ = data.lineFormatIndex;
}

} // namespace Nexolink

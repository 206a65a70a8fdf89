#pragma once
// The common part of the interfaces on a serial line (Modbus RTU on RS485,
// the maker's RS485 protocol): a line format (parity, data bits, stop bits)
// chosen from the protocol's list, stored under "<prefix>Parity",
// "<prefix>Databits" and "<prefix>Stopbits", and the baud rate stored as
// "Baudrate". A stored combination that is not in the list falls back to
// the protocol's default format, which the next save writes.

#include "model/FieldbusInterface.h"

namespace Nexolink {

class FieldbusInterfaceSerialLine : public FieldbusInterface {
public:
    struct LineSettings {
        const char* keyPrefix;                     // e.g. "ModbusRS485_"
        std::vector<corvane::WString> lineFormats; // "E,8,1" ...
        corvane::WString defaultLineFormat;
    };

    void readSettings() override;
    // Parity, data bits and stop bits of the chosen format (SerialKeys).
    void setHardwareParameters() override;

    int32_t getLineFormatIndex() const { return lineFormatIndex_; }
    ConnectionDialogData connectionDialogData() const override;
    void applyConnectionDialogData(const ConnectionDialogData& data) override;

protected:
    void writeOwnSettings(corvane::XmlDom& document, const corvane::WString& branch) override;
    // protocolOfClass: the protocol object is of the class the line format
    // belongs to; without it the format keys are neither read nor written.
    FieldbusInterfaceSerialLine(const corvane::WString& protocolName, bool networkScan, LineSettings settings,
                                bool (*protocolOfClass)(FieldbusProtocol*));

private:
    corvane::WString key(const char* part) const;

    LineSettings line_;
    bool protocolOfClass_;
    corvane::WString parity_, dataBits_, stopBits_;
    int32_t lineFormatIndex_ = 0;
};

} // namespace Nexolink

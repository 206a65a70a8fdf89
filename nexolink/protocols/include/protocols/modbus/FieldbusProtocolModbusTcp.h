#pragma once
// Modbus TCP ("ModbusTCP"): the Modbus TCP header goes in front of every
// request's bytes; the answer's header is checked against the request's and
// taken off, leaving the answer's bytes in the RTU layout.

#include "protocols/modbus/FieldbusProtocolModbusBase.h"

namespace Nexolink {

class FieldbusProtocolModbusTcp : public FieldbusProtocolModbusBase {
public:
    explicit FieldbusProtocolModbusTcp(int32_t networkScan);
    ~FieldbusProtocolModbusTcp() override;

protected:
    // A caller's request bag holds the frame, header included, as
    // hexadecimal text; it travels as bytes.
    TransportResult exchangeBags(const GenericParameters& request, GenericParameters& answer) override;
    // Transaction and protocol identifiers 0, the length of what follows,
    // then the request's bytes.
    void frameRequest(const ModbusFrame& request, std::vector<uint8_t>& framed) const override;
    // The bytes after the header; false for an answer of the header alone.
    bool takeAnswerBytes(std::vector<uint8_t>& answerData) const override;
    // The answer's transaction identifier is the request's, its protocol
    // identifier 0, and its length field counts the bytes after the header.
    bool headerAnswers(const std::vector<uint8_t>& framedRequest,
                       const std::vector<uint8_t>& answerData) const override;
};

} // namespace Nexolink

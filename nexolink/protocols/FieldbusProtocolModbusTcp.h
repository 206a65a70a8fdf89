#pragma once
// Modbus TCP ("ModbusTCP"): the Modbus TCP header goes in front of every
// frame, which travels as bytes; the answer's header is checked against the
// request's and taken off before the answer is parsed like an RTU answer.

#include "protocols/FieldbusProtocolModbusBase.h"

namespace Nexolink {

class FieldbusProtocolModbusTcp : public FieldbusProtocolModbusBase {
public:
    explicit FieldbusProtocolModbusTcp(int32_t networkScan);
    ~FieldbusProtocolModbusTcp() override;

    int32_t sendProtocol(const GenericParameters& request, GenericParameters& answer) override;
    // Transaction and protocol identifiers 0, the length of what follows,
    // then the frame of the base.
    std::vector<char> createHeader(const std::string& frameTemplate, int32_t address, uint32_t registerNumber,
                                   uint32_t count, uint16_t session, uint16_t packet) override;
    // The bytes after the header as hexadecimal text; empty for 6 bytes or fewer.
    std::string removeHeader(const std::vector<uint8_t>& answerData) override;

protected:
    TransportResult exchangeBags(const GenericParameters& request, GenericParameters& answer) override;
    std::string requestText(const std::string& frame) const override;
    // The answer's transaction identifier is the request's, its protocol
    // identifier 0, and its length field counts the bytes after the header.
    bool headerAnswers(const std::string& frame, const std::vector<uint8_t>& answerData) const override;
};

}  // namespace Nexolink

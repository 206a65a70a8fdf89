/*
 * Puts the Modbus TCP header around requests, and checks and removes it on answers. frameRequest
 * builds the bytes to send, headerAnswers compares an answer's header with the framed request, and
 * takeAnswerBytes then leaves the plain answer, laid out like a request without header. The check
 * needs the header still in place, so it has to come before the removal. exchangeBags serves
 * requests held as hexadecimal text.
 */
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"

#include "HexBytes.h"
#include "common/Dbg.h"
#include "modbus/ModbusRequests.h"
#include "hardware/ethernet/ModbusTcpHeader.h"
#include "rtulink/ModbusCodes.h"

#include <cstring>

namespace Nexolink {

using corvane::WString;

namespace {

using namespace ModbusTcpHeader;

// Every request goes out under the same transaction identifier; one request
// is under way at a time.
constexpr uint16_t kTransaction = 0;
constexpr uint16_t kProtocol = 0;

// Reads two bytes without a bounds check, so the caller tests the size first, as headerAnswers
// does.
uint32_t wordAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Keeps the low 16 bits only; a length has to stay below 65536 to survive.
void putWord(uint8_t* at, std::size_t word)
{
    at[0] = static_cast<uint8_t>(word >> 8);
    at[1] = static_cast<uint8_t>(word & 0xFF);
}

} // namespace

FieldbusProtocolModbusTcp::FieldbusProtocolModbusTcp(int32_t networkScan)
    : FieldbusProtocolModbusBase(WString(""), {WString("")}, 1, 247, rtulink::modbus::kCommonAddress, networkScan)
{}

FieldbusProtocolModbusTcp::~FieldbusProtocolModbusTcp() = default;

void FieldbusProtocolModbusTcp::frameRequest(const ModbusFrame& request, std::vector<uint8_t>& framed) const
{
    CORVANE_TRACE(WString("createHeader(") + ModbusRequest::templateOf(request) + ")");
    framed.resize(kBytes + request.size());
    putWord(framed.data() + kTransactionAt, kTransaction);
    putWord(framed.data() + kProtocolAt, kProtocol);
    // The length counts what follows the header, device address included: a register read of 6
    // bytes gives 00 06.
    putWord(framed.data() + kLengthAt, request.size());
    std::memcpy(framed.data() + kBytes, request.data(), request.size());
    CORVANE_TRACE(WString(binToAscii(framed.data(), framed.data() + framed.size())));
}

bool FieldbusProtocolModbusTcp::takeAnswerBytes(std::vector<uint8_t>& answerData) const
{
    // An answer that ends with its header carries nothing to take; it is refused and left as it
    // was.
    if (answerData.size() <= kBytes) return false;
    answerData.erase(answerData.begin(), answerData.begin() + kBytes);
    return true;
}

bool FieldbusProtocolModbusTcp::headerAnswers(const std::vector<uint8_t>& framedRequest,
                                              const std::vector<uint8_t>& answerData) const
{
    if (framedRequest.size() < kBytes || answerData.size() <= kBytes) return false;
    // The length field must equal the bytes that really arrived behind the header, so a cut-off
    // answer fails here, and so does one with bytes of a further answer at its end.
    return wordAt(answerData, kTransactionAt) == wordAt(framedRequest, kTransactionAt) &&
           wordAt(answerData, kProtocolAt) == kProtocol && wordAt(answerData, kLengthAt) == answerData.size() - kBytes;
}

TransportResult FieldbusProtocolModbusTcp::exchangeBags(const GenericParameters& request, GenericParameters& answer)
{
    GenericParameters binary(request);
    const auto& text = request.getData();
    const auto length = static_cast<std::ptrdiff_t>(HexBytes::textLength(text));
    // Only the text up to the length found is converted. The bytes go into the copy, since the
    // caller's request is const; the answer is passed on as the exchange fills it, without a
    // conversion back to text.
    binary.setData(asciiToBin(std::string(text.begin(), text.begin() + length)));
    return exchangeWithTransport(binary, answer);
}

} // namespace Nexolink

/*
 * Carries the requests of the Modbus base class over TCP. createHeader puts a header of hex digits
 * before the base frame, exchangeBags turns the whole text into bytes for the transport, and
 * removeHeader turns the answer back into text without its header. When transact judges an answer,
 * headerAnswers compares the headers and requestText supplies the rest of the request for the text
 * match.
 */
#include "protocols/FieldbusProtocolModbusTcp.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/ModbusTcpHeader.h"
#include "rtulink/ModbusCodes.h"

#include <cstring>

namespace Nexolink {

using corvane::WString;

namespace {

using namespace ModbusTcpHeader;

// The header as request text.
constexpr std::size_t kHeaderChars = 2 * kBytes;

}  // namespace

FieldbusProtocolModbusTcp::FieldbusProtocolModbusTcp(int32_t networkScan)
    : FieldbusProtocolModbusBase(WString(""), {WString("")}, 1, 247, rtulink::modbus::kCommonAddress, networkScan)
{
}

FieldbusProtocolModbusTcp::~FieldbusProtocolModbusTcp() = default;

std::vector<char> FieldbusProtocolModbusTcp::createHeader(const std::string& frameTemplate, int32_t address,
                                                          uint32_t registerNumber, uint32_t count, uint16_t session,
                                                          uint16_t packet)
{
    CORVANE_TRACE(WString("createHeader(") + WString(frameTemplate) + ")");
    const auto frame =
        FieldbusProtocolModbusBase::createHeader(frameTemplate, address, registerNumber, count, session, packet);
    // The frame's characters with its terminating zero, halved: the bytes of
    // device address and request.
    const auto length = static_cast<uint32_t>(frame.size() / 2);
    // Transaction and protocol number are 0 and the upper length byte stays 00: a request of 6
    // bytes gives 000000000006.
    std::string header = "0000000000" + hexDigits(length & 0xFF, 2);
    std::vector<char> result(header.begin(), header.end());
    result.insert(result.end(), frame.begin(), frame.end());
    CORVANE_TRACE(WString(std::string(result.data())));
    return result;
}

// A bare header gives empty text, which transact then reports as malformed.
std::string FieldbusProtocolModbusTcp::removeHeader(const std::vector<uint8_t>& answerData)
{
    if (answerData.size() <= kBytes)
        return {};
    return binToAscii(answerData.data() + kBytes, answerData.data() + answerData.size());
}

std::string FieldbusProtocolModbusTcp::requestText(const std::string& frame) const
{
    return frame.size() > kHeaderChars ? frame.substr(kHeaderChars) : std::string();
}

// The length field must equal the received bytes exactly: with 7 bytes behind the header it must
// read 7, so a cut answer or two joined ones are rejected.
bool FieldbusProtocolModbusTcp::headerAnswers(const std::string& frame, const std::vector<uint8_t>& answerData) const
{
    if (frame.size() < kHeaderChars || answerData.size() <= kBytes)
        return false;
    const auto word = [&](std::size_t at) { return static_cast<uint32_t>(answerData[at] << 8 | answerData[at + 1]); };
    const uint32_t transaction = corvane::hexToUnsigned(WString(frame.substr(0, 4)));
    return word(kTransactionAt) == transaction && word(kProtocolAt) == 0 &&
           word(kLengthAt) == answerData.size() - kBytes;
}

TransportResult FieldbusProtocolModbusTcp::exchangeBags(const GenericParameters& request, GenericParameters& answer)
{
    // The copy keeps the other parameters of the request. Its data stops before the terminating
    // zero, which is no hex digit.
    GenericParameters binary(request);
    const auto& text = request.getData();
    const std::string digits(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                               strnlen(reinterpret_cast<const char*>(text.data()), text.size())));
    binary.setData(asciiToBin(digits));
    return exchangeWithTransport(binary, answer);
}

// The caller gets the answer in binary with its header; the text form serves only the checks.
int32_t FieldbusProtocolModbusTcp::sendProtocol(const GenericParameters& request, GenericParameters& answer)
{
    CORVANE_TRACE("sendProtocol()");
    return FieldbusProtocolModbusBase::sendProtocol(request, answer);
}

}  // namespace Nexolink

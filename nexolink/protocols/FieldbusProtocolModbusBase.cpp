/*
 * Talks Modbus to a drive in hex text: createHeader fills a frame template, transact sends it and
 * judges the answer, and the calling method then cuts out its fields. Object access ends in a pair
 * of result and code, where success needs result 1 and code 0. Inner helpers return their outcome
 * and the outer methods publish it as the last error, so a nested diagnostic read cannot overwrite
 * it. Derived classes change the framing through the small hooks that transact calls.
 */
#include "protocols/FieldbusProtocolModbusBase.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "protocols/ModbusAnswerMatch.h"
#include "protocols/ModbusFrameTemplates.h"
#include "protocols/ModbusTextLayout.h"
#include "rtulink/ModbusCodes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Nexolink {

using corvane::WString;
using namespace ProtocolError;

namespace {

using namespace ModbusLayout;
namespace codes = rtulink::modbus;

// The last text field that readIdentification cuts out ends at byte 46 + 10 = 56, so a shorter
// answer would be read past its end.
constexpr std::size_t kIdentificationBytes = 56;
// Object 22.10, register 22 * 256 + 10 * 2 = 0x1614, takes the selection of indirect objects. Its
// index must not exceed kLastDirectIndex: the selection is written by writeObjectValue, which
// calls pokeAccess again and would otherwise never end.
constexpr int32_t kIndirectIndex = 22;
constexpr int32_t kIndirectSelect = 10;
constexpr uint32_t kStatusAccepted = 0xFE;

// Callers check the length first: substr throws when the start lies beyond the text and silently
// shortens a field that runs over its end.
uint32_t hexAt(const std::string& text, std::size_t at, std::size_t count)
{
    return corvane::hexToUnsigned(WString(text.substr(at, count)));
}

// Empty text passes too, so callers that need content must test the length as well.
bool isHexText(const std::string& text)
{
    return text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

WString frameText(const std::vector<char>& frame)
{
    return WString(std::string(frame.data(), strnlen(frame.data(), frame.size())));
}

}  // namespace

FieldbusProtocolModbusBase::FieldbusProtocolModbusBase(const WString& defaultBaudrate,
                                                       std::vector<WString> baudrates, int32_t minAddress,
                                                       int32_t maxAddress, int32_t defaultAddress,
                                                       int32_t networkScan)
    : FieldbusProtocol(defaultBaudrate, std::move(baudrates), 1, 10, minAddress, maxAddress, defaultAddress,
                       networkScan)
{
}

FieldbusProtocolModbusBase::~FieldbusProtocolModbusBase()
{
    closeInterface();
}

std::string FieldbusProtocolModbusBase::hexDigits(uint32_t value, int width)
{
    std::string text = corvane::toHexString(value, width, '0').toUpper().toNarrow();
    if (text.rfind("0X", 0) == 0)
        text.erase(0, 2);
    return text;
}

bool FieldbusProtocolModbusBase::objectRegister(int32_t index, int32_t subindex, uint32_t& registerNumber)
{
    // A wider index would run into the count field, a wider subindex into
    // the next index: either way another object's register.
    if (index < 0 || index > 0xFF || subindex < 0 || subindex > 0x7F)
        return false;
    // An object takes two 16-bit registers: 22.10 lies at 5632 + 20 = 5652. The largest, 255.127,
    // gives 0xFFFE, so its second register still fits the 16-bit field.
    registerNumber = static_cast<uint32_t>(index) * 256 + static_cast<uint32_t>(subindex) * 2;
    return true;
}

// Builds address digits, filled template and a closing zero. A placeholder the template lacks is
// skipped, so callers pass 0 for values their request does not carry. The first match is filled;
// data digits appended to a template may contain BB themselves and must therefore follow its
// placeholders.
std::vector<char> FieldbusProtocolModbusBase::createHeader(const std::string& frameTemplate, int32_t address,
                                                           uint32_t registerNumber, uint32_t count, uint16_t session,
                                                           uint16_t packet)
{
    std::string text = hexDigits(static_cast<uint32_t>(address) & 0xFF, 2) + frameTemplate;
    // Placeholders are found in the unfilled text, so digits already filled
    // in ("BB" in register 0xBB00) are never taken for one.
    const std::string pristine = text;
    const auto fill = [&](const char* placeholder, uint32_t value) {
        const std::size_t width = std::strlen(placeholder);
        // The search starts behind the address digits, since device 187 is written BB too.
        const auto at = pristine.find(placeholder, 2);
        if (at == std::string::npos)
            return;
        // Cutting the value to the placeholder's width keeps the text length, and with it the
        // positions found in pristine. Eight digits need their own case because shifting a 32-bit
        // value by 32 is undefined.
        const uint32_t mask = width >= 8 ? 0xFFFFFFFFu : (1u << (4 * width)) - 1;
        text.replace(at, width, hexDigits(value & mask, static_cast<int>(width)));
    };
    fill("AAAA", registerNumber);
    fill("LLLL", count);
    fill("BB", count * 2);
    fill("SSSS", session);
    fill("PPPP", packet);
    std::vector<char> frame(text.begin(), text.end());
    frame.push_back('\0');
    return frame;
}

// The answer bytes are taken as hex text already; an override converts them where the transport
// delivers binary.
std::string FieldbusProtocolModbusBase::removeHeader(const std::vector<uint8_t>& answerData)
{
    return std::string(answerData.begin(), answerData.end());
}

// Yields just the exception bit of the function code: in Modbus a refused function 03 comes back
// as 83. Text too short for a function code counts as an exception.
int32_t FieldbusProtocolModbusBase::getErrorValue(const std::string& answer) const
{
    CORVANE_TRACE("getErrorValue()");
    if (answer.size() < kFunctionAt + 2)
        return codes::kExceptionFlag;
    return static_cast<int32_t>(hexAt(answer, kFunctionAt, 2) & codes::kExceptionFlag);
}

int32_t FieldbusProtocolModbusBase::checkUploadStatus(const std::string& answer) const
{
    if (answer.size() < kUploadStatusAt + 2)
        return 1;
    return hexAt(answer, kUploadStatusAt, 2) == kStatusAccepted ? 0 : 1;
}

// A truncated answer counts as the last packet, so a loop waiting for the end flag stops.
int32_t FieldbusProtocolModbusBase::isLastPacket(const std::string& answer) const
{
    if (answer.size() < kUploadEndFlagAt + 4)
        return 1;
    return hexAt(answer, kUploadEndFlagAt, 4) != 0 ? 1 : 0;
}

TransportResult FieldbusProtocolModbusBase::exchangeBags(const GenericParameters& request, GenericParameters& answer)
{
    return exchangeWithTransport(request, answer);
}

// Sends one frame and sorts the outcome without publishing it: transport failure, malformed or
// foreign answer, refusal, or an answer to this request. Even after ok() callers must check the
// length they need, since the length test here covers just the function code.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::transact(const std::vector<char>& frame)
{
    Exchange exchange;
    exchange.frame = std::string(frame.data(), strnlen(frame.data(), frame.size()));
    GenericParameters request;
    GenericParameters answer;
    request.setData(std::vector<uint8_t>(frame.begin(), frame.end()));
    const auto result = exchangeBags(request, answer);
    if (result.status != 1) {
        exchange.code = result.code;
        exchange.transportText = result.text;
        return exchange;
    }
    // The RTU transport hands over its whole buffer: the text ends at the first zero.
    std::string text = removeHeader(answer.getData());
    text.resize(strnlen(text.c_str(), text.size()));
    exchange.answer = text;
    // Nothing of an answer is read before it is known to be this request's.
    const auto match = isHexText(text) && text.size() >= kFunctionAt + 2 &&
                               headerAnswers(exchange.frame, answer.getData())
                           ? ModbusAnswer::match(requestText(exchange.frame), text)
                           : ModbusAnswer::Match::Foreign;
    if (match == ModbusAnswer::Match::Foreign) {
        CORVANE_TRACE(WString("Foreign or malformed answer: ") + answerTrace(exchange.frame, text));
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
        return exchange;
    }
    if (match == ModbusAnswer::Match::Exception) {
        CORVANE_TRACE("Error");
        const auto exceptionCode = static_cast<int32_t>(hexAt(text, kExceptionCodeAt, 2));
        exchange.outcome = Outcome::Refused;
        // A refusal must not carry code 0, which would be published as no error.
        exchange.code = exceptionCode != 0 ? exceptionCode : kInvalidAnswer;
        return exchange;
    }
    exchange.outcome = Outcome::Answered;
    return exchange;
}

std::string FieldbusProtocolModbusBase::requestText(const std::string& frame) const
{
    return frame;
}

// Without a header there is nothing to compare, and the match of the texts decides alone.
bool FieldbusProtocolModbusBase::headerAnswers(const std::string& /*frame*/,
                                               const std::vector<uint8_t>& /*answerData*/) const
{
    return true;
}

// Sends a frame the caller has built. Unlike transact it does not compare the answer with the
// request; it rejects text that is not hex or has the exception bit. The checks use a copy, so the
// answer bag stays as delivered.
int32_t FieldbusProtocolModbusBase::sendProtocol(const GenericParameters& request, GenericParameters& answer)
{
    CORVANE_TRACE("sendProtocol()");
    const auto result = exchangeBags(request, answer);
    setLastErrorCode(result.code);
    if (result.status != 1)
        return 0;
    std::string text = removeHeader(answer.getData());
    text.resize(strnlen(text.c_str(), text.size()));
    if (!isHexText(text) || getErrorValue(text) != 0) {
        CORVANE_TRACE("Error");
        return 0;
    }
    return 1;
}

void FieldbusProtocolModbusBase::publish(const Access& access)
{
    setLastError(access.code, errorText(WString(kErrorFamily), access.code));
}

void FieldbusProtocolModbusBase::publishExchange(const Exchange& exchange)
{
    publish({exchange.ok() ? 1 : 0, exchange.ok() ? 0 : exchange.code});
}

WString FieldbusProtocolModbusBase::answerTrace(const std::string& frame, const std::string& answer)
{
    return WString(frame) + " " + WString(answer);
}

// Does not publish, so failedAccess can ask for the reason of a refusal without touching the last
// error. value is 0 unless the answer is long enough.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::diagnosticsExchange(int32_t address, int32_t& value)
{
    value = 0;
    auto exchange = transact(createHeader(ModbusTemplate::kDiagnostics, address, codes::kReturnDiagnosticRegister, 0, 0, 0));
    if (exchange.ok()) {
        if (exchange.answer.size() < kDiagnosticChars) {
            exchange.outcome = Outcome::Malformed;
            exchange.code = kInvalidAnswer;
            return exchange;
        }
        value = corvane::hexToLong(WString(exchange.answer.substr(kDiagnosticValueAt, 4)));
        CORVANE_TRACE(WString("readDiagnostics(") + corvane::toString(address) + ") = 0x" +
                      corvane::toHexString(static_cast<uint32_t>(value)) + ")");
    }
    return exchange;
}

int32_t FieldbusProtocolModbusBase::readDiagnostics(int32_t address, int32_t& value)
{
    const auto exchange = diagnosticsExchange(address, value);
    publishExchange(exchange);
    return exchange.ok() ? 1 : 0;
}

// Result 1 with a nonzero code means that the drive refused and its diagnostics were read; result
// 0 means that no such reason was obtained. Other failures skip the second exchange. It calls
// diagnosticsExchange directly, so a refused diagnostic read does not start another one.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::failedAccess(int32_t address, const Exchange& exchange)
{
    if (exchange.outcome != Outcome::Refused)
        return {0, exchange.code};
    // The drive refused: its diagnostic register says why. A register of 0
    // still must not read as success, so the exception code stands in.
    int32_t diagnostic = 0;
    const auto diagnostics = diagnosticsExchange(address, diagnostic);
    if (diagnostics.ok())
        return {1, diagnostic != 0 ? diagnostic : exchange.code};
    // If the transport fails in between, that newer failure is reported; a refused or malformed
    // diagnostic answer leaves the first exception code.
    if (diagnostics.outcome == Outcome::TransportFailed)
        return {0, diagnostics.code};
    return {0, exchange.code};
}

// Prepares access to an object: indexes up to kLastDirectIndex succeed without an exchange, higher
// ones are first selected by a write to object 22.10. Callers must test both result and code,
// since result 1 also covers a refusal.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::pokeAccess(int32_t address, int32_t index,
                                                                          int32_t subindex)
{
    if (index <= kLastDirectIndex)
        return {1, 0};
    // Subindex in the upper half, index in the lower: index 200 with subindex 3 gives 0x000300C8.
    const int32_t selection = static_cast<int32_t>(static_cast<uint32_t>(subindex) << 16 | static_cast<uint32_t>(index));
    const auto access = writeObjectValue(address, kIndirectIndex, kIndirectSelect, selection);
    if (access.result != 1 || access.code != 0) {
        CORVANE_TRACE_LINE(corvane::TraceFatal, WString("Poke ") + corvane::toString(index) + "." +
                                                    corvane::toString(subindex) + " failed");
    }
    return access;
}

int32_t FieldbusProtocolModbusBase::poke(int32_t address, int32_t index, int32_t subindex)
{
    const auto access = pokeAccess(address, index, subindex);
    // A successful selection leaves the last error as it was.
    if (access.code != 0)
        publish(access);
    return access.result == 1 && access.code == 0 ? 1 : 0;
}

// length counts hex characters, four per register, so 8 asks for 2 registers. Use multiples of 4:
// 6 would ask for one register and then miss two characters in its answer. text changes only on
// success.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::readBlock(int32_t address, uint32_t registerNumber,
                                                                           std::string& text, int32_t length)
{
    const auto count = static_cast<uint32_t>(length) / 4;
    auto exchange = transact(createHeader(ModbusTemplate::kReadRegisters, address, registerNumber, count, 0, 0));
    if (exchange.ok()) {
        if (exchange.answer.size() < kReadDataAt + static_cast<std::size_t>(length)) {
            exchange.outcome = Outcome::Malformed;
            exchange.code = kInvalidAnswer;
            return exchange;
        }
        text = exchange.answer.substr(kReadDataAt, static_cast<std::size_t>(length));
    }
    return exchange;
}

// Reads a 32-bit object without publishing. The range is checked before the selection, so an
// invalid index sends nothing to the drive. On failure value keeps its old content.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::readObjectValue(int32_t address, int32_t index,
                                                                               int32_t subindex, int32_t& value)
{
    uint32_t registerNumber = 0;
    if (!objectRegister(index, subindex, registerNumber))
        return {0, kRequestOutOfRange};
    if (const auto selected = pokeAccess(address, index, subindex); selected.result != 1 || selected.code != 0) {
        CORVANE_TRACE("Error");
        return selected;
    }
    std::string text;
    const auto exchange = readBlock(address, registerNumber, text, 8);
    if (exchange.ok()) {
        // The high word comes first: registers 0001 and 0002 give 0x00010002, that is 65538.
        value = static_cast<int32_t>(hexAt(text, 0, 4) << 16 | hexAt(text, 4, 4));
        return {1, 0};
    }
    CORVANE_TRACE("readParameter() = ?");
    return failedAccess(address, exchange);
}

// Returns 1 also when the drive refused and its diagnostics were read; the last error then holds a
// nonzero code. Callers must check it before they use value, which is unchanged in that case.
int32_t FieldbusProtocolModbusBase::readParameter(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                                  int32_t& value)
{
    const auto access = readObjectValue(address, index, subindex, value);
    publish(access);
    return access.result;
}

// Stricter than readParameter: it needs code 0 as well, so value is valid whenever this returns
// true.
bool FieldbusProtocolModbusBase::readObject(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                            int32_t& value)
{
    const auto access = readObjectValue(address, index, subindex, value);
    publish(access);
    return access.result == 1 && access.code == 0;
}

// Writes a 32-bit object as two registers without publishing; -1 goes out as FFFFFFFF. pokeAccess
// calls back into this method for its selection write.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::writeObjectValue(int32_t address, int32_t index,
                                                                                int32_t subindex, int32_t value)
{
    uint32_t registerNumber = 0;
    if (!objectRegister(index, subindex, registerNumber))
        return {0, kRequestOutOfRange};
    if (const auto selected = pokeAccess(address, index, subindex); selected.result != 1 || selected.code != 0)
        return selected;
    const auto frame = createHeader(std::string(ModbusTemplate::kWriteRegisters) + hexDigits(static_cast<uint32_t>(value), 8),
                                    address, registerNumber, 2, 0, 0);
    const auto exchange = transact(frame);
    if (exchange.ok()) {
        CORVANE_TRACE(WString("writeParameter(") + frameText(frame) + ") = " + WString(exchange.answer));
        return {1, 0};
    }
    CORVANE_TRACE(WString("writeParameter(") + frameText(frame) + ") = ?");
    return failedAccess(address, exchange);
}

// As with readParameter, 1 can also mean a refusal whose reason is in the last error. size is only
// traced.
int32_t FieldbusProtocolModbusBase::writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                                   int32_t value)
{
    CORVANE_TRACE(WString("writeParameter(") + corvane::toString(address) + " , " + corvane::toString(size) + " , " +
                  corvane::toString(index) + " , " + corvane::toString(subindex) + ")");
    const auto access = writeObjectValue(address, index, subindex, value);
    publish(access);
    return access.result;
}

// Copies hex characters, not bytes: a 32-bit 123 arrives as 0000007B. The buffer must hold length
// & 0xFFFF characters, and no terminating zero is added. Unlike readObjectValue it makes no
// selection, so an object above kLastDirectIndex needs a poke first.
int32_t FieldbusProtocolModbusBase::readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer,
                                             int32_t length)
{
    CORVANE_TRACE(WString("readData(") + corvane::toString(address) + " , " + corvane::toString(index) + " , " +
                  corvane::toString(subindex) + ")");
    const int32_t characters = length & 0xFFFF;
    uint32_t registerNumber = 0;
    if (!buffer || !objectRegister(index, subindex, registerNumber)) {
        publish({0, kRequestOutOfRange});
        return 0;
    }
    std::string text;
    const auto exchange = readBlock(address, registerNumber, text, characters);
    publishExchange(exchange);
    if (!exchange.ok()) {
        CORVANE_TRACE("Error");
        return 0;
    }
    std::memcpy(buffer, text.data(), text.size());
    return 1;
}

// Writes raw bytes from the object's first register on, also without a selection. Length 0 is
// valid and writes zeros to one object. As with writeParameter, 1 can mean a refusal with a known
// reason.
int32_t FieldbusProtocolModbusBase::sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data,
                                             int32_t length)
{
    CORVANE_TRACE(WString("sendData(") + corvane::toString(address) + " , " + corvane::toString(index) + " , " +
                  corvane::toString(subindex) + ")");
    uint32_t registerNumber = 0;
    // More than one request carries would overflow the byte-count field.
    if (length < 0 || length > kMaxDataLength || (length > 0 && !data) ||
        !objectRegister(index, subindex, registerNumber)) {
        publish({0, kRequestOutOfRange});
        return 0;
    }
    // Two digits per byte: three bytes make 6 digits, padded to 8 and sent as 2 registers; five
    // make 10, padded to 12 and sent as 3.
    std::string digits = length > 0 ? binToAscii(data, data + length) : std::string();
    // Whole registers, and at least one object (two registers).
    if ((digits.size() / 2) % 2 != 0)
        digits += "00";
    while (digits.size() < 8)
        digits += "00";
    const auto count = static_cast<uint32_t>(digits.size() / 4);
    const auto frame = createHeader(std::string(ModbusTemplate::kWriteRegisters) + digits, address, registerNumber,
                                    count, 0, 0);
    const auto exchange = transact(frame);
    Access access;
    if (exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceInfo, WString("sendData(") + corvane::toString(address) + " , " +
                                                   frameText(frame) + " , " + WString(exchange.answer) + ")");
        access = {1, 0};
    } else {
        CORVANE_TRACE(WString("sendData(") + frameText(frame) + ") failed");
        // A transport failure is reported as such, never replaced by the
        // diagnostics of a drive that did not get the request.
        access = failedAccess(address, exchange);
    }
    publish(access);
    return access.result;
}

// The upload has begun only if the drive answers with the accepted status. Another status returns
// 0 although the exchange itself is published as successful, so callers must go by the return
// value.
int32_t FieldbusProtocolModbusBase::initUpload(int32_t address)
{
    auto exchange = transact(createHeader(ModbusTemplate::kUploadBegin, address, 0, 0, 0, 0));
    if (exchange.ok() && exchange.answer.size() < kUploadStatusAt + 2) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    const bool begun = exchange.ok() && checkUploadStatus(exchange.answer) == 0;
    if (!begun) {
        CORVANE_TRACE_LINE(corvane::TraceInfo, WString("InitUpload failed: '") + exchange.transportText + "'");
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("#") + corvane::toString(address) + ": initUpload \t" +
                                               answerTrace(exchange.frame, exchange.answer));
    publishExchange(exchange);
    return begun ? 1 : 0;
}

// Appends the packet's hex characters to data and returns 0, or returns kUploadRefused for a
// status other than accepted and kUploadFailed for the rest; data and finished change only with 0.
// Session and packet are cut to 16 bits, so packet 65536 would go out as 0.
int32_t FieldbusProtocolModbusBase::getUpload(int32_t address, int32_t session, int32_t packet, WString& data,
                                              int32_t& finished)
{
    auto exchange = transact(createHeader(ModbusTemplate::kUploadBlock, address, 0, 0, static_cast<uint16_t>(session),
                                          static_cast<uint16_t>(packet)));
    const auto traceBlock = [&] {
        CORVANE_TRACE_LINE(corvane::TraceInfo, WString("#") + corvane::toString(address) + ": getUpload \t" +
                                                   answerTrace(exchange.frame, exchange.answer));
    };
    // No end request is sent in these two cases; ending the session is left to the caller.
    if (exchange.outcome == Outcome::TransportFailed || exchange.outcome == Outcome::Refused) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("GetUpload failed: '") + exchange.transportText + "'");
        publishExchange(exchange);
        traceBlock();
        return kUploadFailed;
    }
    CORVANE_TRACE(WString(exchange.answer));
    const std::string& answer = exchange.answer;
    bool wellFormed = exchange.ok() && answer.size() >= kUploadStatusAt + 2;
    if (wellFormed && checkUploadStatus(answer) != 0) {
        traceBlock();
        finishUpload(address, session);
        return kUploadRefused;
    }
    std::size_t dataChars = 0;
    if (wellFormed) {
        wellFormed = answer.size() >= kUploadDataAt;
        if (wellFormed) {
            // The length field counts bytes and the text has two characters for each: 0010 means
            // 16 bytes or 32 characters.
            dataChars = 2 * static_cast<std::size_t>(hexAt(answer, kUploadLengthAt, 4) & 0xFFFF);
            // A block count larger than the answer is a broken answer, not data.
            wellFormed = answer.size() >= kUploadDataAt + dataChars;
        }
    }
    traceBlock();
    if (!wellFormed) {
        // The drive's upload is ended; the block is reported as failed.
        finishUpload(address, session);
        // Must follow finishUpload, which publishes its own result and would hide this code.
        publish({0, kInvalidAnswer});
        return kUploadFailed;
    }
    data += WString(answer.substr(kUploadDataAt, dataChars));
    finished = isLastPacket(answer);
    publishExchange(exchange);
    // After the last packet the session is ended here, so the last error then reflects the end
    // request; the packet still counts as received.
    if (finished == 1)
        finishUpload(address, session);
    return 0;
}

int32_t FieldbusProtocolModbusBase::finishUpload(int32_t address, int32_t session)
{
    const auto exchange =
        transact(createHeader(ModbusTemplate::kUploadEnd, address, 0, 0, static_cast<uint16_t>(session), 0));
    if (!exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("finishUpload failed: '") + exchange.transportText + "'");
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("#") + corvane::toString(address) + ": finish Upload \t" +
                                               answerTrace(exchange.frame, exchange.answer));
    publishExchange(exchange);
    return exchange.ok() ? 1 : 0;
}

// Cuts three fixed fields from one answer, then hands the output parameters to the base class,
// whose result is returned. If the exchange fails, the parameters stay untouched.
int32_t FieldbusProtocolModbusBase::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                       WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    auto exchange = transact(createHeader(ModbusTemplate::kIdentification, address, 0, 0, 0, 0));
    if (exchange.ok() && exchange.answer.size() < 2 * kIdentificationBytes) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    if (!exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceError,
                           WString("#") + corvane::toString(address) + " error " + exchange.transportText);
        publishExchange(exchange);
        return 0;
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("#") + corvane::toString(address) + ": identification " +
                                               ModbusTemplate::kIdentification + " " + WString(exchange.answer));
    const auto bytes = asciiToBin(exchange.answer);
    // Each byte becomes one character, and the fields keep their full width with any padding.
    const auto textAt = [&](std::size_t from, std::size_t count) {
        std::u16string units;
        for (std::size_t i = from; i < from + count; ++i)
            units += static_cast<char16_t>(bytes[i]);
        return WString(std::move(units));
    };
    vendorName = textAt(10, 16);
    productCode = textAt(28, 16);
    version = textAt(46, 10);
    CORVANE_TRACE(vendorName + " , " + productCode + " , " + version);
    return FieldbusProtocol::readIdentification(address, vendorName, productCode, version, motorType, serialNumber);
}

// Manages the interface itself: it opens it, sends the ping and closes it, so an interface the
// caller had open is closed afterwards. The baud rate is not restored. Without a transport, or if
// opening fails, it returns 0 before the publishing step.
int32_t FieldbusProtocolModbusBase::ping(int32_t address, int32_t baudrate)
{
    CORVANE_TRACE(WString("ping(") + corvane::toString(address) + "," + corvane::toString(baudrate) + ")");
    const auto transport = getHardwareInterface();
    if (!transport)
        return 0;
    const auto frame = createHeader(ModbusTemplate::kPing, address, 0, 0, 0, 0);
    // Set before opening, so that the path is opened with this rate.
    transport->setBaudrate(baudrate);
    // A path that does not open is not tried.
    if (openInterface(address) != 1)
        return 0;
    const auto exchange = transact(frame);
    if (exchange.ok())
        CORVANE_TRACE(WString(exchange.answer));
    closeInterface();
    // Published after closing, so the outcome of the ping is written last.
    publishExchange(exchange);
    return exchange.ok() ? 1 : 0;
}

}  // namespace Nexolink

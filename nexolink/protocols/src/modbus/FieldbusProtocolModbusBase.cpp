/*
 * Turns object reads and writes, block transfers, uploads, identification and pings into Modbus
 * requests and judges the answers. Apart from sendProtocol, which passes ready bags on, the
 * operations go through transact: it sends one request under the exchange lock and sorts the
 * result into transport failure, malformed, refused or answered. Object access first selects a
 * high index through pokeAccess, and a refused access leads to a diagnostics read that supplies
 * the error code. Helpers such as readObjectValue and failedAccess only return an Access; their
 * callers publish it as the last error, so a nested exchange does not overwrite it midway.
 */
#include "protocols/modbus/FieldbusProtocolModbusBase.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "HexBytes.h"
#include "modbus/ModbusAnswerLayout.h"
#include "modbus/ModbusAnswerMatch.h"
#include "modbus/ModbusRequests.h"
#include "rtulink/ModbusCodes.h"

#include <algorithm>
#include <cstring>

namespace Nexolink {

using corvane::WString;
using namespace ProtocolError;

namespace {

using namespace ModbusLayout;
namespace codes = rtulink::modbus;

// Equals the end of the last text, 46 + 10, so this one size check covers all three texts. Keep it
// in step with the positions below.
constexpr std::size_t kIdentificationBytes = 56;
// Writing object 22.10 selects an indirect object. By objectRegister it sits at 22 * 256 + 10 * 2
// = register 5652.
constexpr int32_t kIndirectIndex = 22;
constexpr int32_t kIndirectSelect = 10;
constexpr uint32_t kStatusAccepted = codes::kUploadAccepted;
// Identification answer: where its three texts stand and how long they are.
constexpr std::size_t kVendorAt = 10;
constexpr std::size_t kVendorChars = 16;
constexpr std::size_t kProductAt = 28;
constexpr std::size_t kProductChars = 16;
constexpr std::size_t kVersionAt = 46;
constexpr std::size_t kVersionChars = 10;

// Reads a big-endian word: 0x12, 0x34 gives 0x1234. There is no bounds check, so the caller must
// have made sure that at + 1 lies inside the answer.
uint32_t wordAt(std::span<const uint8_t> bytes, std::size_t at)
{
    return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Keeps the low eight bits only, so an address of 257 would reach unit 1. Range checking is not
// done here.
uint8_t unitOf(int32_t address)
{
    return static_cast<uint8_t>(address & 0xFF);
}

WString hexText(std::span<const uint8_t> bytes)
{
    return WString(HexBytes::text(bytes));
}

} // namespace

FieldbusProtocolModbusBase::FieldbusProtocolModbusBase(const WString& defaultBaudrate, std::vector<WString> baudrates,
                                                       int32_t minAddress, int32_t maxAddress, int32_t defaultAddress,
                                                       int32_t networkScan)
    : FieldbusProtocol(defaultBaudrate, std::move(baudrates), 1, 10, minAddress, maxAddress, defaultAddress,
                       networkScan)
{}

// Any derived part is already destroyed when this runs, so virtual calls made during the close
// resolve no deeper than this class.
FieldbusProtocolModbusBase::~FieldbusProtocolModbusBase()
{
    closeInterface();
}

// Gives each index 256 registers and each subindex two, enough for a 32-bit value. Index 3,
// subindex 5 becomes 3 * 256 + 10 = 778. The largest accepted pair, 255 and 127, gives 65534, so
// both registers still fit a 16-bit register number. registerNumber is left untouched on refusal.
bool FieldbusProtocolModbusBase::objectRegister(int32_t index, int32_t subindex, uint32_t& registerNumber)
{
    // A wider index would run into the count field, a wider subindex into
    // the next index: either way another object's register (corrupted data).
    if (index < 0 || index > 0xFF || subindex < 0 || subindex > 0x7F) return false;
    registerNumber = static_cast<uint32_t>(index) * 256 + static_cast<uint32_t>(subindex) * 2;
    return true;
}

// Returns the exception flag bit of the function byte, 0 meaning no error. An answer too short to
// hold that byte counts as an error, so callers need no size check of their own.
int32_t FieldbusProtocolModbusBase::getErrorValue(std::span<const uint8_t> answer)
{
    if (answer.size() <= kFunctionAt) return codes::kExceptionFlag;
    return answer[kFunctionAt] & codes::kExceptionFlag;
}

// Returns 0 for accepted and 1 for anything else, a too short answer included. The sense is that
// of an error code, not of a boolean.
int32_t FieldbusProtocolModbusBase::checkUploadStatus(std::span<const uint8_t> answer)
{
    if (answer.size() <= kUploadStatusAt) return 1;
    return answer[kUploadStatusAt] == kStatusAccepted ? 0 : 1;
}

// An answer too short to hold the flag counts as the last one, so a loop waiting for the end
// cannot run on because of it.
int32_t FieldbusProtocolModbusBase::isLastPacket(std::span<const uint8_t> answer)
{
    if (answer.size() < kUploadEndFlagAt + 2) return 1;
    return wordAt(answer, kUploadEndFlagAt) != 0 ? 1 : 0;
}

TransportResult FieldbusProtocolModbusBase::exchangeBags(const GenericParameters& request, GenericParameters& answer)
{
    return exchangeWithTransport(request, answer);
}

// Runs one request and returns its verdict without publishing an error. Outcomes are settled in
// order: no usable transport result, then an answer that is not this request's, then a drive
// exception, then a plain answer. Answered means only that the frame matches; callers still check
// that it is long enough for the fields they read.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::transact(const ModbusFrame& request)
{
    Exchange exchange;
    exchange.request = request;
    // The request and answer bags are members shared by all exchanges, so they are filled, used
    // and copied out inside the lock. After it, only the local exchange is touched.
    const bool framed = underExchangeLock([&](HardwareInterface* transport) {
        if (!transport) return false;
        frameRequest(request, requestBag_.getData());
        // Cleared so that bytes of an earlier exchange cannot be taken for this one's answer.
        answerBag_.getData().clear();
        const auto result = transport->exchange(requestBag_, answerBag_);
        if (result.status != 1) {
            exchange.code = result.code;
            exchange.transportText = result.text;
            return false;
        }
        exchange.outcome = Outcome::Answered; // by the transport; judged below
        // Nothing of an answer is read before it is known to be this
        // request's (a plainly wrong result otherwise); one longer than any
        // frame is none.
        auto& answer = answerBag_.getData();
        // The order matters: headerAnswers sees the data as received, because takeAnswerBytes then
        // rewrites it in place. The copy into exchange.answer comes last and fails when the bytes
        // do not fit a frame.
        const bool taken = headerAnswers(requestBag_.getData(), answer) && takeAnswerBytes(answer) &&
                           exchange.answer.assign(answer.data(), answer.size());
        // Plainly wrong result otherwise: the request's own answer may still
        // come behind one refused here (a read's answer does not name its
        // registers), and the next request would take it. Told before
        // another exchange can start.
        if (!taken || ModbusAnswer::match(exchange.request, exchange.answer) == ModbusAnswer::Match::Foreign)
            transport->answerRefused();
        return taken;
    });
    // The lambda sets Answered only after the transport reported status 1, so a missing transport
    // or a failed exchange still carries the initial outcome here and leaves with the transport's
    // code and text.
    if (exchange.outcome == Outcome::TransportFailed) return exchange;
    // An answer that could not be unframed is treated as foreign without being matched, since
    // exchange.answer may then hold nothing usable.
    const auto match = framed ? ModbusAnswer::match(exchange.request, exchange.answer) : ModbusAnswer::Match::Foreign;
    if (match == ModbusAnswer::Match::Foreign) {
        CORVANE_TRACE(WString("Foreign or malformed answer: ") + answerTrace(exchange));
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
        return exchange;
    }
    if (match == ModbusAnswer::Match::Exception) {
        CORVANE_TRACE("Error");
        const int32_t exceptionCode = exchange.answer[kExceptionCodeAt];
        exchange.outcome = Outcome::Refused;
        // An exception code of 0 would be published as no error, so kInvalidAnswer takes its
        // place.
        exchange.code = exceptionCode != 0 ? exceptionCode : kInvalidAnswer;
        return exchange;
    }
    exchange.outcome = Outcome::Answered;
    return exchange;
}

// Writes two hexadecimal characters per byte and a closing zero: an 8-byte request needs 2 * 8 + 1
// = 17 bytes. The resize must come first, as the writer works straight into the vector's storage.
void FieldbusProtocolModbusBase::frameRequest(const ModbusFrame& request, std::vector<uint8_t>& framed) const
{
    framed.resize(2 * request.size() + 1);
    char* end = HexBytes::write(reinterpret_cast<char*>(framed.data()), request.begin(), request.end());
    *end = 0;
}

// Undoes frameRequest's text form inside the same vector, so the received text is gone afterwards.
// A false result makes transact report the answer as malformed.
bool FieldbusProtocolModbusBase::takeAnswerBytes(std::vector<uint8_t>& answerData) const
{
    return HexBytes::parseInPlace(answerData);
}

// The framing here adds nothing to the request that an answer could be compared with, so every
// answer passes and the judgement is left to ModbusAnswer::match.
bool FieldbusProtocolModbusBase::headerAnswers(const std::vector<uint8_t>& /*framedRequest*/,
                                               const std::vector<uint8_t>& /*answerData*/) const
{
    return true;
}

// Sends a bag the caller has already framed. The answer is checked only for readable bytes and a
// clear exception flag; it is not matched against the request as transact does. Returns 1 on
// success and 0 otherwise.
int32_t FieldbusProtocolModbusBase::sendProtocol(const GenericParameters& request, GenericParameters& answer)
{
    CORVANE_TRACE("sendProtocol()");
    const auto result = exchangeBags(request, answer);
    setLastErrorCode(result.code);
    if (result.status != 1) return 0;
    // The caller's answer bag stays as the transport handed it over.
    auto bytes = answer.getData();
    if (!takeAnswerBytes(bytes) || getErrorValue(bytes) != 0) {
        CORVANE_TRACE("Error");
        return 0;
    }
    return 1;
}

// A transport's own text wins; without one, the text is looked up by code in the error family.
// Code 0 is published too, which replaces the error of an earlier operation.
void FieldbusProtocolModbusBase::publish(const Access& access)
{
    // Made once: every operation publishes.
    static const WString family(kErrorFamily);
    setLastError(access.code, access.transportText.empty() ? errorText(family, access.code) : access.transportText);
}

// The result is 0 in both cases; what differs is whether the text travels along. With a code of 5
// the transport's text is kept, while a code of 300 goes without it and publish looks the text up.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::transportFailure(const Exchange& exchange)
{
    // The dictionary names the transports' own codes (time-out, send,
    // receive). A number in the drive's exception range can only be the
    // transport's (a system error of the serial library, say): it keeps the
    // transport's own text rather than a drive exception it is not.
    constexpr int32_t kLastExceptionCode = 0xFF;
    if (exchange.code > kLastExceptionCode) return {0, exchange.code};
    return {0, exchange.code, exchange.transportText};
}

void FieldbusProtocolModbusBase::publishExchange(const Exchange& exchange)
{
    if (exchange.outcome == Outcome::TransportFailed) return publish(transportFailure(exchange));
    publish({exchange.ok() ? 1 : 0, exchange.ok() ? 0 : exchange.code});
}

WString FieldbusProtocolModbusBase::answerTrace(const Exchange& exchange)
{
    return hexText(exchange.request) + " " + hexText(exchange.answer);
}

// Reads the diagnostic register without publishing, so failedAccess can call it in the middle of
// another operation. value is 0 unless the exchange succeeded, and an answer too short for the
// register turns the exchange into a malformed one.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::diagnosticsExchange(int32_t address, int32_t& value)
{
    value = 0;
    auto exchange = transact(ModbusRequest::diagnostics(unitOf(address), codes::kReturnDiagnosticRegister));
    if (exchange.ok()) {
        if (exchange.answer.size() < kDiagnosticBytes) {
            exchange.outcome = Outcome::Malformed;
            exchange.code = kInvalidAnswer;
            return exchange;
        }
        value = static_cast<int32_t>(wordAt(exchange.answer, kDiagnosticValueAt));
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

// Translates a failed exchange into a result and a code. Result 1 with a nonzero code means that
// the drive was reached and refused, and the code tells why; result 0 means that no such reason
// could be fetched. Callers must therefore test both fields before they treat an access as done.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::failedAccess(int32_t address, const Exchange& exchange)
{
    if (exchange.outcome == Outcome::TransportFailed) return transportFailure(exchange);
    if (exchange.outcome != Outcome::Refused) return {0, exchange.code};
    // The drive refused: its diagnostic register says why. A register of 0
    // still must not read as success (a failure reported as success), so
    // the exception code stands in.
    int32_t diagnostic = 0;
    const auto diagnostics = diagnosticsExchange(address, diagnostic);
    // With exception code 2 and a register of 0x0010 the code is 16; with a register of 0 it stays
    // 2.
    if (diagnostics.ok()) return {1, diagnostic != 0 ? diagnostic : exchange.code};
    if (diagnostics.outcome == Outcome::TransportFailed) return transportFailure(diagnostics);
    // The diagnostics were themselves refused or malformed, so the first exception code is the
    // best that is known.
    return {0, exchange.code};
}

// Tells the drive which object the next access means when its index lies above the direct range;
// lower indices need no exchange. The write goes through writeObjectValue, which calls back here,
// so kIndirectIndex must stay at or below kLastDirectIndex or the recursion would not end.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::pokeAccess(int32_t address, int32_t index,
                                                                          int32_t subindex)
{
    if (index <= kLastDirectIndex) return {1, 0};
    // Subindex in the high half, index in the low half: subindex 3 of index 200 gives 0x000300C8.
    // The shift is done unsigned so that it cannot overflow a signed value.
    const int32_t selection =
        static_cast<int32_t>(static_cast<uint32_t>(subindex) << 16 | static_cast<uint32_t>(index));
    const auto access = writeObjectValue(address, kIndirectIndex, kIndirectSelect, selection);
    if (access.result != 1 || access.code != 0) {
        CORVANE_TRACE_LINE(corvane::TraceFatal,
                           WString("Poke ") + corvane::toString(index) + "." + corvane::toString(subindex) + " failed");
    }
    return access;
}

// Publishes only a failure, so after success the last error keeps whatever an earlier operation
// left there.
int32_t FieldbusProtocolModbusBase::poke(int32_t address, int32_t index, int32_t subindex)
{
    const auto access = pokeAccess(address, index, subindex);
    if (access.code != 0) publish(access);
    return access.result == 1 && access.code == 0 ? 1 : 0;
}

// Takes a length in bytes and asks for half as many registers. When the result is ok, at least
// that many data bytes follow kReadDataAt, which lets callers read them unchecked. registerNumber
// must come from objectRegister, whose results fit 16 bits.
FieldbusProtocolModbusBase::Exchange FieldbusProtocolModbusBase::readBlock(int32_t address, uint32_t registerNumber,
                                                                           std::size_t bytes)
{
    const auto count = static_cast<uint16_t>(bytes / 2);
    auto exchange =
        transact(ModbusRequest::readRegisters(unitOf(address), static_cast<uint16_t>(registerNumber), count));
    if (exchange.ok() && exchange.answer.size() < kReadDataAt + bytes) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    return exchange;
}

// Selects the object, then reads its two registers. value is written only on success, so a
// caller's default survives a failure. Any doubt about the selection stops the read, which could
// otherwise return another object's value.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::readObjectValue(int32_t address, int32_t index,
                                                                               int32_t subindex, int32_t& value)
{
    uint32_t registerNumber = 0;
    if (!objectRegister(index, subindex, registerNumber)) return {0, kRequestOutOfRange};
    if (const auto selected = pokeAccess(address, index, subindex); selected.result != 1 || selected.code != 0) {
        CORVANE_TRACE("Error");
        return selected;
    }
    const auto exchange = readBlock(address, registerNumber, 4);
    if (exchange.ok()) {
        // High word first: the words 0x0001 and 0x86A0 give 0x000186A0, which is 100000.
        value =
            static_cast<int32_t>(wordAt(exchange.answer, kReadDataAt) << 16 | wordAt(exchange.answer, kReadDataAt + 2));
        return {1, 0};
    }
    CORVANE_TRACE("readParameter() = ?");
    return failedAccess(address, exchange);
}

// Returns 1 also when the drive refused and its diagnostics could be read; the published code is
// then nonzero. readObject is the strict form that demands a code of 0 as well.
int32_t FieldbusProtocolModbusBase::readParameter(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                                  int32_t& value)
{
    const auto access = readObjectValue(address, index, subindex, value);
    publish(access);
    return access.result;
}

bool FieldbusProtocolModbusBase::readObject(int32_t address, int32_t /*size*/, int32_t index, int32_t subindex,
                                            int32_t& value)
{
    const auto access = readObjectValue(address, index, subindex, value);
    publish(access);
    return access.result == 1 && access.code == 0;
}

// Mirrors readObjectValue: the range check comes before any exchange, then the selection, then the
// write. It is also the path by which pokeAccess writes the selection itself.
FieldbusProtocolModbusBase::Access FieldbusProtocolModbusBase::writeObjectValue(int32_t address, int32_t index,
                                                                                int32_t subindex, int32_t value)
{
    uint32_t registerNumber = 0;
    if (!objectRegister(index, subindex, registerNumber)) return {0, kRequestOutOfRange};
    if (const auto selected = pokeAccess(address, index, subindex); selected.result != 1 || selected.code != 0)
        return selected;
    const auto bits = static_cast<uint32_t>(value);
    // High byte first, matching the order readObjectValue reassembles: 100000 is sent as 00 01 86
    // A0.
    const uint8_t data[] = {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
    const auto exchange = transact(
        ModbusRequest::writeRegisters(unitOf(address), static_cast<uint16_t>(registerNumber), data, sizeof data));
    if (exchange.ok()) {
        CORVANE_TRACE(WString("writeParameter(") + answerTrace(exchange) + ")");
        return {1, 0};
    }
    CORVANE_TRACE(WString("writeParameter(") + hexText(exchange.request) + ") = ?");
    return failedAccess(address, exchange);
}

int32_t FieldbusProtocolModbusBase::writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                                   int32_t value)
{
    CORVANE_TRACE(WString("writeParameter(") + corvane::toString(address) + " , " + corvane::toString(size) + " , " +
                  corvane::toString(index) + " , " + corvane::toString(subindex) + ")");
    const auto access = writeObjectValue(address, index, subindex, value);
    publish(access);
    return access.result;
}

// Fills buffer with hexadecimal text, without a closing zero, so the buffer must hold length
// characters. The register is addressed directly, with no pokeAccess before it. buffer is written
// only after all checks have passed.
int32_t FieldbusProtocolModbusBase::readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer,
                                             int32_t length)
{
    CORVANE_TRACE(WString("readData(") + corvane::toString(address) + " , " + corvane::toString(index) + " , " +
                  corvane::toString(subindex) + ")");
    // The caller counts hexadecimal characters, four per register.
    const auto characters = static_cast<std::size_t>(length & 0xFFFF);
    uint32_t registerNumber = 0;
    if (!buffer || !objectRegister(index, subindex, registerNumber)) {
        publish({0, kRequestOutOfRange});
        return 0;
    }
    // 16 characters ask for 8 bytes in four registers. The division rounds down, so 10 characters
    // ask for only 4 bytes; if no more than these come back, their 8 characters fall short and the
    // check below refuses the answer.
    auto exchange = readBlock(address, registerNumber, characters / 4 * 2);
    if (exchange.ok() && 2 * (exchange.answer.size() - kReadDataAt) < characters) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    publishExchange(exchange);
    if (!exchange.ok()) {
        CORVANE_TRACE("Error");
        return 0;
    }
    const auto* data = exchange.answer.data() + kReadDataAt;
    const std::string text = HexBytes::text(data, data + characters / 2);
    std::memcpy(buffer, text.data(), text.size());
    return 1;
}

// Takes length in raw bytes, unlike readData, which counts hexadecimal characters. A length of 0
// is allowed, even with a null data pointer, and writes one object of zeros.
int32_t FieldbusProtocolModbusBase::sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data,
                                             int32_t length)
{
    CORVANE_TRACE(WString("sendData(") + corvane::toString(address) + " , " + corvane::toString(index) + " , " +
                  corvane::toString(subindex) + ")");
    uint32_t registerNumber = 0;
    // More than one request carries would overflow the byte-count field
    // (corrupted data).
    if (length < 0 || length > kMaxDataLength || (length > 0 && !data) ||
        !objectRegister(index, subindex, registerNumber)) {
        publish({0, kRequestOutOfRange});
        return 0;
    }
    // Whole registers, and at least one object (two registers).
    uint8_t registers[kMaxDataLength + 1] = {};
    if (length > 0) std::memcpy(registers, data, static_cast<std::size_t>(length));
    // Rounds up to an even count with a floor of 4: lengths 0 to 4 send 4 bytes, length 5 sends 6.
    const std::size_t registerBytes = std::max<std::size_t>(4, (static_cast<std::size_t>(length) + 1) / 2 * 2);
    const auto exchange = transact(ModbusRequest::writeRegisters(unitOf(address), static_cast<uint16_t>(registerNumber),
                                                                 registers, registerBytes));
    Access access;
    if (exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceInfo,
                           WString("sendData(") + corvane::toString(address) + " , " + answerTrace(exchange) + ")");
        access = {1, 0};
    } else {
        CORVANE_TRACE(WString("sendData(") + hexText(exchange.request) + ") failed");
        // A transport failure is reported as such, never replaced by the
        // diagnostics of a drive that did not get the request.
        access = failedAccess(address, exchange);
    }
    publish(access);
    return access.result;
}

// Returns 1 only when the drive's status byte accepts the upload. An answer too short to hold that
// byte is made malformed first, so that kInvalidAnswer is published for it.
int32_t FieldbusProtocolModbusBase::initUpload(int32_t address)
{
    auto exchange = transact(ModbusRequest::uploadBegin(unitOf(address)));
    if (exchange.ok() && exchange.answer.size() <= kUploadStatusAt) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    const bool begun = exchange.ok() && checkUploadStatus(exchange.answer) == 0;
    if (!begun) {
        CORVANE_TRACE_LINE(corvane::TraceInfo, WString("InitUpload failed: '") + exchange.transportText + "'");
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("#") + corvane::toString(address) + ": initUpload \t" + answerTrace(exchange));
    publishExchange(exchange);
    return begun ? 1 : 0;
}

// Fetches one block and returns 0 on success, unlike most operations here. data is appended to,
// not replaced, and both data and finished change only on success. Refused or broken blocks end
// the drive's upload through finishUpload; after a transport failure or an exception no end
// request is sent.
int32_t FieldbusProtocolModbusBase::getUpload(int32_t address, int32_t session, int32_t packet, WString& data,
                                              int32_t& finished)
{
    auto exchange = transact(
        ModbusRequest::uploadBlock(unitOf(address), static_cast<uint16_t>(session), static_cast<uint16_t>(packet)));
    const auto traceBlock = [&] {
        CORVANE_TRACE_LINE(corvane::TraceInfo,
                           WString("#") + corvane::toString(address) + ": getUpload \t" + answerTrace(exchange));
    };
    if (exchange.outcome == Outcome::TransportFailed || exchange.outcome == Outcome::Refused) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("GetUpload failed: '") + exchange.transportText + "'");
        publishExchange(exchange);
        traceBlock();
        return kUploadFailed;
    }
    const auto& answer = exchange.answer;
    bool wellFormed = exchange.ok() && answer.size() > kUploadStatusAt;
    if (wellFormed && checkUploadStatus(answer) != 0) {
        traceBlock();
        finishUpload(address, session);
        return kUploadRefused;
    }
    std::size_t dataBytes = 0;
    if (wellFormed) {
        // Checked before wordAt reads the length field, which has no bounds check of its own.
        wellFormed = answer.size() >= kUploadDataAt;
        if (wellFormed) {
            dataBytes = wordAt(answer, kUploadLengthAt);
            // A block count larger than the answer is a broken answer, not data.
            wellFormed = answer.size() >= kUploadDataAt + dataBytes;
        }
    }
    traceBlock();
    if (!wellFormed) {
        // The drive's upload is ended; the block is reported as failed.
        finishUpload(address, session);
        // Must follow finishUpload, which publishes its own outcome and would otherwise hide the
        // invalid answer.
        publish({0, kInvalidAnswer});
        return kUploadFailed;
    }
    // The caller collects the blocks as hexadecimal text.
    data += WString(HexBytes::text(answer.data() + kUploadDataAt, answer.data() + kUploadDataAt + dataBytes));
    finished = isLastPacket(answer);
    publishExchange(exchange);
    // The end request publishes last, so after the final block the last error tells how ending the
    // upload went.
    if (finished == 1) finishUpload(address, session);
    return 0;
}

int32_t FieldbusProtocolModbusBase::finishUpload(int32_t address, int32_t session)
{
    const auto exchange = transact(ModbusRequest::uploadEnd(unitOf(address), static_cast<uint16_t>(session)));
    if (!exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("finishUpload failed: '") + exchange.transportText + "'");
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("#") + corvane::toString(address) + ": finish Upload \t" + answerTrace(exchange));
    publishExchange(exchange);
    return exchange.ok() ? 1 : 0;
}

// Reads the three texts from one answer, then hands them to the base class, which also receives
// motorType and serialNumber. The output texts stay unchanged when the exchange fails.
int32_t FieldbusProtocolModbusBase::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                       WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    auto exchange = transact(ModbusRequest::identification(unitOf(address)));
    if (exchange.ok() && exchange.answer.size() < kIdentificationBytes) {
        exchange.outcome = Outcome::Malformed;
        exchange.code = kInvalidAnswer;
    }
    if (!exchange.ok()) {
        CORVANE_TRACE_LINE(corvane::TraceError,
                           WString("#") + corvane::toString(address) + " error " + exchange.transportText);
        publishExchange(exchange);
        return 0;
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("#") + corvane::toString(address) + ": identification " + answerTrace(exchange));
    // Each object at its full width, the drive's padding included.
    const auto textAt = [&](std::size_t from, std::size_t count) {
        // Widens each byte to one UTF-16 unit, so no multi-byte decoding takes place and the text
        // has exactly count units.
        return WString(std::u16string(exchange.answer.begin() + static_cast<std::ptrdiff_t>(from),
                                      exchange.answer.begin() + static_cast<std::ptrdiff_t>(from + count)));
    };
    vendorName = textAt(kVendorAt, kVendorChars);
    productCode = textAt(kProductAt, kProductChars);
    version = textAt(kVersionAt, kVersionChars);
    CORVANE_TRACE(vendorName + " , " + productCode + " , " + version);
    return FieldbusProtocol::readIdentification(address, vendorName, productCode, version, motorType, serialNumber);
}

// Tries one address at one baud rate and leaves the interface closed after the attempt. The rate
// must be set before openInterface so that the port opens with it.
int32_t FieldbusProtocolModbusBase::ping(int32_t address, int32_t baudrate)
{
    CORVANE_TRACE(WString("ping(") + corvane::toString(address) + "," + corvane::toString(baudrate) + ")");
    const auto transport = getHardwareInterface();
    if (!transport) return 0;
    transport->setBaudrate(baudrate);
    const int32_t opened = openInterface(address);
    if (opened < 0) return 0;
    // A path that did not open is not tried, only closed: a port left open at
    // other settings could be answered there, and the answer pass for one at
    // this rate (a plainly wrong result).
    if (opened != 1) {
        closeInterface();
        return 0;
    }
    const auto exchange = transact(ModbusRequest::ping(unitOf(address)));
    if (exchange.ok()) CORVANE_TRACE(hexText(exchange.answer));
    closeInterface();
    publishExchange(exchange);
    return exchange.ok() ? 1 : 0;
}

} // namespace Nexolink

#include "protocols/ascii/FieldbusProtocolTarvelin.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "hardware/serial/SerialKeys.h"
#include "protocols/ProtocolNames.h"

#include <cstdio>
#include <optional>

namespace Nexolink {

using corvane::WString;
using namespace ProtocolError;

namespace {

constexpr std::size_t kValueAt = 8; // characters 9 to 16
constexpr std::size_t kValueDigits = 8;
constexpr std::size_t kAnswerLength = kValueAt + kValueDigits;

std::vector<WString> baudrateList()
{
    return {WString("9600"), WString("19200"), WString("38400"), WString(BAUDRATE_AUTO)};
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexDigitValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The 8 hexadecimal digits at the value field as an unsigned 32-bit number.
std::optional<uint32_t> valueField(const std::string& text)
{
    if (text.size() < kAnswerLength) return std::nullopt;
    uint32_t value = 0;
    for (std::size_t i = kValueAt; i < kAnswerLength; ++i) {
        const char c = text[i];
        if (!isHexDigit(c)) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(hexDigitValue(c));
    }
    return value;
}

// The command byte: the two hexadecimal digits at the start of a telegram.
std::optional<uint8_t> commandByte(const std::string& text)
{
    if (text.size() < 2 || !isHexDigit(text[0]) || !isHexDigit(text[1])) return std::nullopt;
    return static_cast<uint8_t>(hexDigitValue(text[0]) << 4 | hexDigitValue(text[1]));
}

// The subindex and index fields (characters 3 to 8) name the same object in
// both telegrams, whatever the case of their digits.
bool sameObject(const std::string& request, const std::string& answer)
{
    constexpr std::size_t kObjectAt = 2;
    constexpr std::size_t kObjectDigits = 6;
    if (request.size() < kObjectAt + kObjectDigits || answer.size() < kObjectAt + kObjectDigits) return false;
    for (std::size_t i = kObjectAt; i < kObjectAt + kObjectDigits; ++i) {
        const char a = request[i];
        const char b = answer[i];
        if (!isHexDigit(a) || !isHexDigit(b) || (a | 0x20) != (b | 0x20)) return false;
    }
    return true;
}

// Whether the text can answer the read or write request: a value field, the
// request's command code (or an abort's) and the request's object.
bool answersRequest(const std::string& request, const std::string& text)
{
    const auto requestCode = commandByte(request);
    const auto answerByte = commandByte(text);
    const int answerCode = answerByte ? *answerByte & FieldbusProtocolTarvelin::kCommandCodeMask : -1;
    return requestCode && valueField(text) &&
           (answerCode == FieldbusProtocolTarvelin::kAbortCode ||
            answerCode == (*requestCode & FieldbusProtocolTarvelin::kCommandCodeMask)) &&
           sameObject(request, text);
}

std::string telegram(const char* command, int32_t index, int32_t subindex, uint32_t value)
{
    if (index < 0 || index > 0xFFFF || subindex < 0 || subindex > 0xFF) return {};
    char text[24];
    std::snprintf(text, sizeof text, "%s%02X%04X%08X%c", command, static_cast<unsigned>(subindex),
                  static_cast<unsigned>(index), static_cast<unsigned>(value), FieldbusProtocolTarvelin::kEndCharacter);
    return text;
}

} // namespace

FieldbusProtocolTarvelin::FieldbusProtocolTarvelin(int32_t networkScan)
    : FieldbusProtocol(WString(kDefaultBaudrate), baudrateList(), 1, 10, 1, 31, 1, networkScan)
{}

FieldbusProtocolTarvelin::~FieldbusProtocolTarvelin()
{
    closeInterface();
}

std::vector<WString> FieldbusProtocolTarvelin::lineFormats()
{
    return {WString(kLineFormat)};
}

std::string FieldbusProtocolTarvelin::addressTelegram(int32_t address)
{
    if (address < 0 || address > 99) return {};
    char text[8];
    std::snprintf(text, sizeof text, "%s%02d%c", kAddressPrefix, static_cast<int>(address), kEndCharacter);
    return text;
}

std::string FieldbusProtocolTarvelin::readTelegram(int32_t index, int32_t subindex)
{
    return telegram(kReadCommand, index, subindex, 0);
}

std::string FieldbusProtocolTarvelin::writeTelegram(int32_t index, int32_t subindex, int32_t value)
{
    return telegram(kWriteCommand, index, subindex, static_cast<uint32_t>(value));
}

FieldbusProtocolTarvelin::Answer FieldbusProtocolTarvelin::transact(const std::string& text, bool objectRequest)
{
    GenericParameters request;
    request.setData(std::vector<uint8_t>(text.begin(), text.end()));
    request.setString(SerialKeys::kAnswerEnd, WString(std::string(1, kEndCharacter)));
    GenericParameters answer;
    Answer result;
    if (!getHardwareInterface()) return result;
    const auto exchanged = underExchangeLock([&](HardwareInterface* transport) {
        if (!transport) return TransportResult::failed();
        const auto outcome = transport->exchange(request, answer);
        if (outcome.ok()) {
            const auto& data = answer.getData();
            result.text.assign(data.begin(), data.end());
            if (!result.text.empty() && result.text.back() == kEndCharacter) result.text.pop_back();
            // Plainly wrong result otherwise: the request's own answer may
            // still come behind a line refused below, and the next request
            // for the same object would take it. Told before another
            // exchange can start.
            if (objectRequest && !answersRequest(text, result.text)) transport->answerRefused();
        }
        return outcome;
    });
    // The transport's text goes with its code: a refused answer's text left
    // standing would report an earlier failure for this telegram's (plainly
    // wrong result).
    setLastError(exchanged.code, exchanged.text);
    result.status = exchanged.status;
    if (result.status != 1) result.text.clear();
    return result;
}

void FieldbusProtocolTarvelin::refuseRequest()
{
    setLastError(kRequestOutOfRange, errorText(WString(kErrorFamily), kRequestOutOfRange));
}

bool FieldbusProtocolTarvelin::takeAnswer(const std::string& request, const std::string& text, bool& refused)
{
    refused = false;
    // Another request's answer, or a broken one, carries nothing of this request.
    if (!answersRequest(request, text)) {
        setLastError(kInvalidAnswer, errorText(WString(kErrorFamily), kInvalidAnswer));
        CORVANE_TRACE_LINE(corvane::TraceError, WString("Invalid answer: ") + WString(text));
        return false;
    }
    const auto field = valueField(text);
    refused = (*commandByte(text) & kCommandCodeMask) == kAbortCode;
    if (refused) {
        // A refusal must never read as success, even with a reason of 0 (a
        // failure reported as success).
        const int32_t code = *field != 0 ? static_cast<int32_t>(*field) : kInvalidAnswer;
        setLastError(code, errorText(WString(kErrorFamily), code));
        CORVANE_TRACE_LINE(corvane::TraceError, WString("Refused: ") + WString(text));
        return true;
    }
    setLastError(0, WString());
    return true;
}

int32_t FieldbusProtocolTarvelin::readParameter(int32_t /*address*/, int32_t /*size*/, int32_t index, int32_t subindex,
                                                int32_t& value)
{
    CORVANE_TRACE(WString("readParameter(") + corvane::toString(index) + "." + corvane::toString(subindex) + ")");
    const std::string request = readTelegram(index, subindex);
    if (request.empty()) {
        refuseRequest();
        return 0;
    }
    const auto answer = transact(request, true);
    if (answer.status != 1) return answer.status;
    bool refused = false;
    if (!takeAnswer(request, answer.text, refused)) return 0;
    if (refused) return 1;
    // A drive in block transfer answers without the flag; the value is still good.
    if ((*commandByte(answer.text) & kEFlag) == 0)
        CORVANE_TRACE_LINE(corvane::TraceWarn, WString(kEFlagWarning));
    value = static_cast<int32_t>(*valueField(answer.text));
    return 1;
}

int32_t FieldbusProtocolTarvelin::writeParameter(int32_t /*address*/, int32_t /*size*/, int32_t index, int32_t subindex,
                                                 int32_t value)
{
    CORVANE_TRACE(WString("writeParameter(") + corvane::toString(index) + "." + corvane::toString(subindex) + "," +
                  corvane::toString(value) + ")");
    const std::string request = writeTelegram(index, subindex, value);
    if (request.empty()) {
        refuseRequest();
        return 0;
    }
    const auto answer = transact(request, true);
    if (answer.status != 1) return answer.status;
    bool refused = false;
    return takeAnswer(request, answer.text, refused) ? 1 : 0;
}

int32_t FieldbusProtocolTarvelin::adressDevice(int32_t address)
{
    CORVANE_TRACE(WString("adressDevice(") + corvane::toString(address) + ")");
    const std::string request = addressTelegram(address);
    if (request.empty()) {
        refuseRequest();
        return 0;
    }
    CORVANE_TRACE(WString(request));
    return transact(request, false).status;
}

int32_t FieldbusProtocolTarvelin::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                     WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    if (adressDevice(address) != 1) return 0;
    // A write the drive refused is no identification (a failure reported as
    // success otherwise).
    if (writeParameter(address, 4, 1, 10, 1) != 1 || getLastErrorCode() != 0) return 0;
    vendorName = WString(kVendorName);

    std::u16string code;
    for (const int32_t subindex : {3, 4}) {
        int32_t value = 0;
        if (!readObject(address, 4, 1, subindex, value)) continue;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const auto byte = static_cast<char16_t>((static_cast<uint32_t>(value) >> shift) & 0xFF);
            if (byte != 0) code += byte;
        }
    }
    productCode = WString(std::move(code));
    productCode.trim();

    const auto high = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value >> 16)); };
    const auto low = [](int32_t value) { return static_cast<int32_t>(value & 0xFFFF); };
    version = WString();
    int32_t program = 0;
    if (readObject(address, 4, 1, 1, program))
        version = WString("PR") + corvane::toString(high(program)) + corvane::toString(low(program), 2, '0');
    int32_t programVersion = 0;
    if (readObject(address, 4, 1, 2, programVersion))
        version +=
            WString("V") + corvane::toString(high(programVersion)) + corvane::toString(low(programVersion), 3, '0');

    FieldbusProtocol::readIdentification(address, vendorName, productCode, version, motorType, serialNumber);
    return 1;
}

int32_t FieldbusProtocolTarvelin::initUpload(int32_t)
{
    return 0;
}

int32_t FieldbusProtocolTarvelin::getUpload(int32_t, int32_t, int32_t, WString&, int32_t&)
{
    return E_FAIL;
}

int32_t FieldbusProtocolTarvelin::finishUpload(int32_t, int32_t)
{
    return 0;
}

int32_t FieldbusProtocolTarvelin::ping(int32_t address, int32_t baudrate)
{
    CORVANE_TRACE(WString("ping(") + corvane::toString(address) + "," + corvane::toString(baudrate) + ")");
    const auto transport = getHardwareInterface();
    if (!transport) return 0;
    transport->setBaudrate(baudrate);
    int32_t result = 0;
    // A port that did not open is not tried: left open at other settings, it
    // could be answered there, and the answer pass for one at this rate (a
    // plainly wrong result).
    if (openInterface(address) == 1) result = adressDevice(address) == 1 ? 1 : 0;
    closeInterface();
    return result;
}

} // namespace Nexolink

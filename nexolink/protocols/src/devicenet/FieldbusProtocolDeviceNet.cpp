/*
 * Reads and writes drive objects through DeviceNet explicit messages, turning an index into a
 * class by adding kClassOffset and a subindex into an attribute. Reads go from readParameter
 * through readValue to getAttributeSingle, writes from writeParameter through sendData to
 * setAttributeSingle; both end in sendProtocol. A failed request goes to failRequest and
 * makeErrorText, which may send one further read to fetch the drive's own error number. The result
 * alone tells success, and the last error explains a failed request. Uploads keep no count in the
 * object: getUpload asks the drive for the remaining words at each call.
 */
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ProtocolErrorTexts.h"
#include "hardware/devicenet/DeviceNetKeys.h"

#include <algorithm>
#include <cstring>

namespace Nexolink {

using corvane::WString;
namespace Keys = DeviceNetKeys;
using namespace ProtocolError;

namespace {

std::vector<WString> deviceNetBaudrates()
{
    return {WString("125k"), WString("250k"), WString("500k")};
}

WString hexDigits(uint32_t value)
{
    const WString text = corvane::toHexString(value);
    return text.size() > 2 ? WString(text.units().substr(2)) : text;
}

} // namespace

FieldbusProtocolDeviceNet::FieldbusProtocolDeviceNet(int32_t networkScan)
    : FieldbusProtocol(WString("125k"), deviceNetBaudrates(), 1, 10, 0, 63, 63, networkScan)
{}

FieldbusProtocolDeviceNet::~FieldbusProtocolDeviceNet() = default;

// Turns general errors into protocol error codes, as 0x14 into 0x1102; an unlisted code passes
// through unchanged, and makeErrorText then looks up its text by that value.
int32_t FieldbusProtocolDeviceNet::mapGeneralError(int32_t generalError)
{
    switch (generalError) {
        case 0x09:
            return 0x1100; // invalid attribute value
        case 0x16:
            return 0x1101; // object does not exist
        case 0x14:
            return 0x1102; // attribute not supported
        case 0x0E:
            return 0x1103; // attribute not settable
        case 0x0F:
            return 0x1104; // privilege violation
        case 0x10:
            return 0x1106; // device state conflict
        case 0x0C:
            return 0x1107; // object state conflict
        default:
            return generalError;
    }
}

bool FieldbusProtocolDeviceNet::readObject(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                           int32_t& value)
{
    // A failed request never returns 1, so the result alone tells.
    return readParameter(address, size, index, subindex, value) == 1;
}

// Asks the transport for the text of a code. A failed exchange gives an empty text, so
// makeErrorText still records the code.
WString FieldbusProtocolDeviceNet::libraryText(int32_t code)
{
    GenericParameters request;
    request.setInt(Keys::kOperation, Keys::kOperationErrorText);
    request.setInt(Keys::kGeneralError, code);
    GenericParameters answer;
    if (exchangeWithTransport(request, answer).status != 1) return WString();
    const auto& bytes = answer.getData();
    return HardwareInterface::bufferText(bytes.data(), bytes.data() + bytes.size());
}

// Stores the code and text of a failed request as the last error. For a vendor-specific error it
// first reads object 0.1, and the number found there replaces the general one. If that read fails,
// the method returns at once and the error state left by the follow-up stands.
void FieldbusProtocolDeviceNet::makeErrorText(int32_t address, int32_t generalError, bool vendorFollowUp)
{
    int32_t code = mapGeneralError(generalError);
    if (generalError == kVendorSpecific && vendorFollowUp) {
        int32_t errorNumber = 0;
        // The follow-up makes no follow-up of its own, however it fails.
        if (readValue(address, 2, 0, 1, errorNumber, false) != 1) return;
        code = errorNumber;
    }
    WString text;
    // Codes from kFirstProtocolError on have their texts in ProtocolErrorTexts; for lower ones the
    // transport is asked.
    if (code >= kFirstProtocolError)
        text = ProtocolErrorTexts::numberText(code);
    else
        text = libraryText(code);
    // Set last, since a successful follow-up read has cleared the last error on its way.
    setLastError(code, text);
    CORVANE_TRACE_LINE(corvane::TraceDebug, hexDigits(static_cast<uint32_t>(code)) + ": " + text);
}

void FieldbusProtocolDeviceNet::failRequest(int32_t address, const GenericParameters& answer, bool vendorFollowUp)
{
    // Without a general error from the transport nothing was answered.
    int32_t generalError = Keys::kNoAnswer;
    answer.getInt(Keys::kGeneralError, generalError);
    makeErrorText(address, generalError, vendorFollowUp);
}

// Reads one attribute into buffer and returns 1 or 0. With wholeLength an answer shorter than
// length fails; without it the rest of buffer is filled with zeros. Extra bytes are dropped in
// both cases. vendorFollowUp is false just for the read that makeErrorText itself issues, which
// keeps the two from calling each other without end.
int32_t FieldbusProtocolDeviceNet::getAttributeSingle(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer,
                                                      int32_t length, bool vendorFollowUp, bool wholeLength)
{
    if (length < 0 || length > kMaxDataLength || (length > 0 && buffer == nullptr)) {
        setLastError(0, WString("DeviceNet read of ") + corvane::toString(length) + " bytes refused");
        return 0;
    }
    GenericParameters request;
    request.setInt(Keys::kOperation, Keys::kOperationExplicit);
    request.setInt(Keys::kMacId, address);
    request.setInt(Keys::kService, kGetAttributeSingle);
    request.setInt(Keys::kClass, index + kClassOffset);
    request.setInt(Keys::kInstance, kInstance);
    request.setInt(Keys::kAttribute, subindex);
    GenericParameters answer;
    if (sendProtocol(request, answer) != 1) {
        failRequest(address, answer, vendorFollowUp);
        return 0;
    }
    const auto& data = answer.getData();
    if (wholeLength && data.size() < static_cast<std::size_t>(length)) {
        // Zeros in place of the bytes the drive did not send would read as its
        // value (a plainly wrong result).
        setLastError(kInvalidAnswer, ProtocolErrorTexts::numberText(kInvalidAnswer));
        CORVANE_TRACE_LINE(corvane::TraceError, WString("Answer of ") +
                                                    corvane::toString(static_cast<int32_t>(data.size())) +
                                                    " bytes for an object of " + corvane::toString(length));
        return 0;
    }
    // For length 8 and an answer of 5 bytes, 5 are copied and the last 3 set to 0.
    const std::size_t copied = std::min(data.size(), static_cast<std::size_t>(length));
    std::copy_n(data.begin(), copied, buffer);
    std::fill(buffer + copied, buffer + length, uint8_t{0});
    return 1;
}

// For raw data of varying length: a short answer is accepted and padded, and the caller isn't told
// how many bytes came.
int32_t FieldbusProtocolDeviceNet::readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer,
                                            int32_t length)
{
    return getAttributeSingle(address, index, subindex, buffer, length, true, false);
}

// Takes the class id as it goes into the request; sendData adds kClassOffset before calling. A
// length out of range, or null data with a length above 0, returns 0 before anything is sent.
int32_t FieldbusProtocolDeviceNet::setAttributeSingle(int32_t macId, int32_t classId, int32_t instance,
                                                      int32_t attribute, const uint8_t* data, int32_t length)
{
    if (length < 0 || length > kMaxDataLength || (length > 0 && data == nullptr)) {
        setLastError(0, WString("DeviceNet write of ") + corvane::toString(length) + " bytes refused");
        return 0;
    }
    GenericParameters request;
    request.setInt(Keys::kOperation, Keys::kOperationExplicit);
    request.setInt(Keys::kMacId, macId);
    request.setInt(Keys::kService, kSetAttributeSingle);
    request.setInt(Keys::kClass, classId);
    request.setInt(Keys::kInstance, instance);
    request.setInt(Keys::kAttribute, attribute);
    request.setData(std::vector<uint8_t>(data, data + length));
    GenericParameters answer;
    if (sendProtocol(request, answer) == 1) return 1;
    failRequest(macId, answer, true);
    return 0;
}

int32_t FieldbusProtocolDeviceNet::sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data,
                                            int32_t length)
{
    return setAttributeSingle(address, index + kClassOffset, kInstance, subindex, data, length);
}

// Reads a number of size bytes. On failure value keeps what the caller put there, and the trace
// prints it all the same, so callers initialise it. A size of 0 still sends a request and yields 0
// on success.
int32_t FieldbusProtocolDeviceNet::readValue(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                             int32_t& value, bool vendorFollowUp)
{
    setLastError(0, WString());
    if (size > kMaxValueSize || size < 0) return 0;
    uint8_t bytes[kMaxValueSize] = {};
    const int32_t result = getAttributeSingle(address, index, subindex, bytes, size, vendorFollowUp, true);
    if (result == 1) {
        uint32_t number = 0;
        // Builds the number from the last byte down: 34 12 with size 2 gives 0x12, then 0x1234.
        // Narrow values are not sign-extended, so FF FF reads as 65535.
        for (int32_t i = size; i-- > 0;) number = (number << 8) | bytes[i];
        value = static_cast<int32_t>(number);
        setLastError(0, WString());
    }
    CORVANE_TRACE(WString("readParameter('DeviceNetAddress:") + corvane::toString(address) +
                  "','IDX:" + corvane::toString(index) + "','SIDX:" + corvane::toString(subindex) +
                  "','SIZE:" + corvane::toString(size) + "') = 0x" + hexDigits(static_cast<uint32_t>(value)));
    return result;
}

int32_t FieldbusProtocolDeviceNet::readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                                 int32_t& value)
{
    return readValue(address, size, index, subindex, value, true);
}

int32_t FieldbusProtocolDeviceNet::writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex,
                                                  int32_t value)
{
    CORVANE_TRACE(WString("writeParameter('DeviceNetAddress:") + corvane::toString(address) +
                  "','IDX:" + corvane::toString(index) + "','SIDX:" + corvane::toString(subindex) +
                  "','SIZE:" + corvane::toString(size) + "') = " + corvane::toString(value));
    if (size > kMaxValueSize || size < 0) return 0;
    // A value wider than the size asked for is refused, not cut to its low
    // bytes (another value written: corrupted data).
    if (!valueFits(value, size)) {
        setLastError(kRequestOutOfRange, ProtocolErrorTexts::numberText(kRequestOutOfRange));
        return 0;
    }
    // setAttributeSingle sets no error of its own on success, so an earlier request's error is
    // cleared here.
    setLastError(0, WString());
    uint8_t bytes[kMaxValueSize] = {};
    for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return sendData(address, index, subindex, bytes, size);
}

// Reads vendor name, product code and the two program numbers in turn and returns at the first
// failure, with the text concerned emptied and earlier ones kept. Program 12 and version 305 give
// "P0012V0305".
int32_t FieldbusProtocolDeviceNet::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                                      WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    int32_t result = readStringParameter(address, 1, 14, 16, vendorName);
    if (result != 1) {
        vendorName = WString();
        return result;
    }
    result = readStringParameter(address, 1, 18, 12, productCode);
    if (result != 1) {
        productCode = WString();
        return result;
    }
    int32_t program = 0;
    result = readParameter(address, 2, 1, 1, program);
    if (result != 1) {
        version = WString();
        return result;
    }
    version = WString("P") + corvane::toString(program, 4, '0');
    int32_t programVersion = 0;
    result = readParameter(address, 2, 1, 2, programVersion);
    if (result != 1) {
        // Drops the program part already put in, so that no half version is left.
        version = WString();
        return result;
    }
    version += WString("V") + corvane::toString(programVersion, 4, '0');
    FieldbusProtocol::readIdentification(address, vendorName, productCode, version, motorType, serialNumber);
    return 1;
}

// Writes the start code to object 4.9. The word count isn't read here, and the trace is written
// even if the write failed; the result tells.
int32_t FieldbusProtocolDeviceNet::initUpload(int32_t address)
{
    const int32_t result = writeParameter(address, 4, 4, 9, static_cast<int32_t>(kUploadStart));
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("#") + corvane::toString(address) + ": initUpload \t(4.9) = 0x00170032");
    return result;
}

// Fetches one packet of 8 hexadecimal digits. It returns kUploadFailed if the remaining count
// can't be read, 0 with finished set at the end, 1 if the data read failed, and 0 with text
// appended otherwise.
int32_t FieldbusProtocolDeviceNet::getUpload(int32_t address, int32_t session, int32_t /*packet*/, WString& data,
                                             int32_t& finished)
{
    CORVANE_TRACE("getUpload");
    int32_t words = 0;
    if (readParameter(address, 4, 4, 11, words) != 1) {
        // Not knowing what is left is no end of the data: the packet fails.
        // Taken for the end, a cut recording would pass for a whole one
        // (a failure reported as success).
        CORVANE_TRACE_LINE(corvane::TraceError, WString("BlockUpload words available unreadable"));
        return kUploadFailed;
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("BlockUpload Word available: ") + corvane::toHexString(static_cast<uint32_t>(words)));
    if (words <= 0) {
        finishUpload(address, session);
        finished = 1;
        return 0;
    }
    int32_t word = 0;
    // Nothing appended and not finished: the worker asks again.
    if (readParameter(address, 4, 4, 12, word) != 1) return 1;
    const WString digits = corvane::toHexString(static_cast<uint32_t>(word), 8, '0');
    // 0x1AB becomes "000001AB"; the padding keeps leading zeros, so that the joined text can be
    // split into values again.
    const WString upper = WString(digits.units().substr(2)).toUpper();
    data += upper;
    CORVANE_TRACE_LINE(corvane::TraceInfo, WString("Upload data: ") + upper);
    return 0;
}

// Writes 0 to object 50.1 to end the upload; getUpload calls it once no words are left.
int32_t FieldbusProtocolDeviceNet::finishUpload(int32_t address, int32_t /*session*/)
{
    const int32_t result = writeParameter(address, 2, 50, 1, 0);
    CORVANE_TRACE_LINE(corvane::TraceInfo,
                       WString("#") + corvane::toString(address) + ": finishUpload\t(50.1) = 0x00000000");
    return result;
}

} // namespace Nexolink

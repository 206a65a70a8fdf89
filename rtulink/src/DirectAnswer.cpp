#include "DirectAnswer.h"

#include "ModbusCodes.h"

namespace rtulink {
namespace {

// An identification: address, function, MEI type, read device ID code,
// conformity level, more follows, next object id, number of objects; then
// each object as its id, its length and that many bytes.
constexpr std::size_t kFunctionAt = 1;
constexpr std::size_t kMeiTypeAt = 2;
constexpr std::size_t kReadCodeAt = 3;
constexpr std::size_t kObjectCountAt = 7;
constexpr std::size_t kIdentificationHead = 8;
constexpr std::size_t kObjectHead = 2; // id, length

bool isIdentificationRequest(const std::uint8_t* request, std::size_t requestLength)
{
    return requestLength > kReadCodeAt && request[kFunctionAt] == modbus::kEncapsulatedInterface &&
           request[kMeiTypeAt] == modbus::kReadDeviceIdentification;
}

// Every object the frame counts lies inside it.
bool objectsWhole(const std::uint8_t* reply, std::size_t replyLength)
{
    std::size_t at = kIdentificationHead;
    for (unsigned object = 0; object < reply[kObjectCountAt]; ++object) {
        if (at + kObjectHead > replyLength) return false;
        at += kObjectHead + reply[at + 1];
        if (at > replyLength) return false;
    }
    return true;
}

} // namespace

bool answersRequest(const std::uint8_t* request, std::size_t requestLength, const std::uint8_t* reply,
                    std::size_t replyLength)
{
    if (replyLength <= kFunctionAt || (reply[kFunctionAt] & ~modbus::kExceptionFlag) != request[kFunctionAt])
        return false;
    if ((reply[kFunctionAt] & modbus::kExceptionFlag) != 0 || !isIdentificationRequest(request, requestLength))
        return true;
    return replyLength >= kIdentificationHead && reply[kMeiTypeAt] == request[kMeiTypeAt] &&
           reply[kReadCodeAt] == request[kReadCodeAt] && objectsWhole(reply, replyLength);
}

} // namespace rtulink

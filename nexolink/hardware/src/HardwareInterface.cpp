/*
 * Holds what the transports have in common: identity, settings, the last error and text helpers.
 * An exchange runs the derived class's transfer and then records its code and text, after success
 * as well as failure. The error has its own lock, separate from the mutex that copies share.
 */
#include "hardware/HardwareInterface.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

namespace Nexolink {

using corvane::WString;

HardwareInterface::HardwareInterface() : mutex(std::make_shared<std::mutex>()) {}

// Copies point to the same mutex, so transports that lock it in transfer take turns across copies.
// The error is copied as a pair under the other object's lock and then kept separately.
HardwareInterface::HardwareInterface(const HardwareInterface& other)
    : name(other.name),
      nameToOpen(other.nameToOpen),
      uniqueId(other.uniqueId),
      baudrate(other.baudrate),
      mutex(other.mutex),
      settings(other.settings)
{
    const auto [code, text] = other.getLastError();
    lastErrorCode_ = code;
    lastErrorString_ = text;
}

HardwareInterface::~HardwareInterface() = default;

void HardwareInterface::setBaudrate(int32_t value)
{
    baudrate = value;
}

void HardwareInterface::setParameters(const GenericParameters& parameters)
{
    settings = parameters;
}

TransportResult HardwareInterface::exchange(const GenericParameters& request, GenericParameters& answer)
{
    // No error lock is held during the transfer. The returned result belongs to this call, while
    // the stored one may already be another thread's.
    TransportResult result = transfer(request, answer);
    setLastError(result.code, result.text);
    return result;
}

int32_t HardwareInterface::sendMessage(const GenericParameters& request, GenericParameters& answer)
{
    return exchange(request, answer).status;
}

WString HardwareInterface::getLastErrorString() const
{
    std::lock_guard lock(errorMutex_);
    return lastErrorString_;
}

int32_t HardwareInterface::getLastErrorCode() const
{
    std::lock_guard lock(errorMutex_);
    return lastErrorCode_;
}

std::pair<int32_t, WString> HardwareInterface::getLastError() const
{
    // One lock for both keeps code and text from different exchanges from being mixed.
    std::lock_guard lock(errorMutex_);
    return {lastErrorCode_, lastErrorString_};
}

void HardwareInterface::setLastError(int32_t code, const WString& text)
{
    std::lock_guard lock(errorMutex_);
    lastErrorCode_ = code;
    lastErrorString_ = text;
}

WString HardwareInterface::vecToDebug(const std::vector<uint8_t>& bytes)
{
    CORVANE_TRACE(WString("vecToDebug (Size=") + corvane::toString(static_cast<int32_t>(bytes.size())) + ")");
    static const char kDigits[] = "0123456789abcdef";
    WString text;
    for (const uint8_t byte : bytes) {
        // 0x3F becomes "0x3f,"; the last byte keeps its comma too.
        text += WString("0x");
        text += static_cast<char16_t>(kDigits[byte >> 4]);
        text += static_cast<char16_t>(kDigits[byte & 0x0F]);
        text += u',';
    }
    return text;
}

WString HardwareInterface::bufferText(const uint8_t* begin, const uint8_t* end)
{
    WString text;
    // Stops at the first zero or at the end, so a full buffer needs no terminator. Each byte
    // becomes one character: 0xE9 gives U+00E9.
    for (const uint8_t* p = begin; p != end && *p != 0; ++p) text += static_cast<char16_t>(*p);
    return text;
}

} // namespace Nexolink

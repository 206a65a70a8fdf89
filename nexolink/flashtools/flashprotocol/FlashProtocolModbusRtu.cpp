#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"

#include <cstdlib>
#include <string>

namespace Nexolink {

using namespace FlashTelegram;

bool FlashProtocolModbusRtu::readErasedSectionCount(int32_t& count)
{
    constexpr int32_t kCharacters = 8;
    uint8_t text[kCharacters] = {};
    if (!readEraseState(text, kCharacters)) return false;
    const std::string digits(reinterpret_cast<const char*>(text), kCharacters);
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    // A text that is not hexadecimal throughout counts as 0.
    const uint32_t state = end == digits.c_str() + kCharacters ? static_cast<uint32_t>(value & 0xFFFF) : 0;
    count = erasedOf(state);
    return true;
}

} // namespace Nexolink

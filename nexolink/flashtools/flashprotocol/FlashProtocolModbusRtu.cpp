#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"

#include "common/NumberText.h"
#include "common/WString.h"

#include <string>

namespace Nexolink {

using namespace FlashTelegram;

bool FlashProtocolModbusRtu::readErasedSectionCount(int32_t& count)
{
    constexpr int32_t kCharacters = 8;
    uint8_t text[kCharacters] = {};
    if (!readEraseState(text, kCharacters)) return false;
    // The digits up to the first that is none; a text that begins with none counts as 0.
    const std::string digits(reinterpret_cast<const char*>(text), kCharacters);
    const auto state = static_cast<uint32_t>(corvane::hexToLong(corvane::WString(digits.c_str()))) & 0xFFFFu;
    count = erasedOf(state);
    return true;
}

} // namespace Nexolink

#include "ErrorTexts.h"

namespace rtulink {
namespace {

std::string& threadText()
{
    thread_local std::string buffer;
    return buffer;
}

} // namespace

MbText composeText(std::string_view text)
{
    auto& buffer = threadText();
    buffer.assign(text.substr(0, kMaxTextLength));
    return buffer.c_str();
}

MbText composeNumbered(std::string_view text, long code)
{
    std::string composed(text);
    composed += kNumberSeparator;
    composed += std::to_string(static_cast<std::uint16_t>(code));
    return composeText(composed);
}

} // namespace rtulink

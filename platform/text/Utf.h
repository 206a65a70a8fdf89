#pragma once
// UTF-8 and UTF-16 conversion, the one place both directions live. Invalid
// input (overlong forms, stray continuation bytes, unpaired surrogates) turns
// into U+FFFD instead of being passed on.

#include <string>
#include <string_view>

namespace qoma::text {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace qoma::text

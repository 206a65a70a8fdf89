/*
 * Allocates, measures and frees length-prefixed UTF-16 strings, and converts them to and from the
 * standard string types. New strings all come from SysAllocStringLen, which returns a pointer just
 * past the prefix. The length readers and SysFreeString step back from that pointer, so they need
 * one made here, or null.
 */
#include "com/Bstr.h"

#include "text/Utf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kPrefixBytes = sizeof(std::uint32_t);

std::uint32_t* prefixOf(BSTR text)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefixBytes);
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT len)
{
    // The byte length must fit the 32-bit prefix, with room for the terminator.
    constexpr std::uint64_t maxChars = (std::numeric_limits<std::uint32_t>::max() - kPrefixBytes) / sizeof(OLECHAR) - 1;
    if (len > maxChars) return nullptr;
    const std::size_t bytes = std::size_t{len} * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteLength, kPrefixBytes);
    // For len 3 the block takes 4 + 6 + 2 = 12 bytes: the prefix holds 6, the result points at
    // offset 4, and result[3] is the terminator, which the prefix does not count.
    BSTR result = reinterpret_cast<BSTR>(block + kPrefixBytes);
    if (text != nullptr)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[len] = 0;
    return result;
}

BSTR SysAllocString(LPCOLESTR text)
{
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text)
{
    if (text != nullptr) std::free(prefixOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (text == nullptr) return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, prefixOf(text), kPrefixBytes);
    return bytes;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace qoma::com {

std::u16string_view bstrView(BSTR text)
{
    if (text == nullptr) return {};
    return {text, SysStringLen(text)};
}

std::u16string toU16String(BSTR text)
{
    return std::u16string(bstrView(text));
}

// An empty view gives an allocated BSTR of length 0, not null. The size is checked before the
// cast, which would otherwise wrap an overlong text to a short length.
BSTR allocBstr(std::u16string_view text)
{
    if (text.size() > std::numeric_limits<UINT>::max()) return nullptr;
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR allocBstrUtf8(std::string_view text)
{
    return allocBstr(utf8ToUtf16(text));
}

std::u16string utf8ToUtf16(std::string_view text)
{
    return qoma::text::utf8ToUtf16(text);
}

std::string toUtf8(std::u16string_view text)
{
    return qoma::text::utf16ToUtf8(text);
}

} // namespace qoma::com

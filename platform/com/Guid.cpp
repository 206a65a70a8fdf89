/*
 * Converts ids between the binary GUID and its text form, and hashes them. The two global
 * functions do their work through the namespace's narrow-text routines and change the character
 * width at the edge.
 */
#include "com/Guid.h"

#include <cstdio>
#include <cstring>

#include "com/Bstr.h"

namespace qoma::com {

std::string guidToString(const GUID& g)
{
    // 32 digits, four dashes and two braces make 38 characters; the terminator is the 39th.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3),
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::size_t GuidHash::operator()(const GUID& g) const noexcept
{
    std::uint64_t words[2];
    static_assert(sizeof words == sizeof(GUID));
    std::memcpy(words, &g, sizeof words);
    // The multiplication makes the order of the halves count and keeps equal halves from simply
    // cancelling out.
    return std::hash<std::uint64_t>{}(words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull));
}

} // namespace qoma::com

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity)
{
    const std::string text = qoma::com::guidToString(guid);
    // capacity counts characters, so 39 is the least that works; a refused buffer stays untouched.
    if (buffer == nullptr || capacity < static_cast<int>(text.size()) + 1) return 0;
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (clsid == nullptr) return E_POINTER;
    if (text == nullptr) return CO_E_CLASSSTRING;
    const auto parsed = qoma::com::parseGuid(qoma::com::toUtf8(std::u16string_view(text)));
    if (!parsed) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

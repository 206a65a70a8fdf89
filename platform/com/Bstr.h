#pragma once
// BSTR: a UTF-16 text in a buffer whose 32-bit byte length precedes the
// characters; it carries a terminating zero as well. A null BSTR reads as the
// empty text everywhere.
#include <string>
#include <string_view>
#include <utility>

#include "com/WinTypes.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(LPCOLESTR text);
// Copies len characters from text, or leaves them zero when text is null.
// Gives null when the length cannot be represented or memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace qoma::com {

// The characters of a BSTR (empty for null).
std::u16string_view bstrView(BSTR text);
std::u16string toU16String(BSTR text);

std::u16string utf8ToUtf16(std::string_view text);
std::string toUtf8(std::u16string_view text);
inline std::string toUtf8(BSTR text)
{
    return toUtf8(bstrView(text));
}

BSTR allocBstr(std::u16string_view text);
BSTR allocBstrUtf8(std::string_view text);

// Owns one BSTR; frees it on destruction.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text) : text_(allocBstr(text)) {}
    explicit Bstr(const char* utf8) : text_(allocBstrUtf8(utf8)) {}
    Bstr(const Bstr& other) : text_(other.text_ ? allocBstr(other.view()) : nullptr) {}
    Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    Bstr& operator=(Bstr other) noexcept
    {
        std::swap(text_, other.text_);
        return *this;
    }
    ~Bstr() { SysFreeString(text_); }

    static Bstr attach(BSTR text)
    {
        Bstr owner;
        owner.text_ = text;
        return owner;
    }
    BSTR get() const { return text_; }
    BSTR release() { return std::exchange(text_, nullptr); }
    // For an out parameter: frees the current text first.
    BSTR* out()
    {
        SysFreeString(std::exchange(text_, nullptr));
        return &text_;
    }
    std::u16string_view view() const { return bstrView(text_); }
    std::string utf8() const { return toUtf8(view()); }
    UINT length() const { return SysStringLen(text_); }

private:
    BSTR text_ = nullptr;
};

} // namespace qoma::com

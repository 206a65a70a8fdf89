/*
 * Checks the BSTR functions and the owning Bstr wrapper. A BSTR points at its first character,
 * with a byte count stored in front and a zero behind, so its length never depends on a search for
 * that zero. The UTF-8 conversions are tested with valid and malformed input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "com/Bstr.h"

using qoma::com::Bstr;

namespace {

TEST(Bstr, LengthPrefixAndTerminator)
{
    BSTR text = SysAllocString(u"Motor");
    ASSERT_NE(text, nullptr);
    std::uint32_t prefix;
    // The count sits in the four bytes before the pointer: five characters of two bytes give 10.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 10u); // bytes, not characters
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(SysStringByteLen(text), 10u);
    EXPECT_EQ(text[5], 0);
    SysFreeString(text);
}

TEST(Bstr, NullReadsAsEmpty)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(qoma::com::bstrView(nullptr).empty());
    EXPECT_EQ(qoma::com::toUtf8(static_cast<BSTR>(nullptr)), "");
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Bstr, EmbeddedZeroKeptByLength)
{
    const OLECHAR chars[] = {u'a', 0, u'b'};
    // The length is passed because SysAllocString would stop at the embedded zero. The wrapper
    // takes over the string, so the test doesn't free it.
    Bstr text = Bstr::attach(SysAllocStringLen(chars, 3));
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.view(), std::u16string_view(chars, 3));
    EXPECT_EQ(text.get()[3], 0);
}

TEST(Bstr, ALongerSourceIsCutAndTerminatedAtTheLength)
{
    const OLECHAR source[] = u"Motor drive";
    BSTR text = SysAllocStringLen(source, 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringByteLen(text), 10u);
    EXPECT_EQ(qoma::com::bstrView(text), u"Motor");
    EXPECT_EQ(text[5], 0); // not the source's blank
    EXPECT_EQ(std::char_traits<char16_t>::length(text), 5u);
    SysFreeString(text);
}

TEST(Bstr, EmptyTextIsNotNull)
{
    Bstr text(u"");
    EXPECT_NE(text.get(), nullptr);
    EXPECT_EQ(text.length(), 0u);
}

TEST(Bstr, UnrepresentableLengthGivesNull)
{
    // Twice this many bytes can't be expressed in the 32-bit prefix.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, Utf8RoundTrip)
{
    // The samples cover UTF-8 sequences of one, two, three and four bytes.
    for (const char* text : {"", "ASCII", "Ger\xC3\xA4t \xE2\x82\xAC", "\xF0\x9F\x98\x80 surrogate pair"}) {
        Bstr wide(text);
        EXPECT_EQ(wide.utf8(), text);
    }
    EXPECT_EQ(Bstr("\xF0\x9F\x98\x80").length(), 2u);
}

TEST(Bstr, MalformedUtf8BecomesReplacementCharacter)
{
    EXPECT_EQ(qoma::com::utf8ToUtf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(qoma::com::utf8ToUtf16("\xC3"), u"\uFFFD");     // truncated sequence
    // Both bytes together yield one replacement character, not two.
    EXPECT_EQ(qoma::com::utf8ToUtf16("\xC0\xAF"), u"\uFFFD"); // overlong form
}

TEST(Bstr, OwnerCopiesMovesAndFreesOldOnOut)
{
    Bstr a("one");
    Bstr b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b.utf8(), "one");
    Bstr c = std::move(a);
    EXPECT_EQ(a.get(), nullptr);
    // The slot is null before it is written, and c owns whatever is stored there.
    BSTR* slot = c.out();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"two");
    EXPECT_EQ(c.utf8(), "two");
}

} // namespace

/*
 * Checks GUID parsing and formatting, in narrow and wide text, and the arithmetic of HRESULT
 * codes.
 */
#include <gtest/gtest.h>

#include "com/Bstr.h"
#include "com/Guid.h"

namespace {

// Parsed at compile time, which the static_assert below depends on.
constexpr GUID kSample = qoma::com::guid("{A2FB3358-1261-4A3B-90DA-8751642998FE}");

TEST(Guid, LiteralFieldsAndRegistryForm)
{
    static_assert(kSample.Data1 == 0xA2FB3358u && kSample.Data2 == 0x1261 && kSample.Data3 == 0x4A3B);
    EXPECT_EQ(kSample.Data4[0], 0x90);
    EXPECT_EQ(kSample.Data4[7], 0xFE);
    EXPECT_EQ(qoma::com::guidToString(kSample), "{A2FB3358-1261-4A3B-90DA-8751642998FE}");
}

TEST(Guid, ParseAcceptsBothFormsAnyCase)
{
    EXPECT_EQ(qoma::com::parseGuid("a2fb3358-1261-4a3b-90da-8751642998fe"), kSample);
    EXPECT_EQ(qoma::com::parseGuid("{A2FB3358-1261-4A3B-90DA-8751642998FE}"), kSample);
}

TEST(Guid, ParseRefusesMalformedText)
{
    // In order: empty, closing brace missing, one digit short, a digit that isn't hexadecimal, a
    // wrong separator, and the wrong kind of bracket.
    for (const char* text : {"", "{A2FB3358-1261-4A3B-90DA-8751642998FE", "A2FB3358-1261-4A3B-90DA-8751642998F",
                             "{A2FB3358-1261-4A3B-90DA-8751642998FG}", "A2FB3358x1261-4A3B-90DA-8751642998FE",
                             "[A2FB3358-1261-4A3B-90DA-8751642998FE]"})
        EXPECT_FALSE(qoma::com::parseGuid(text).has_value()) << text;
}

TEST(Guid, WideTextRoundTrip)
{
    OLECHAR buffer[39];
    // The text is 36 characters plus two braces, and the terminator makes 39; the returned count
    // includes it.
    ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(buffer, &back), S_OK);
    EXPECT_EQ(back, kSample);
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0); // no room for the terminator
    EXPECT_EQ(CLSIDFromString(u"not a guid", &back), CO_E_CLASSSTRING);
}

TEST(HResult, CodesAndHelpers)
{
    // Error bit 0x80000000, facility 4 shifted up by 16 bits, and the code 0x0701.
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0701), qoma::com::hresult(0x80040701));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_EQ(HRESULT_FROM_WIN32(2), qoma::com::hresult(0x80070002));
    // Zero means success and must stay zero, not become 0x80070000.
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    // The code is the low 16 bits of 0x80020006.
    EXPECT_EQ(HRESULT_CODE(DISP_E_UNKNOWNNAME), 6u);
}

} // namespace

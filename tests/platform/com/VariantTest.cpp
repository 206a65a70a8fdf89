/*
 * Exercises VARIANT handling and its owning wrapper. A copy must own its own storage or its own
 * reference, a clear must give up what is owned, and data held by reference must survive the
 * clear. The last test walks a table of integer conversions, including values just past the range
 * of the smaller type.
 */
#include <gtest/gtest.h>

#include "com/SafeArray.h"
#include "com/Variant.h"
#include "platform/com/support/CountingObject.h"

using qoma::com::Variant;

namespace {

TEST(Variant, InitClearAndCopyText)
{
    Variant text("drive");
    Variant copy(text);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(qoma::com::toUtf8(copy.bstrVal), "drive");
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST(Variant, InterfaceReferencesFollowCopyAndClear)
{
    // The count starts at 0, so it equals the number of variants holding the object: 1 with held,
    // 2 with copy. The inner block ends both lifetimes before the final check for 0.
    CountingObject object;
    {
        Variant held(static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.references(), 1);
        Variant copy(held);
        EXPECT_EQ(object.references(), 2);
    }
    EXPECT_EQ(object.references(), 0);
}

TEST(Variant, CopyOfArrayIsDeep)
{
    Variant source;
    source.vt = VT_ARRAY | VT_I4;
    source.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    LONG index = 0, value = 7;
    SafeArrayPutElement(source.parray, &index, &value);
    Variant copy(source);
    ASSERT_NE(copy.parray, source.parray);
    // Changing the source after the copy tells a deep copy from a shared array: the source now
    // holds 9, the copy must still read 7.
    value = 9;
    SafeArrayPutElement(source.parray, &index, &value);
    LONG read = 0;
    SafeArrayGetElement(copy.parray, &index, &read);
    EXPECT_EQ(read, 7);
}

TEST(Variant, UnsupportedKindIsRefused)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    Variant dest;
    EXPECT_EQ(VariantCopy(&dest, &v), DISP_E_BADVARTYPE);
}

TEST(Variant, ByReferenceDoesNotOwn)
{
    LONG storage = 5;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &storage;
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(storage, 5);
}

struct Conversion {
    VARTYPE from;
    LONG value;
    VARTYPE to;
    HRESULT expected;
};

TEST(Variant, ChangeTypeBetweenIntegerSizes)
{
    // 32767 is the largest SHORT and fits, while 32768 and -32769 lie one step beyond either end.
    const Conversion cases[] = {
        {VT_I2, -5, VT_I4, S_OK},
        {VT_I4, 32767, VT_I2, S_OK},
        {VT_I4, 32768, VT_I2, DISP_E_OVERFLOW},
        {VT_I4, -32769, VT_I2, DISP_E_OVERFLOW},
        {VT_I4, 1, VT_BSTR, DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases) {
        Variant source;
        source.vt = c.from;
        if (c.from == VT_I2)
            source.iVal = static_cast<SHORT>(c.value);
        else
            source.lVal = c.value;
        Variant dest;
        EXPECT_EQ(VariantChangeType(&dest, &source, 0, c.to), c.expected) << c.value;
        if (c.expected == S_OK) {
            EXPECT_EQ(dest.vt, c.to);
            EXPECT_EQ(c.to == VT_I2 ? dest.iVal : dest.lVal, c.value);
        } else {
            // A refused conversion must leave the destination as it was constructed, empty.
            EXPECT_EQ(dest.vt, VT_EMPTY);
        }
    }
}

} // namespace

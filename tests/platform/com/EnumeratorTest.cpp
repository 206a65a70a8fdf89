/*
 * Checks the enumerator that serves a fixed list of VARIANTs. It copies the items when it is
 * created, so the source array may go at once, and each copy of an interface item holds a
 * reference until the enumerator or the receiver lets go. Position belongs to the single
 * enumerator, and a clone takes over the current one.
 */
#include <gtest/gtest.h>

#include "com/Enumerator.h"
#include "platform/com/support/CountingObject.h"

using namespace qoma::com;

namespace {

TEST(VariantEnumerator, YieldsCopiesInOrderAndHoldsReferences)
{
    CountingObject a, b;
    ComPtr<IEnumVARIANT> enumerator;
    {
        Variant items[2] = {Variant(static_cast<IDispatch*>(&a)), Variant(static_cast<IDispatch*>(&b))};
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(createVariantEnumerator(items, 2, unknown.put()), S_OK);
        enumerator = unknown.as<IEnumVARIANT>();
    }
    ASSERT_TRUE(enumerator);
    EXPECT_EQ(a.references(), 1); // the snapshot's own reference
    VARIANT out[3];
    // Initialised so that the third entry, which Next doesn't fill, can be cleared like the
    // others.
    for (auto& v : out) VariantInit(&v);
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(out[0].pdispVal, &a);
    EXPECT_EQ(out[1].pdispVal, &b);
    // One reference is the snapshot's, the other belongs to the copy in out[0].
    EXPECT_EQ(a.references(), 2);
    for (auto& v : out) VariantClear(&v);
    enumerator.reset();
    EXPECT_EQ(a.references(), 0);
    EXPECT_EQ(b.references(), 0);
}

TEST(VariantEnumerator, SkipResetAndCloneKeepOwnPositions)
{
    Variant items[3] = {Variant(LONG{1}), Variant(LONG{2}), Variant(LONG{3})};
    ComPtr<IEnumVARIANT> e;
    ASSERT_EQ(VariantEnumerator::create(items, 3, e.put()), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    ComPtr<IEnumVARIANT> clone;
    // Cloned at position 1, after the skip. The original then moves on without affecting it.
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    Variant v;
    EXPECT_EQ(e->Next(1, &v, nullptr), S_OK);
    EXPECT_EQ(v.lVal, 2);
    // Only one item is left, so skipping five falls short.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    Variant w;
    EXPECT_EQ(clone->Next(1, &w, nullptr), S_OK);
    EXPECT_EQ(w.lVal, 2); // the clone started where the original was
    EXPECT_EQ(e->Reset(), S_OK);
    VariantClear(&v);
    EXPECT_EQ(e->Next(1, &v, nullptr), S_OK);
    EXPECT_EQ(v.lVal, 1);
}

TEST(VariantEnumerator, EmptyAndArgumentChecks)
{
    ComPtr<IEnumVARIANT> e;
    ASSERT_EQ(VariantEnumerator::create(nullptr, 0, e.put()), S_OK);
    Variant v;
    ULONG fetched = 7;
    EXPECT_EQ(e->Next(1, &v, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Next(2, &v, nullptr), E_POINTER); // more than one needs the count back
}

} // namespace

/*
 * Checks one-dimensional arrays from SafeArrayCreateVector: their bounds, copying elements in and
 * out, direct access to the data and the lock that access takes. ArrayOwner frees the arrays
 * except in the lock test, which calls SafeArrayDestroy itself to see it first refused and then
 * accepted.
 */
#include <gtest/gtest.h>

#include "com/SafeArray.h"

namespace {

// Frees the array also when a failed ASSERT leaves the test early.
struct ArrayOwner {
    SAFEARRAY* array;
    ~ArrayOwner() { SafeArrayDestroy(array); }
};

TEST(SafeArray, BoundsAndElements)
{
    ArrayOwner a{SafeArrayCreateVector(VT_I4, 1, 3)};
    ASSERT_NE(a.array, nullptr);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(a.array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a.array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    for (LONG i = 1; i <= 3; ++i) {
        LONG value = i * 10;
        EXPECT_EQ(SafeArrayPutElement(a.array, &i, &value), S_OK);
    }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a.array, reinterpret_cast<void**>(&data)), S_OK);
    // Indexes count from the lower bound 1 and data from 0, so index 1 is data[0] and index 3 is
    // data[2].
    EXPECT_EQ(data[0], 10);
    EXPECT_EQ(data[2], 30);
    EXPECT_EQ(SafeArrayUnaccessData(a.array), S_OK);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(a.array, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    EXPECT_EQ(SafeArrayGetDim(a.array), 1u);
}

TEST(SafeArray, IndexOutsideBoundsIsRefused)
{
    ArrayOwner a{SafeArrayCreateVector(VT_I4, 0, 2)};
    LONG value = 1;
    // Two elements from 0 allow 0 and 1; -1 and 2 lie just outside.
    for (LONG index : {-1, 2, 0x7FFFFFFF}) {
        EXPECT_EQ(SafeArrayPutElement(a.array, &index, &value), DISP_E_BADINDEX) << index;
        EXPECT_EQ(SafeArrayGetElement(a.array, &index, &value), DISP_E_BADINDEX) << index;
    }
    EXPECT_EQ(SafeArrayGetLBound(a.array, 2, &value), DISP_E_BADINDEX);
}

// The upper bound is lower plus count minus one, here 0 + 0 - 1 = -1.
TEST(SafeArray, EmptyArrayUpperBoundBelowLower)
{
    ArrayOwner a{SafeArrayCreateVector(VT_I4, 0, 0)};
    ASSERT_NE(a.array, nullptr);
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(a.array, 1, &upper), S_OK);
    EXPECT_EQ(upper, -1);
}

TEST(SafeArray, OnlyIntegerVectorsAndRepresentableBounds)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr);
    // The upper bound would be 0x7FFFFFFF + 1, more than a LONG holds.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7FFFFFFF, 2), nullptr);
}

TEST(SafeArray, LockedArrayCannotBeDestroyed)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(array);
    // The one access has been given back, so a second release has nothing to undo.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

} // namespace

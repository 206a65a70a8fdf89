/*
 * Implements a one-dimensional vector of 32-bit integers as a descriptor plus a separately
 * allocated data block. SafeArrayCreateVector makes both and SafeArrayDestroy frees both. Bounds,
 * element and locking calls first check the descriptor, and element calls then turn the caller's
 * index into an offset from the lower bound. Direct access raises a lock count that must fall back
 * to zero before the vector can be destroyed.
 */
#include "com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

bool validVector(SAFEARRAY* array)
{
    return array != nullptr && array->cDims == 1 && array->vt == VT_I4;
}

// Offset of an index from the lower bound, or false when outside the bounds.
bool elementOffset(SAFEARRAY* array, const LONG* indices, std::size_t& offset)
{
    if (indices == nullptr) return false;
    // Worked out in 64 bits because the difference of two LONGs can exceed a LONG. With lower
    // bound 5 and three elements, index 7 gives offset 2, while 4 and 8 are refused.
    const std::int64_t relative = std::int64_t{indices[0]} - array->rgsabound[0].lLbound;
    if (relative < 0 || relative >= std::int64_t{array->rgsabound[0].cElements}) return false;
    offset = static_cast<std::size_t>(relative);
    return true;
}

} // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elementCount)
{
    if (vt != VT_I4) return nullptr;
    // The upper bound (lower + count - 1) must still be a LONG.
    if (std::int64_t{lowerBound} + elementCount - 1 > std::numeric_limits<LONG>::max()) return nullptr;
    auto* array = new (std::nothrow) SAFEARRAY{};
    if (array == nullptr) return nullptr;
    array->cDims = 1;
    array->cbElements = sizeof(LONG);
    array->rgsabound[0] = {elementCount, lowerBound};
    array->vt = vt;
    // An empty vector keeps a null pvData: calloc may answer null for zero elements, which would
    // look like a failed allocation. Otherwise the elements start at zero.
    if (elementCount > 0) {
        array->pvData = std::calloc(elementCount, sizeof(LONG));
        if (array->pvData == nullptr) {
            delete array;
            return nullptr;
        }
    }
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (array == nullptr) return S_OK;
    // Freeing now would leave the pointer handed out by SafeArrayAccessData dangling.
    if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    std::free(array->pvData);
    delete array;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (array == nullptr || vt == nullptr) return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (!validVector(array) || bound == nullptr) return E_INVALIDARG;
    // Dimensions count from 1, although the bound sits at rgsabound[0].
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (!validVector(array) || bound == nullptr) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(std::int64_t{array->rgsabound[0].lLbound} + array->rgsabound[0].cElements - 1);
    return S_OK;
}

// Copies one LONG out, so value must point at room for four bytes. The lock count plays no part.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!validVector(array) || value == nullptr) return E_INVALIDARG;
    std::size_t offset;
    if (!elementOffset(array, indices, offset)) return DISP_E_BADINDEX;
    std::memcpy(value, static_cast<LONG*>(array->pvData) + offset, sizeof(LONG));
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!validVector(array) || value == nullptr) return E_INVALIDARG;
    std::size_t offset;
    if (!elementOffset(array, indices, offset)) return DISP_E_BADINDEX;
    std::memcpy(static_cast<LONG*>(array->pvData) + offset, value, sizeof(LONG));
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!validVector(array) || data == nullptr) return E_INVALIDARG;
    // Locks nest, so each successful call needs its own SafeArrayUnaccessData. For an empty vector
    // the call succeeds with a null pointer.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!validVector(array)) return E_INVALIDARG;
    // Lowering a count of zero would wrap the unsigned field and leave the vector locked.
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    // The result is cleared before the other checks, so a later failure leaves null there. A null
    // source counts as success with a null copy.
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    if (array == nullptr) return S_OK;
    if (!validVector(array)) return E_INVALIDARG;
    // The copy has its own data and starts unlocked, even when the source is locked.
    SAFEARRAY* result = SafeArrayCreateVector(array->vt, array->rgsabound[0].lLbound, array->rgsabound[0].cElements);
    if (result == nullptr) return E_OUTOFMEMORY;
    if (array->rgsabound[0].cElements > 0)
        std::memcpy(result->pvData, array->pvData, std::size_t{array->rgsabound[0].cElements} * sizeof(LONG));
    *copy = result;
    return S_OK;
}

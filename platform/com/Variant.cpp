/*
 * Manages what a VARIANT owns, with vt deciding which union member is live and how it is released
 * or duplicated. Copying and converting build the new value in a local first, then release dest's
 * old content through VariantClear and assign. VariantClear ends by resetting to EMPTY, so
 * clearing twice releases nothing twice. Except for VariantInit, the functions act on the vt they
 * find, so a VARIANT must be initialised before it reaches them, as dest too.
 */
#include "com/Variant.h"

#include <limits>

#include "com/SafeArray.h"
#include "com/Unknown.h"

void VariantInit(VARIANT* v)
{
    if (v == nullptr) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->lVal = 0;
    // Written after lVal because a 64-bit pointer spans the whole union, of which lVal covers only
    // 32 bits.
    v->punkVal = nullptr;
}

namespace {

// Compares the whole vt, not its flag bits: VT_ARRAY | VT_I4 (0x2003) passes, VT_ARRAY | VT_BSTR
// (0x2008) does not.
bool isSupported(VARTYPE vt)
{
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_UNKNOWN:
        case VT_ARRAY | VT_I4:
        case VT_BYREF | VT_I2:
        case VT_BYREF | VT_I4:
        case VT_BYREF | VT_BSTR:
            return true;
        default:
            return false;
    }
}

} // namespace

HRESULT VariantClear(VARIANT* v)
{
    if (v == nullptr) return E_INVALIDARG;
    if (!isSupported(v->vt)) return DISP_E_BADVARTYPE;
    switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_DISPATCH:
            if (v->pdispVal) v->pdispVal->Release();
            break;
        case VT_UNKNOWN:
            if (v->punkVal) v->punkVal->Release();
            break;
        case VT_ARRAY | VT_I4:
            if (v->parray) {
                const HRESULT hr = SafeArrayDestroy(v->parray);
                // Returns before the reset, so vt and parray stay as they were when the array
                // could not be destroyed.
                if (FAILED(hr)) return hr;
            }
            break;
        default:
            break; // plain values and references to the caller's storage
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source)
{
    if (dest == nullptr || source == nullptr) return E_INVALIDARG;
    if (!isSupported(source->vt)) return DISP_E_BADVARTYPE;
    if (dest == source) return S_OK;
    VARIANT copy = *source;
    switch (source->vt) {
        case VT_BSTR:
            if (source->bstrVal != nullptr) {
                copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
                if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_DISPATCH:
            if (copy.pdispVal) copy.pdispVal->AddRef();
            break;
        case VT_UNKNOWN:
            if (copy.punkVal) copy.punkVal->AddRef();
            break;
        case VT_ARRAY | VT_I4:
            if (source->parray != nullptr) {
                const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
            break;
        default:
            break;
    }
    // Comes after the duplication, so a failed allocation above leaves dest untouched.
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        // The duplicate never reached dest, so its text, array or reference is given back here.
        VariantClear(&copy);
        return cleared;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT /*flags*/, VARTYPE vt)
{
    if (dest == nullptr || source == nullptr) return E_INVALIDARG;
    if (source->vt == vt) return VariantCopy(dest, source);
    VARIANT result;
    VariantInit(&result);
    if (vt == VT_I4 && source->vt == VT_I2) {
        result.vt = VT_I4;
        result.lVal = source->iVal;
    } else if (vt == VT_I2 && source->vt == VT_I4) {
        // 40000 is above the SHORT maximum of 32767 and overflows, with dest unchanged; -5 passes.
        if (source->lVal < std::numeric_limits<SHORT>::min() || source->lVal > std::numeric_limits<SHORT>::max())
            return DISP_E_OVERFLOW;
        result.vt = VT_I2;
        result.iVal = static_cast<SHORT>(source->lVal);
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // source is not read after this point, so dest and source may be the same variant.
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) return cleared;
    *dest = result;
    return S_OK;
}

namespace qoma::com {

// The AddRef pairs with the Release that VariantClear makes in the destructor; a null object still
// gives VT_DISPATCH.
Variant::Variant(IDispatch* object) : Variant()
{
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object) object->AddRef();
}

} // namespace qoma::com

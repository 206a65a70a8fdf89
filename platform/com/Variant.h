#pragma once
// VARIANT with the kinds the component passes: EMPTY, I2, I4, BSTR,
// DISPATCH, UNKNOWN, one-dimensional arrays of I4, and by-reference I2, I4
// and BSTR for arguments a method writes back.
#include "com/Bstr.h"
#include "com/HResult.h"
#include "com/WinTypes.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        SHORT* piVal;
        LONG* plVal;
        BSTR* pbstrVal;
    };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees what the variant owns (text, array, interface reference) and leaves
// it EMPTY. Unknown kinds give DISP_E_BADVARTYPE and are left as they are.
HRESULT VariantClear(VARIANT* v);
// dest is cleared first; text and arrays are copied, interfaces AddRef'd.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// Converts between I2 and I4 (DISP_E_OVERFLOW when out of range); a variant
// already of the wanted kind is copied. Other conversions: DISP_E_TYPEMISMATCH.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt);

namespace qoma::com {

// Owns one VARIANT; clears it on destruction.
class Variant : public VARIANT {
public:
    Variant() { VariantInit(this); }
    explicit Variant(LONG value) : Variant() { vt = VT_I4, lVal = value; }
    explicit Variant(SHORT value) : Variant() { vt = VT_I2, iVal = value; }
    explicit Variant(std::u16string_view text) : Variant() { vt = VT_BSTR, bstrVal = allocBstr(text); }
    explicit Variant(const char* utf8) : Variant() { vt = VT_BSTR, bstrVal = allocBstrUtf8(utf8); }
    // Holds a reference of its own on the object.
    explicit Variant(IDispatch* object);
    Variant(const Variant& other) : Variant() { VariantCopy(this, &other); }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) VariantCopy(this, &other);
        return *this;
    }
    ~Variant() { VariantClear(this); }
};

} // namespace qoma::com

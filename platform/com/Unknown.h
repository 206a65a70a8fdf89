#pragma once
// IUnknown and IDispatch: interfaces are structs of pure virtual functions in
// their fixed order, without a virtual destructor (objects delete themselves
// on their last Release).
#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/InterfaceId.h"
#include "com/WinTypes.h"

struct IUnknown;
struct IDispatch;
struct ITypeInfo;
struct VARIANT;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
QOMA_COM_INTERFACE_ID(IUnknown, "{00000000-0000-0000-C000-000000000046}")

// Type information is not carried over this layer; GetTypeInfo answers that
// there is none. The type is here so IDispatch keeps its seven slots.
struct ITypeInfo : IUnknown {};
QOMA_COM_INTERFACE_ID(ITypeInfo, "{00020401-0000-0000-C000-000000000046}")

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

// Positional arguments come last-parameter-first in rgvarg.
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT nameCount, LCID locale, DISPID* dispids) = 0;
    virtual HRESULT Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;
};
QOMA_COM_INTERFACE_ID(IDispatch, "{00020400-0000-0000-C000-000000000046}")

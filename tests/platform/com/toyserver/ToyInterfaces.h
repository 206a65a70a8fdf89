#pragma once
// The toy in-process server's interfaces, shared by the server library and
// the tests that drive it as a client.
#include "com/Dispatch.h"
#include "com/Unknown.h"

struct IToyCounter : IDispatch {
    virtual HRESULT get_count(LONG* value) = 0;
    virtual HRESULT increment(LONG by, LONG* newCount) = 0;
    virtual HRESULT get_label(BSTR* label) = 0;
    virtual HRESULT put_label(BSTR label) = 0;
    // "first|second|third": shows the order in which arguments arrived.
    virtual HRESULT describe(LONG first, BSTR second, SHORT third, BSTR* text) = 0;
    // Fails with 0x80040000 + code and sets error info.
    virtual HRESULT failWith(LONG code) = 0;
    // A worker thread posts (first, second) to the object's message window,
    // which fires onToyEvent on the creating thread.
    virtual HRESULT fireFromWorker(LONG first, LONG second) = 0;
};
QOMA_COM_INTERFACE_ID(IToyCounter, "{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A01}")

struct IToySingleton : IDispatch {
    virtual HRESULT get_value(LONG* value) = 0;
    virtual HRESULT put_value(LONG value) = 0;
};
QOMA_COM_INTERFACE_ID(IToySingleton, "{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A02}")

// Event dispinterface of the counter: onToyEvent(long first, long second).
inline constexpr IID IID_IToyEvents = qoma::com::guid("{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A03}");
inline constexpr DISPID kToyEventDispid = 1;

inline constexpr CLSID CLSID_ToyCounter = qoma::com::guid("{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A11}");
inline constexpr CLSID CLSID_ToySingleton = qoma::com::guid("{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A12}");
// Registered nowhere; the server does not know it.
inline constexpr CLSID CLSID_ToyUnknown = qoma::com::guid("{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A13}");
inline constexpr GUID LIBID_ToyLib = qoma::com::guid("{3F0B7C52-6A1E-4C55-8C0E-1E5A2B7D9A21}");

inline constexpr const char* kToyCounterProgId = "Qoma.ToyCounter.1";
inline constexpr const char* kToyCounterIndependentProgId = "Qoma.ToyCounter";
inline constexpr const char* kToySingletonProgId = "Qoma.ToySingleton.1";
inline constexpr const char* kToyServerFile = "libqoma_toyserver.so";

#pragma once
// Thread-local error information: a failing method sets it, the caller takes
// it on the same thread. Objects that set it say so through ISupportErrorInfo.
#include <string_view>

#include "com/Bstr.h"
#include "com/Unknown.h"

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};
QOMA_COM_INTERFACE_ID(IErrorInfo, "{1CF2B120-547D-101B-8E65-08002B2BD119}")

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};
QOMA_COM_INTERFACE_ID(ICreateErrorInfo, "{22F03340-547D-101B-8E65-08002B2BD119}")

struct ISupportErrorInfo : IUnknown {
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};
QOMA_COM_INTERFACE_ID(ISupportErrorInfo, "{DF0B3D60-548F-101B-8E65-08002B2BD119}")

HRESULT CreateErrorInfo(ICreateErrorInfo** result);
// Replaces the calling thread's error info (null clears it).
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the calling thread's error info to the caller and clears it; S_FALSE
// and null when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace qoma::com {

// Sets the thread's error info: description, source and the interface id;
// no help file, help context 0.
HRESULT setErrorInfo(REFIID iid, std::u16string_view source, std::u16string_view description);

// ISupportErrorInfo for one interface: S_OK for it, S_FALSE for any other.
template <const IID& Supported>
class SupportErrorInfoFor : public ISupportErrorInfo {
public:
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == Supported ? S_OK : S_FALSE; }
};

} // namespace qoma::com

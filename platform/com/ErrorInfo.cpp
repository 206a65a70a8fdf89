/*
 * Keeps one error object per thread and moves it from the failing method to its caller.
 * setErrorInfo creates an object, fills it through ICreateErrorInfo and stores its IErrorInfo side
 * in the thread's slot; GetErrorInfo later empties that slot. Setting and getting must therefore
 * happen on the same thread, and a second set replaces the first.
 */
#include "com/ErrorInfo.h"

#include <string>

#include "com/ComObject.h"

namespace {

// One object serves both roles: the writer's and the reader's interface work on the same fields,
// with no lock around them.
class ErrorInfoObject : public IErrorInfo, public ICreateErrorInfo {
public:
    using ComInterfaces = qoma::com::Interfaces<IErrorInfo, ICreateErrorInfo>;

    HRESULT GetGUID(GUID* guid) override
    {
        if (guid == nullptr) return E_POINTER;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return give(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return give(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return give(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (helpContext == nullptr) return E_POINTER;
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return take(source, source_); }
    HRESULT SetDescription(LPOLESTR description) override { return take(description, description_); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return take(helpFile, helpFile_); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    // Each call allocates a new BSTR that the caller must free; a null from the allocation is
    // reported as E_OUTOFMEMORY.
    static HRESULT give(const std::u16string& text, BSTR* out)
    {
        if (out == nullptr) return E_POINTER;
        *out = qoma::com::allocBstr(text);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT take(LPOLESTR text, std::u16string& into)
    {
        // Null becomes an empty text. Otherwise the text is copied up to its first null character,
        // so anything after an embedded null is lost.
        into = text != nullptr ? std::u16string(text) : std::u16string();
        return S_OK;
    }

    GUID guid_{};
    std::u16string source_;
    std::u16string description_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

qoma::com::ComPtr<IErrorInfo>& threadErrorInfo()
{
    // Created on a thread's first use and destroyed when that thread ends. It is returned by
    // reference so that callers can replace or empty it.
    thread_local qoma::com::ComPtr<IErrorInfo> slot;
    return slot;
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** result)
{
    return qoma::com::createInstance<ErrorInfoObject>(IID_ICreateErrorInfo, reinterpret_cast<void**>(result));
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* info)
{
    threadErrorInfo() = qoma::com::ComPtr<IErrorInfo>(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info)
{
    // Checked before the detach, so a bad call does not lose the stored error. The detach hands
    // the slot's reference to the caller, who must release it; a second call in a row gives null
    // and S_FALSE.
    if (info == nullptr) return E_POINTER;
    *info = threadErrorInfo().detach();
    return *info != nullptr ? S_OK : S_FALSE;
}

namespace qoma::com {

HRESULT setErrorInfo(REFIID iid, std::u16string_view source, std::u16string_view description)
{
    ComPtr<ICreateErrorInfo> creator;
    HRESULT hr = CreateErrorInfo(creator.put());
    if (FAILED(hr)) return hr;
    // The setters take mutable, null-terminated strings, so the views are copied first.
    std::u16string sourceText(source), descriptionText(description);
    creator->SetGUID(iid);
    creator->SetSource(sourceText.data());
    creator->SetDescription(descriptionText.data());
    creator->SetHelpFile(nullptr);
    creator->SetHelpContext(0);
    // Asks the same object for its reading interface, which is what the slot stores.
    const ComPtr<IErrorInfo> info = creator.as<IErrorInfo>();
    return SetErrorInfo(0, info.get());
}

} // namespace qoma::com

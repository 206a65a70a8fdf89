/*
 * Declares an interface whose methods cover varied argument shapes: plain values, strings, in-out
 * pointers, interface pointers, an array result and a failure with error info. Sample implements
 * them around one stored count, from which the twin and the array are derived. The dispatch table
 * declared here lets the same methods be called through IDispatch.
 */
#pragma once
// A small dual interface and its object, for the object template and the
// table-driven IDispatch.
#include <string>

#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "com/SafeArray.h"

struct ISample : IDispatch {
    virtual HRESULT get_count(LONG* value) = 0;
    virtual HRESULT put_count(LONG value) = 0;
    // Writes "a|b|c" so the order of the arguments shows.
    virtual HRESULT combine(LONG a, SHORT b, BSTR c, BSTR* joined) = 0;
    virtual HRESULT get_twin(LONG offset, ISample** twin) = 0;
    virtual HRESULT swap(LONG* a, LONG* b) = 0;
    virtual HRESULT countOf(ISample* other, LONG* count) = 0;
    virtual HRESULT get_values(VARIANT* values) = 0;
    virtual HRESULT fail(LONG code) = 0;
};
QOMA_COM_INTERFACE_ID(ISample, "{6E1D3C1A-8F61-4D43-9B54-3C0A5A3F7E01}")

const qoma::com::DispatchTable<ISample>& dispatchTableOf(std::type_identity<ISample>);

inline constexpr CLSID CLSID_Sample = qoma::com::guid("{6E1D3C1A-8F61-4D43-9B54-3C0A5A3F7E02}");

class Sample : public qoma::com::DispatchImpl<ISample>, public qoma::com::SupportErrorInfoFor<IID_ISample> {
public:
    using ComInterfaces = qoma::com::Interfaces<ISample, qoma::com::As<IDispatch, ISample>, ISupportErrorInfo>;

    explicit Sample(LONG count = 0) : count_(count) {}

    HRESULT get_count(LONG* value) override
    {
        if (value == nullptr) return E_POINTER;
        *value = count_;
        return S_OK;
    }
    HRESULT put_count(LONG value) override
    {
        count_ = value;
        return S_OK;
    }
    HRESULT combine(LONG a, SHORT b, BSTR c, BSTR* joined) override
    {
        if (joined == nullptr) return E_POINTER;
        const std::string text = std::to_string(a) + "|" + std::to_string(b) + "|" + qoma::com::toUtf8(c);
        *joined = qoma::com::allocBstrUtf8(text);
        return S_OK;
    }
    HRESULT get_twin(LONG offset, ISample** twin) override
    {
        // Makes a separate object whose count is this one plus the offset: 5 with offset 3 gives a
        // twin of 8. The caller owns the reference returned in twin.
        return qoma::com::createInstance<Sample>(IID_ISample, reinterpret_cast<void**>(twin), count_ + offset);
    }
    HRESULT swap(LONG* a, LONG* b) override
    {
        // Both pointers are in-out: each is read and then overwritten, so neither may be null.
        std::swap(*a, *b);
        return S_OK;
    }
    HRESULT countOf(ISample* other, LONG* count) override
    {
        // A missing input object is an invalid argument, unlike the E_POINTER given for a missing
        // output.
        if (other == nullptr) return E_INVALIDARG;
        // Goes through the interface, so other need not be a Sample, and a null count is left for
        // it to judge.
        return other->get_count(count);
    }
    HRESULT get_values(VARIANT* values) override
    {
        // Two elements with lower bound 0: a count of 5 yields 5 and 6.
        SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
        for (LONG i = 0; i < 2; ++i) {
            LONG v = count_ + i;
            SafeArrayPutElement(array, &i, &v);
        }
        values->vt = VT_ARRAY | VT_I4;
        // The array now belongs to the caller, who frees it by clearing the variant. The old
        // content of values is overwritten without being cleared.
        values->parray = array;
        return S_OK;
    }
    HRESULT fail(LONG code) override
    {
        // The code fills the low 16 bits, so 7 gives 0x80040007.
        const HRESULT hr = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<std::uint32_t>(code));
        qoma::com::setErrorInfo(IID_ISample, u"Sample", u"failed on purpose");
        return hr;
    }

private:
    LONG count_;
};

/*
 * Implements just enough of IDispatch to be held by a variant, with the dispatch methods answering
 * E_NOTIMPL. Each AddRef and Release moves a plain counter that references() exposes, so a test
 * can compare it before and after a copy or clear.
 */
#pragma once
// A stack object with a visible reference count, for checking that variants
// and containers take and drop references correctly.
#include "com/Unknown.h"

class CountingObject : public IDispatch {
public:
    int references() const { return references_; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    // Reaching 0 deletes nothing, since the owner's scope ends the object's life.
    ULONG Release() override { return static_cast<ULONG>(--references_); }
    HRESULT GetTypeInfoCount(UINT* count) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

private:
    int references_ = 0;
};

#pragma once
// The object template. A class lists the interfaces it answers in
//   using ComInterfaces = qoma::com::Interfaces<IFoo, qoma::com::As<IDispatch, IFoo>, ...>;
// (IUnknown is answered by the first entry) and may define
//   HRESULT finalConstruct();  void finalRelease();
// ComObject<T> adds the atomic reference count and QueryInterface; each live
// object holds the module lock of the binary that made it.
#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "com/ComPtr.h"
#include "com/ModuleLock.h"
#include "com/Unknown.h"

namespace qoma::com {

// Answer Interface's id with the Via subobject (for IDispatch of a dual
// interface, or an interface reachable through several bases).
template <class Interface, class Via>
struct As {};

namespace detail {
template <class Entry>
struct EntryTraits {
    using Interface = Entry;
    template <class Object>
    static IUnknown* cast(Object* object)
    {
        return static_cast<Entry*>(object);
    }
};
template <class Interface_, class Via>
struct EntryTraits<As<Interface_, Via>> {
    using Interface = Interface_;
    template <class Object>
    static IUnknown* cast(Object* object)
    {
        return static_cast<Interface_*>(static_cast<Via*>(object));
    }
};
} // namespace detail

template <class... Entries>
struct Interfaces {
    static_assert(sizeof...(Entries) > 0, "an object answers at least one interface");
    template <class First, class...>
    struct FirstOf {
        using type = First;
    };

    template <class Object>
    static IUnknown* identity(Object* object)
    {
        return detail::EntryTraits<typename FirstOf<Entries...>::type>::cast(object);
    }
    template <class Object>
    static IUnknown* find(Object* object, REFIID iid)
    {
        if (iid == IID_IUnknown) return identity(object);
        IUnknown* found = nullptr;
        ((found == nullptr && iid == iidOf<typename detail::EntryTraits<Entries>::Interface>()
              ? void(found = detail::EntryTraits<Entries>::cast(object))
              : void()),
         ...);
        return found;
    }
};

template <class T>
HRESULT queryInterfaceOf(T* object, REFIID iid, void** result)
{
    if (result == nullptr) return E_POINTER;
    IUnknown* found = T::ComInterfaces::find(object, iid);
    *result = found;
    if (found == nullptr) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

template <class T>
void callFinalRelease(T* object)
{
    if constexpr (requires { object->finalRelease(); }) object->finalRelease();
}

template <class T>
HRESULT callFinalConstruct(T* object)
{
    if constexpr (requires { object->finalConstruct(); })
        return object->finalConstruct();
    else
        return S_OK;
}

// An ordinary object: deleted on its last Release.
template <class T>
class ComObject final : public T {
public:
    template <class... A>
    explicit ComObject(A&&... args) : T(std::forward<A>(args)...)
    {
        lockModule();
    }
    ~ComObject() { unlockModule(); }

    HRESULT QueryInterface(REFIID iid, void** result) override { return queryInterfaceOf<T>(this, iid, result); }
    ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            // Guards against a finalRelease that hands out and drops a reference.
            references_.store(1, std::memory_order_relaxed);
            callFinalRelease<T>(this);
            delete this;
        }
        return left;
    }

    // A new object with one reference for the caller, after finalConstruct.
    template <class... A>
    static HRESULT create(ComPtr<ComObject>& out, A&&... args)
    {
        auto* object = new (std::nothrow) ComObject(std::forward<A>(args)...);
        if (object == nullptr) return E_OUTOFMEMORY;
        object->AddRef();
        const HRESULT hr = callFinalConstruct<T>(object);
        if (FAILED(hr)) {
            object->Release();
            return hr;
        }
        out = ComPtr<ComObject>::attach(object);
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{0};
};

// Creates an object and asks it for one interface.
template <class T, class... A>
HRESULT createInstance(REFIID iid, void** result, A&&... args)
{
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    ComPtr<ComObject<T>> object;
    const HRESULT hr = ComObject<T>::create(object, std::forward<A>(args)...);
    if (FAILED(hr)) return hr;
    return object->QueryInterface(iid, result);
}

// An object that lives as long as the module (a singleton): its references
// hold the module lock instead of deciding its lifetime. Made on the heap,
// it may outlive its owner: see ownerEnds.
template <class T>
class ComObjectGlobal final : public T {
public:
    template <class... A>
    explicit ComObjectGlobal(A&&... args) : T(std::forward<A>(args)...)
    {}
    ~ComObjectGlobal() { callFinalRelease<T>(this); }

    HRESULT QueryInterface(REFIID iid, void** result) override { return queryInterfaceOf<T>(this, iid, result); }
    ULONG AddRef() override
    {
        lockModule();
        return (references_.fetch_add(1, std::memory_order_relaxed) + 1) & ~kOwned;
    }
    ULONG Release() override
    {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        unlockModule();
        if (left == 0) delete this; // the owner went before this last reference
        return left & ~kOwned;
    }
    HRESULT finalConstructResult() const { return constructResult_; }
    void construct() { constructResult_ = callFinalConstruct<T>(this); }
    // For an object made with new: its owner lets go. It goes now, or with
    // the last reference a client still holds. A module's statics end at the
    // process's exit before the globals of a client that loaded it later, and
    // a reference such a client holds must stay good until it lets go (crash).
    void ownerEnds()
    {
        if (references_.fetch_sub(kOwned, std::memory_order_acq_rel) == kOwned) delete this;
    }

private:
    static constexpr ULONG kOwned = ULONG{1} << 30; // the owner's share of the count
    std::atomic<ULONG> references_{kOwned};
    HRESULT constructResult_ = S_OK;
};

// An object the module keeps (a class factory): it locks the module only
// while someone besides the module holds it.
template <class T>
class ComObjectCached final : public T {
public:
    template <class... A>
    explicit ComObjectCached(A&&... args) : T(std::forward<A>(args)...)
    {}

    HRESULT QueryInterface(REFIID iid, void** result) override { return queryInterfaceOf<T>(this, iid, result); }
    ULONG AddRef() override
    {
        const ULONG now = references_.fetch_add(1, std::memory_order_relaxed) + 1;
        if (now == 2) lockModule();
        return now;
    }
    ULONG Release() override
    {
        const ULONG now = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (now == 1) unlockModule();
        return now;
    }

private:
    std::atomic<ULONG> references_{1}; // the module's own reference
};

} // namespace qoma::com

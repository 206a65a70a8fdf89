#pragma once
// Class factories: an ordinary one makes a new object per CreateInstance, a
// singleton one hands out the one object it was built with.
#include "com/ComObject.h"
#include "com/ModuleLock.h"
#include "com/Unknown.h"

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
QOMA_COM_INTERFACE_ID(IClassFactory, "{00000001-0000-0000-C000-000000000046}")

namespace qoma::com {

class ClassFactoryBase : public IClassFactory {
public:
    using ComInterfaces = Interfaces<IClassFactory>;
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            lockModule();
        else
            unlockModule();
        return S_OK;
    }

protected:
    static HRESULT checkCreateArguments(IUnknown* outer, void** object)
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return S_OK;
    }
};

template <class T>
class ClassFactory : public ClassFactoryBase {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        const HRESULT checked = checkCreateArguments(outer, object);
        if (FAILED(checked)) return checked;
        return createInstance<T>(iid, object);
    }
};

// The object is built with the factory and lives as long as the module, and
// after it for as long as a client still holds it.
template <class T>
class SingletonClassFactory : public ClassFactoryBase {
public:
    SingletonClassFactory() : instance_(new ComObjectGlobal<T>()) { instance_->construct(); }
    ~SingletonClassFactory() { instance_->ownerEnds(); }
    SingletonClassFactory(const SingletonClassFactory&) = delete;
    SingletonClassFactory& operator=(const SingletonClassFactory&) = delete;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        const HRESULT checked = checkCreateArguments(outer, object);
        if (FAILED(checked)) return checked;
        if (FAILED(instance_->finalConstructResult())) return instance_->finalConstructResult();
        return instance_->QueryInterface(iid, object);
    }

private:
    ComObjectGlobal<T>* const instance_;
};

// The class object of a class, made at the first request and kept by the
// module until it is unloaded.
template <class Factory>
HRESULT keptClassObject(REFIID iid, void** object)
{
    static ComObjectCached<Factory> factory;
    return factory.QueryInterface(iid, object);
}

template <class T>
HRESULT classObjectOf(REFIID iid, void** object)
{
    return keptClassObject<ClassFactory<T>>(iid, object);
}
template <class T>
HRESULT singletonClassObjectOf(REFIID iid, void** object)
{
    return keptClassObject<SingletonClassFactory<T>>(iid, object);
}

} // namespace qoma::com

#pragma once
// Making a COM object of the component and handing it to a client. The maker
// is a parameter so that a test can stand in a creation that fails.

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/HResult.h"

#include <utility>

namespace Nexolink {

template <class T>
using ObjectMaker = HRESULT (*)(qoma::com::ComPtr<qoma::com::ComObject<T>>& object);

template <class T>
HRESULT makeObject(qoma::com::ComPtr<qoma::com::ComObject<T>>& object)
{
    return qoma::com::ComObject<T>::create(object);
}

// Makes a new T, lets fill set it up and hands its interface I to the caller
// with one reference. E_POINTER for a null out argument; when the object
// cannot be made, that failure is the result and *out is null.
template <class T, class I, class Fill>
HRESULT handOutNew(I** out, Fill&& fill, ObjectMaker<T> make = &makeObject<T>)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    qoma::com::ComPtr<qoma::com::ComObject<T>> object;
    const HRESULT made = make(object);
    if (FAILED(made)) return made;
    std::forward<Fill>(fill)(static_cast<T&>(*object.get()));
    *out = static_cast<I*>(object.detach());
    return S_OK;
}

} // namespace Nexolink

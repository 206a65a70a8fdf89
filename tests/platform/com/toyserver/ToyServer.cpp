// The toy in-process server: an ordinary class and a singleton class, both
// dual, exported through the four server entry points.
#include <array>
#include <string>

#include "com/Client.h"
#include "com/ErrorInfo.h"
#include "com/Server.h"
#include "platform/com/toyserver/ToyCounter.h"
#include "platform/com/toyserver/ToyInterfaces.h"

using namespace qoma::com;

// Reading and writing value share id 1, as a property's two halves do, and the entry kind selects
// the method.
const DispatchTable<IToySingleton>& dispatchTableOf(std::type_identity<IToySingleton>)
{
    static constexpr DispatchEntry<IToySingleton> entries[] = {
        propertyGet<IToySingleton, &IToySingleton::get_value>("value", 1),
        propertyPut<IToySingleton, &IToySingleton::put_value>("value", 1),
    };
    static constexpr DispatchTable<IToySingleton> table{entries};
    return table;
}

namespace {

// Keeps one number that lasts as long as the object. Since the class is served as a singleton, a
// value put by one client is seen by the next.
class ToySingleton : public DispatchImpl<IToySingleton> {
public:
    using ComInterfaces = Interfaces<IToySingleton, As<IDispatch, IToySingleton>>;
    HRESULT get_value(LONG* value) override
    {
        if (value == nullptr) return E_POINTER;
        *value = value_;
        return S_OK;
    }
    HRESULT put_value(LONG value) override
    {
        value_ = value;
        return S_OK;
    }

private:
    LONG value_ = 0;
};

// Pairs each class's registration data with the function that supplies its class object. A class
// id with no row here, such as CLSID_ToyUnknown, is not served.
std::span<const ServerClass> toyClasses()
{
    // Static because the returned span only refers to the array and does not keep it alive.
    static const ServerClass classes[] = {
        {{CLSID_ToyCounter, kToyCounterProgId, kToyCounterIndependentProgId, "ToyCounter Class"},
         &classObjectOf<ToyCounter>},
        {{CLSID_ToySingleton, kToySingletonProgId, "Qoma.ToySingleton", "ToySingleton Class"},
         &singletonClassObjectOf<ToySingleton>},
    };
    return classes;
}

const TypeLibInfo* toyTypeLibrary()
{
    // Static for the same reason, as the library description outlives this call.
    static const InterfaceRegistration interfaces[] = {{IID_IToyCounter, "IToyCounter"},
                                                       {IID_IToySingleton, "IToySingleton"}};
    static const TypeLibInfo library{LIBID_ToyLib, 1, 0, "Toy library", interfaces};
    return &library;
}

} // namespace

// Placed outside the unnamed namespace because exported entry points need external linkage.
QOMA_COM_SERVER_EXPORTS(toyClasses, toyTypeLibrary)

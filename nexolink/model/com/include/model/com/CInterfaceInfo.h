#pragma once
// The COM class of an interface info: made only by the component, from one
// hardware interface, and handed to the client with one reference.

#include "com/ComObject.h"
#include "model/com/FieldbusInterfaceInfo.h"
#include "model/com/HandOut.h"
#include "typelib/IInterfaceInfo.h"

#include <memory>
#include <vector>

namespace Nexolink {

class HardwareInterface;

class CInterfaceInfo : public qoma::com::DispatchImpl<IInterfaceInfo>, public FieldbusInterfaceInfo {
public:
    using ComInterfaces = qoma::com::Interfaces<IInterfaceInfo, qoma::com::As<IDispatch, IInterfaceInfo>>;
    using HardwareList = std::vector<std::shared_ptr<HardwareInterface>>;

    HRESULT get_name(BSTR* pVal) override;
    HRESULT get_nameToOpen(BSTR* pVal) override;
    HRESULT get_uniqueId(LONG* pVal) override;

    // A new object with the name, name to open and unique id of the hardware.
    static HRESULT describe(const HardwareInterface& hardware, IInterfaceInfo** out,
                            ObjectMaker<CInterfaceInfo> make = &makeObject<CInterfaceInfo>);
    // Entry number (1-based) of a fieldbus interface's hardware list:
    // E_POINTER for a null out argument, E_INVALIDARG for a number outside
    // the list, E_FAIL for an empty entry.
    static HRESULT describeEntry(const HardwareList& hardware, LONG number, IInterfaceInfo** out);
    // The hardware interface a fieldbus interface has selected: with none,
    // S_OK and the out argument left as it was.
    static HRESULT describeSelected(const HardwareInterface* selected, IInterfaceInfo** out);
};

} // namespace Nexolink

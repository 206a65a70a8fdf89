#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// The devices of a range text (dual); getting one connects it.
struct IFieldbusDeviceList : IDispatch {
    virtual HRESULT get_DeviceWithID(LONG id, IFieldbusDevice** pVal) = 0;       // 0x1
    virtual HRESULT get_DeviceAtNumber(LONG number, IFieldbusDevice** pVal) = 0; // 0x2
    virtual HRESULT get_NumberOfDevices(LONG* pVal) = 0;                         // 0x3
    virtual HRESULT get_Range(BSTR* pVal) = 0;                                   // 0x4
};
QOMA_COM_INTERFACE_ID(IFieldbusDeviceList, "{DF36864B-BA16-4C37-A0E3-377DD89A5798}")
const qoma::com::DispatchTable<IFieldbusDeviceList>& dispatchTableOf(std::type_identity<IFieldbusDeviceList>);

} // namespace Nexolink

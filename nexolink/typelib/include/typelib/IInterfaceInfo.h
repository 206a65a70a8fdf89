#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// A snapshot of one piece of hardware (dual).
struct IInterfaceInfo : IDispatch {
    virtual HRESULT get_name(BSTR* pVal) = 0;       // 0x1
    virtual HRESULT get_nameToOpen(BSTR* pVal) = 0; // 0x2
    virtual HRESULT get_uniqueId(LONG* pVal) = 0;   // 0x3
};
QOMA_COM_INTERFACE_ID(IInterfaceInfo, "{A1B19C1D-E412-4AF2-B271-F70C7EA2820F}")
const qoma::com::DispatchTable<IInterfaceInfo>& dispatchTableOf(std::type_identity<IInterfaceInfo>);

} // namespace Nexolink

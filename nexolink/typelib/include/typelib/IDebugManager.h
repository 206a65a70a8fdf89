#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// A client's own trace lines and log files (dual).
struct IDebugManager : IDispatch {
    virtual HRESULT write(SHORT debugLevel, BSTR componentName, BSTR debugText) = 0; // 0x1
    virtual HRESULT openFile(SHORT debugLevel, BSTR fileName) = 0;                   // 0x2
};
QOMA_COM_INTERFACE_ID(IDebugManager, "{0C61CC7C-7178-4187-84C3-C84A93E1AF02}")
const qoma::com::DispatchTable<IDebugManager>& dispatchTableOf(std::type_identity<IDebugManager>);

} // namespace Nexolink

#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// The header of a loaded firmware file (dual). The version pairs carry no
// direction in the library, as in IFlashProgressState.
struct IFlashDataHeaderInfo : IDispatch {
    virtual HRESULT getDate(BSTR* date) = 0;                       // 1
    virtual HRESULT getApiEntry(BSTR* apiName) = 0;                // 2
    virtual HRESULT getProgVersion(LONG* v1, LONG* v2) = 0;        // 3
    virtual HRESULT getVersion(LONG* v1, LONG* v2) = 0;            // 4
    virtual HRESULT getVersionString(BSTR* versionstring) = 0;     // 5
    virtual HRESULT getProgVersionString(BSTR* versionstring) = 0; // 6
};
QOMA_COM_INTERFACE_ID(IFlashDataHeaderInfo, "{9BD864D0-E56F-48F2-9966-ABE9461BC9AC}")
const qoma::com::DispatchTable<IFlashDataHeaderInfo>& dispatchTableOf(std::type_identity<IFlashDataHeaderInfo>);

} // namespace Nexolink

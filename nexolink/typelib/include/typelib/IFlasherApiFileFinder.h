/*
 * Declares the contract for inspecting and adjusting how a flasher finds its flash-API and icon
 * files. The two format strings and the path can be written, while the header's format string and
 * the resulting names are read-only. Clients get the object from IFlasher, as its class is not
 * marked for creation by clients.
 */
#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// A live view of a flasher's flash-API file-name finder (dual).
struct IFlasherApiFileFinder : IDispatch {
    virtual HRESULT get_ApiFileFormatString(BSTR* pVal) = 0;           // 1
    virtual HRESULT put_ApiFileFormatString(BSTR newVal) = 0;          // 1
    virtual HRESULT get_IconFileFormatString(BSTR* pVal) = 0;          // 2
    virtual HRESULT put_IconFileFormatString(BSTR newVal) = 0;         // 2
    virtual HRESULT get_PATH(BSTR* pVal) = 0;                          // 3
    virtual HRESULT put_PATH(BSTR newVal) = 0;                         // 3
    virtual HRESULT get_DataHeaderApiNameFormatString(BSTR* pVal) = 0; // 4
    virtual HRESULT get_ResultApiFileName(BSTR* pVal) = 0;             // 5
    virtual HRESULT get_ResultIconName(BSTR* pVal) = 0;                // 6
    virtual HRESULT hasDataHeaderApiName(LONG* has) = 0;               // 7
};
QOMA_COM_INTERFACE_ID(IFlasherApiFileFinder, "{ABCD1976-7188-46BA-9D8D-E9173C4323FC}")
const qoma::com::DispatchTable<IFlasherApiFileFinder>& dispatchTableOf(std::type_identity<IFlasherApiFileFinder>);

} // namespace Nexolink

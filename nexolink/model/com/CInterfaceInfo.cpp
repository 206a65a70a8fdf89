/*
 * Copies the name, name to open and unique id of a hardware interface into a new COM object, whose
 * getters then hand out those copies. describeEntry and describeSelected check their arguments and
 * both end in describe, which leaves creation and the reference count to handOutNew.
 */
#include "model/com/CInterfaceInfo.h"

#include "common/Dbg.h"
#include "hardware/HardwareInterface.h"
#include "model/com/ComResults.h"

namespace Nexolink {

HRESULT CInterfaceInfo::get_name(BSTR* pVal)
{
    CORVANE_TRACE("get_name");
    return giveText(getName(), pVal);
}

HRESULT CInterfaceInfo::get_nameToOpen(BSTR* pVal)
{
    CORVANE_TRACE("get_nameToOpen");
    return giveText(getNameToOpen(), pVal);
}

HRESULT CInterfaceInfo::get_uniqueId(LONG* pVal)
{
    CORVANE_TRACE("get_uniqueId");
    if (pVal == nullptr) return E_POINTER;
    *pVal = getUniqueId();
    return S_OK;
}

HRESULT CInterfaceInfo::describe(const HardwareInterface& hardware, IInterfaceInfo** out,
                                 ObjectMaker<CInterfaceInfo> make)
{
    return handOutNew<CInterfaceInfo>(
        out,
        [&](CInterfaceInfo& info) {
            info.setName(hardware.getName());
            info.setNameToOpen(hardware.getNameToOpen());
            info.setUniqueId(hardware.getUniqueId());
        },
        make);
}

HRESULT CInterfaceInfo::describeEntry(const HardwareList& hardware, LONG number, IInterfaceInfo** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The number is 1-based: with three entries 1 to 3 pass, and 3 reads index 2. Zero has to be
    // refused before the subtraction below, since 0 - 1 as a size_t wraps round to a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > hardware.size()) return E_INVALIDARG;
    const HardwareInterface* entry = hardware[static_cast<std::size_t>(number) - 1].get();
    if (entry == nullptr) return E_FAIL;
    return describe(*entry, out);
}

HRESULT CInterfaceInfo::describeSelected(const HardwareInterface* selected, IInterfaceInfo** out)
{
    if (out == nullptr) return E_POINTER;
    // None selected is no failure: the out argument stays as the caller gave it.
    if (selected == nullptr) return S_OK;
    return describe(*selected, out);
}

} // namespace Nexolink

/*
 * Holds the ids and the text of one scan range and turns an id or a position into a connected
 * device by calling the owning interface. initialize must come first: without an owner both
 * lookups return E_FAIL. The list keeps ids, not devices, so a lookup runs a connect each time it
 * is called.
 */
#include "model/com/CFieldbusDeviceList.h"

#include "model/com/ComResults.h"
#include "typelib/IFieldbusInterface.h"

namespace Nexolink {

void CFieldbusDeviceList::initialize(qoma::com::ComPtr<IFieldbusInterface> owner, std::vector<int32_t> ids,
                                     const corvane::WString& range)
{
    owner_ = std::move(owner);
    ids_ = std::move(ids);
    range_ = range;
}

HRESULT CFieldbusDeviceList::get_DeviceWithID(LONG id, IFieldbusDevice** pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    if (!owner_) return E_FAIL;
    // The id is not compared with ids_, so one outside the list's range is passed to the owner as
    // well.
    return owner_->connectDeviceWithId(id, pVal);
}

HRESULT CFieldbusDeviceList::get_DeviceAtNumber(LONG number, IFieldbusDevice** pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    // Positions start at 1: with three ids, 1 to 3 are valid. The test for less than 1 matters
    // because 0 would pass the size test and then index in front of the first id.
    if (!owner_ || number < 1 || static_cast<std::size_t>(number) > ids_.size()) return E_FAIL;
    return owner_->connectDeviceWithId(ids_[static_cast<std::size_t>(number) - 1], pVal);
}

HRESULT CFieldbusDeviceList::get_NumberOfDevices(LONG* pVal)
{
    if (pVal == nullptr) return E_POINTER;
    *pVal = static_cast<LONG>(ids_.size());
    return S_OK;
}

HRESULT CFieldbusDeviceList::get_Range(BSTR* pVal)
{
    return giveText(range_, pVal);
}

} // namespace Nexolink

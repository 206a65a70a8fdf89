#pragma once
// The COM class of the devices of a range text: the ids of the range, in
// ascending order, and the interface that connects them. Getting a device
// from the list connects it through the interface.

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "common/WString.h"
#include "typelib/IFieldbusDeviceList.h"

#include <cstdint>
#include <vector>

namespace Nexolink {

class CFieldbusDeviceList : public qoma::com::DispatchImpl<IFieldbusDeviceList> {
public:
    using ComInterfaces = qoma::com::Interfaces<IFieldbusDeviceList, qoma::com::As<IDispatch, IFieldbusDeviceList>>;

    // The list holds a reference on the interface for its lifetime.
    void initialize(qoma::com::ComPtr<IFieldbusInterface> owner, std::vector<int32_t> ids,
                    const corvane::WString& range);

    // Connects the id (listed or not); E_FAIL without an interface.
    HRESULT get_DeviceWithID(LONG id, IFieldbusDevice** pVal) override;
    // Connects the id at the 1-based position; E_FAIL outside 1 to the count.
    HRESULT get_DeviceAtNumber(LONG number, IFieldbusDevice** pVal) override;
    HRESULT get_NumberOfDevices(LONG* pVal) override;
    HRESULT get_Range(BSTR* pVal) override;

private:
    qoma::com::ComPtr<IFieldbusInterface> owner_;
    std::vector<int32_t> ids_;
    corvane::WString range_;
};

} // namespace Nexolink

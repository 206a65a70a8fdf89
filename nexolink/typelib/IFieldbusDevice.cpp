/*
 * Gives clients that call through IDispatch the names and ids of a fieldbus device's members, in
 * one constant table shared by all callers.
 */
#include "typelib/IFieldbusDevice.h"

namespace Nexolink {

using namespace qoma::com;
using I = IFieldbusDevice;

const DispatchTable<I>& dispatchTableOf(std::type_identity<I>)
{
    // The id 15 has no entry. ignoreErrors is the only property with a put entry, under the same
    // id 7 as its get. get_Parameter and set_Parameter are two methods with ids of their own, 4
    // and 5, and not the two halves of one property. These entries leave out the descriptive text.
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_vendorName>("vendorName", 1),
        propertyGet<I, &I::get_productCode>("productCode", 2),
        propertyGet<I, &I::get_deviceVersion>("deviceVersion", 3),
        method<I, &I::get_Parameter>("get_Parameter", 4),
        method<I, &I::set_Parameter>("set_Parameter", 5),
        propertyGet<I, &I::get_uniqueId>("uniqueId", 6),
        propertyGet<I, &I::get_ignoreErrors>("ignoreErrors", 7),
        propertyPut<I, &I::put_ignoreErrors>("ignoreErrors", 7),
        method<I, &I::startUpload>("startUpload", 8),
        method<I, &I::stopUpload>("stopUpload", 9),
        propertyGet<I, &I::get_uploadBuffer>("uploadBuffer", 10),
        propertyGet<I, &I::get_uploadErrorText>("uploadErrorText", 11),
        propertyGet<I, &I::get_lastErrorCode>("lastErrorCode", 12),
        propertyGet<I, &I::get_lastErrorString>("lastErrorString", 13),
        propertyGet<I, &I::get_motorType>("motorType", 14),
        propertyGet<I, &I::get_serialNumber>("serialNumber", 16),
        propertyGet<I, &I::get_deviceDate>("deviceDate", 17),
        propertyGet<I, &I::get_familyCode>("familyCode", 18),
        propertyGet<I, &I::get_flashCompatibilityValue>("flashCompatibilityValue", 19),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

} // namespace Nexolink

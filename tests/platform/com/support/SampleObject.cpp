/*
 * Maps names and dispatch ids to the methods of ISample, which is what lets calls by name or id
 * reach them. The getter and setter of count share id 1 and differ only in the kind of entry.
 */
#include "platform/com/support/SampleObject.h"

using namespace qoma::com;

const DispatchTable<ISample>& dispatchTableOf(std::type_identity<ISample>)
{
    static constexpr DispatchEntry<ISample> entries[] = {
        propertyGet<ISample, &ISample::get_count>("count", 1),
        propertyPut<ISample, &ISample::put_count>("count", 1),
        method<ISample, &ISample::combine>("combine", 2),
        propertyGet<ISample, &ISample::get_twin>("twin", 3),
        method<ISample, &ISample::swap>("swap", 4),
        method<ISample, &ISample::countOf>("countOf", 5),
        propertyGet<ISample, &ISample::get_values>("values", 6),
        method<ISample, &ISample::fail>("fail", 7),
    };
    static constexpr DispatchTable<ISample> table{entries};
    return table;
}

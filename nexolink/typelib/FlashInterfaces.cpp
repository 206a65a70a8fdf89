// Dispatch tables of the flashing interfaces.
#include "typelib/IFieldbusDevice.h"
#include "typelib/IFlashDataHeaderInfo.h"
#include "typelib/IFlashProgressState.h"
#include "typelib/IFlasher.h"
#include "typelib/IFlasherApiFileFinder.h"

namespace Nexolink {

using namespace qoma::com;

// The argument carries no data; its type only selects this overload among the functions of the
// same name, so generic code can ask for the table of an interface it knows as a template
// parameter.
const DispatchTable<IFlasher>& dispatchTableOf(std::type_identity<IFlasher>)
{
    using I = IFlasher;
    // The dispatch ids are written out and do not follow from the position, so entries can be
    // moved without renumbering. Clients may have stored an id at their own build, so an entry has
    // to keep its number. The ids 2, 3, 7 and 15 to 17 have no entry in this table. The member
    // pointer is checked by the compiler, the name string beside it is not: a renamed method needs
    // both changed, and clients that look members up by name depend on the string.
    static constexpr DispatchEntry<I> entries[] = {
        method<I, &I::setFlashData>("setFlashData", 1, "Methode setFlashData"),
        method<I, &I::setDefaultFlashApiData>("setDefaultFlashApiData", 4, "Methode setDefaultFlashApiData"),
        method<I, &I::flashDevice>("flashDevice", 5, "Methode flashDevice"),
        method<I, &I::checkCompatibility>("checkCompatibility", 6, "Methode checkCompatibility"),
        method<I, &I::showFlashDataContentsPrepair>("showFlashDataContentsPrepair", 8,
                                                    "Methode showFlashDataContentsPrepair"),
        method<I, &I::showFlashDataContents>("showFlashDataContents", 9, "Methode showFlashDataContents"),
        method<I, &I::cancelFlash>("cancelFlash", 10, "Methode cancelFlash"),
        method<I, &I::getLastEventFlashState>("getLastEventFlashState", 11, "Methode getLastEventFlashState"),
        method<I, &I::getFlashProgressState>("getFlashProgressState", 12, "Methode getFlashProgressState"),
        method<I, &I::getFlashDataFilename>("getFlashDataFilename", 13, "Methode getFlashDataFilename"),
        method<I, &I::getFlashApiFilename>("getFlashApiFilename", 14, "Methode getFlashApiFilename"),
        method<I, &I::hasFlashData>("hasFlashData", 18, "Methode hasFlashData"),
        method<I, &I::hasFlashApiData>("hasFlashApiData", 19, "Methode hasFlashApiData"),
        method<I, &I::getFlashDataHeaderInfo>("getFlashDataHeaderInfo", 20, "Methode getFlashDataHeaderInfo"),
        method<I, &I::setFlashApiData>("setFlashApiData", 21, "Methode setFlashApiData"),
        method<I, &I::getDefaultFlashApiDataFilename>("getDefaultFlashApiDataFilename", 22,
                                                      "Methode getDefaultFlashApiDataFilename"),
        method<I, &I::getFlashApiDataIconFileName>("getFlashApiDataIconFileName", 23,
                                                   "Methode getFlashApiDataIconFileName"),
        method<I, &I::getFlasherApiFileFinder>("getFlasherApiFileFinder", 24, "Methode getFlasherApiFileFinder"),
        method<I, &I::getErrorText>("getErrorText", 25, "Methode getErrorText"),
    };
    // Static like the entries, since the caller gets a reference that must outlive this call; as a
    // constant expression the table is ready before any thread can ask for it.
    static constexpr DispatchTable<I> table{entries};
    return table;
}

const DispatchTable<IFlashProgressState>& dispatchTableOf(std::type_identity<IFlashProgressState>)
{
    using I = IFlashProgressState;
    // Ids count within one interface only: 1 is getFlashState here and setFlashData in the
    // flasher's table. The state and its name are separate members, 1 and 6 for the flash state, 2
    // and 7 for the end state.
    static constexpr DispatchEntry<I> entries[] = {
        method<I, &I::getFlashState>("getFlashState", 1, "Methode getFlashState"),
        method<I, &I::getEndState>("getEndState", 2, "Methode getEndState"),
        method<I, &I::getFlashProcessMajorSteps>("getFlashProcessMajorSteps", 3, "Methode getFlashProcessMajorSteps"),
        method<I, &I::getFlashProcessMinorSteps>("getFlashProcessMinorSteps", 4, "Methode getFlashProcessMinorSteps"),
        method<I, &I::hasMinorSteps>("hasMinorSteps", 5, "Methode hasMinorSteps"),
        method<I, &I::getFlashStateName>("getFlashStateName", 6, "Methode getFlashStateName"),
        method<I, &I::getEndStateName>("getEndStateName", 7, "Methode getEndStateName"),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

const DispatchTable<IFlashDataHeaderInfo>& dispatchTableOf(std::type_identity<IFlashDataHeaderInfo>)
{
    using I = IFlashDataHeaderInfo;
    // A version and its string form are entries of their own, and their ids do not run in step:
    // getProgVersion is 3 with its string at 6, getVersion is 4 with its string at 5.
    static constexpr DispatchEntry<I> entries[] = {
        method<I, &I::getDate>("getDate", 1, "Methode getDate"),
        method<I, &I::getApiEntry>("getApiEntry", 2, "Methode getApiEntry"),
        method<I, &I::getProgVersion>("getProgVersion", 3, "Methode getProgVersion"),
        method<I, &I::getVersion>("getVersion", 4, "Methode getVersion"),
        method<I, &I::getVersionString>("getVersionString", 5, "Methode getVersionString"),
        method<I, &I::getProgVersionString>("getProgVersionString", 6, "Methode getProgVersionString"),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

const DispatchTable<IFlasherApiFileFinder>& dispatchTableOf(std::type_identity<IFlasherApiFileFinder>)
{
    using I = IFlasherApiFileFinder;
    // Reading and writing a property share one name and one id, and the kind of access tells them
    // apart; the two entries have to agree in both. Ten entries thus use only the ids 1 to 7. The
    // properties 4, 5 and 6 have no put entry and can only be read through this table, while
    // hasDataHeaderApiName is a method and is called, not read.
    static constexpr DispatchEntry<I> entries[] = {
        propertyGet<I, &I::get_ApiFileFormatString>("ApiFileFormatString", 1, "Eigenschaft ApiFileFormatString"),
        propertyPut<I, &I::put_ApiFileFormatString>("ApiFileFormatString", 1, "Eigenschaft ApiFileFormatString"),
        propertyGet<I, &I::get_IconFileFormatString>("IconFileFormatString", 2, "Eigenschaft IconFileFormatString"),
        propertyPut<I, &I::put_IconFileFormatString>("IconFileFormatString", 2, "Eigenschaft IconFileFormatString"),
        propertyGet<I, &I::get_PATH>("PATH", 3, "Eigenschaft PATH"),
        propertyPut<I, &I::put_PATH>("PATH", 3, "Eigenschaft PATH"),
        propertyGet<I, &I::get_DataHeaderApiNameFormatString>("DataHeaderApiNameFormatString", 4,
                                                              "Eigenschaft DataHeaderApiNameFormatString"),
        propertyGet<I, &I::get_ResultApiFileName>("ResultApiFileName", 5, "Eigenschaft ResultApiFileName"),
        propertyGet<I, &I::get_ResultIconName>("ResultIconName", 6, "Eigenschaft ResultIconName"),
        method<I, &I::hasDataHeaderApiName>("hasDataHeaderApiName", 7, "Methode hasDataHeaderApiName"),
    };
    static constexpr DispatchTable<I> table{entries};
    return table;
}

} // namespace Nexolink

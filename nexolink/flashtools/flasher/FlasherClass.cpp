/*
 * Pairs the flasher's registration data with the function that supplies its class object, for the
 * COM server.
 */
#include "flashtools/flasher/FlasherClass.h"

#include "flashtools/flasher/CFlasher.h"

#include "typelib/TypeLibrary.h"

namespace Nexolink {

const qoma::com::ServerClass& flasherServerClass()
{
    static const qoma::com::ServerClass entry{kFlasherRegistration, &qoma::com::classObjectOf<CFlasher>};
    return entry;
}

} // namespace Nexolink

// The component's class table and its four server entry points. A class that
// clients create joins by one row of the table; the classes the component
// makes itself are handed out through methods and are not listed.
#include "com/Server.h"
#include "model/com/CCommunicationManager.h"
#include "typelib/TypeLibrary.h"

#include <span>

namespace {

using qoma::com::ServerClass;

std::span<const ServerClass> nexolinkClasses() {
    static const ServerClass classes[] = {
        // One communication manager per process, shared by every client.
        {Nexolink::kCommunicationManagerRegistration,
         &qoma::com::singletonClassObjectOf<Nexolink::CCommunicationManager>},
    };
    return classes;
}

const qoma::com::TypeLibInfo* nexolinkTypeLibrary() { return &Nexolink::typeLibraryRegistration(); }

}  // namespace

QOMA_COM_SERVER_EXPORTS(nexolinkClasses, nexolinkTypeLibrary)

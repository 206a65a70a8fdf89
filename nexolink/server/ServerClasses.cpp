// The component's class table and its four server entry points. A class that
// clients create joins by one row of the table; the classes the component
// makes itself are handed out through methods and are not listed.
#include "ComponentAssembly.h"

#include "com/Server.h"
#include "flashtools/flasher/FlasherClass.h"
#include "model/com/CCommunicationManager.h"
#include "typelib/TypeLibrary.h"

#include <span>

namespace {

using qoma::com::ServerClass;

// A client reaches the component through a class object first: the pieces
// are joined before the first one is handed out.
HRESULT managerClassObject(REFIID iid, void** object)
{
    Nexolink::assembleComponent();
    return qoma::com::singletonClassObjectOf<Nexolink::CCommunicationManager>(iid, object);
}

HRESULT flasherClassObject(REFIID iid, void** object)
{
    Nexolink::assembleComponent();
    return Nexolink::flasherServerClass().getClassObject(iid, object);
}

std::span<const ServerClass> nexolinkClasses()
{
    static const ServerClass classes[] = {
        // One communication manager per process, shared by every client.
        {Nexolink::kCommunicationManagerRegistration, &managerClassObject},
        // A new flasher per creation.
        {Nexolink::flasherServerClass().registration, &flasherClassObject},
    };
    return classes;
}

const qoma::com::TypeLibInfo* nexolinkTypeLibrary()
{
    return &Nexolink::typeLibraryRegistration();
}

} // namespace

QOMA_COM_SERVER_EXPORTS(nexolinkClasses, nexolinkTypeLibrary)

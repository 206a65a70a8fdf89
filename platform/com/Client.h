#pragma once
// Creating objects of registered in-process servers: the registration file
// names the library of a class, the library is loaded (and kept loaded until
// CoFreeUnusedLibraries finds it unused), and its class factory makes the
// object.
#include <optional>
#include <string>
#include <string_view>

#include "com/Guid.h"
#include "com/HResult.h"
#include "com/Unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;

// CO_E_CLASSSTRING for a ProgID that is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads the loaded server libraries whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace qoma::com {

// The ProgID registered for a class, if any.
std::optional<std::string> progIdOfClass(REFCLSID clsid);
// Creates an object from a ProgID or from a class id in registry form.
HRESULT createObject(std::u16string_view progIdOrClsid, REFIID iid, void** object);
// The error info of a component class: the description, the class's
// registered ProgID as the source (none when unregistered) and the interface.
HRESULT reportError(REFCLSID clsid, REFIID iid, std::u16string_view description);

} // namespace qoma::com

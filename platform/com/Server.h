#pragma once
// What an in-process server library is made of: its class table, its type
// library's identity, and the four exports. A server library is built with
// hidden visibility and writes, in one source file,
//   QOMA_COM_SERVER_EXPORTS(classTable, typeLibrary)
// where classTable() returns std::span<const qoma::com::ServerClass> and
// typeLibrary() returns const qoma::com::TypeLibInfo* (null when none).
#include <dlfcn.h>

#include <span>
#include <string>
#include <string_view>

#include "com/ClassFactory.h"
#include "com/Guid.h"
#include "com/HResult.h"
#include "com/ModuleLock.h"

namespace qoma::com {

struct ClassRegistration {
    CLSID clsid;
    std::string_view progId;                   // "Vendor.Class.1"
    std::string_view versionIndependentProgId; // "Vendor.Class"
    std::string_view description;              // default value of the keys
    std::string_view threadingModel = "Apartment";
};

struct ServerClass {
    ClassRegistration registration;
    HRESULT (*getClassObject)(REFIID iid, void** object);
};

struct InterfaceRegistration {
    IID iid;
    std::string_view name;
};

struct TypeLibInfo {
    GUID libid;
    WORD majorVersion;
    WORD minorVersion;
    std::string_view helpString;
    std::span<const InterfaceRegistration> interfaces;
};

HRESULT serverGetClassObject(std::span<const ServerClass> classes, REFCLSID clsid, REFIID iid, void** object);
// Writes each class's keys (the class key is removed and rewritten) and the
// type library's keys, in one update of the registration file.
HRESULT serverRegister(std::span<const ServerClass> classes, const TypeLibInfo* typeLibrary,
                       const std::string& modulePath);
// Removes what serverRegister wrote for the library at modulePath; the
// "CLSID" root stays, and so does a registration of the same classes for
// another path. S_FALSE, with the reason as the thread's error info, when
// nothing was registered for modulePath; the file is then not rewritten.
HRESULT serverUnregister(std::span<const ServerClass> classes, const TypeLibInfo* typeLibrary,
                         const std::string& modulePath);
// The canonical path of the library that holds address.
std::string modulePathOf(const void* address);

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

} // namespace qoma::com

#define QOMA_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define QOMA_COM_SERVER_EXPORTS(classTable, typeLibrary)                                     \
    namespace {                                                                              \
    void qomaComModuleAnchor() {}                                                            \
    }                                                                                        \
    QOMA_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)     \
    {                                                                                        \
        return ::qoma::com::serverGetClassObject(classTable(), clsid, iid, object);          \
    }                                                                                        \
    QOMA_COM_EXPORT HRESULT DllCanUnloadNow()                                                \
    {                                                                                        \
        return ::qoma::com::moduleLockCount() == 0 ? S_OK : S_FALSE;                         \
    }                                                                                        \
    QOMA_COM_EXPORT HRESULT DllRegisterServer()                                              \
    {                                                                                        \
        return ::qoma::com::serverRegister(                                                  \
            classTable(), typeLibrary(),                                                     \
            ::qoma::com::modulePathOf(reinterpret_cast<const void*>(&qomaComModuleAnchor))); \
    }                                                                                        \
    QOMA_COM_EXPORT HRESULT DllUnregisterServer()                                            \
    {                                                                                        \
        return ::qoma::com::serverUnregister(                                                \
            classTable(), typeLibrary(),                                                     \
            ::qoma::com::modulePathOf(reinterpret_cast<const void*>(&qomaComModuleAnchor))); \
    }

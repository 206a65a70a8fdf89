/*
 * Finds class objects for a server library and writes or removes its entries in the registration
 * file. Registering and unregistering each make their edits inside one updateRegistry call, so
 * classes and type library are saved together or not at all. The module path stored at
 * registration decides ownership later: unregistering compares it as plain text, so both calls
 * need the same spelling. modulePathOf yields a resolved absolute path that suits both.
 */
#include "com/Server.h"

#include <climits>
#include <cstdlib>
#include <set>

#include "com/Bstr.h"
#include "com/ErrorInfo.h"
#include "com/Registry.h"

namespace qoma::com {

namespace {

std::string clsidKey(const CLSID& clsid)
{
    return "CLSID\\" + guidToString(clsid);
}

// Serves both as part of the type library's key and as the interfaces' Version value, so the two
// agree; 1 and 0 give "1.0".
std::string versionText(const TypeLibInfo& lib)
{
    return std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion);
}

// With the version in the key, several versions of one library can stand side by side under the
// same id.
std::string typeLibKey(const TypeLibInfo& lib)
{
    return "TypeLib\\" + guidToString(lib.libid) + "\\" + versionText(lib);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A refused value clears ok but does not stop the writing; the caller turns false into a failure
// code, and the half-filled data is then dropped.
bool writeClass(RegistryData& data, const ClassRegistration& reg, const std::string& modulePath, const TypeLibInfo* lib)
{
    const std::string clsid = guidToString(reg.clsid);
    const std::string key = clsidKey(reg.clsid);
    bool ok = true;
    if (!reg.progId.empty()) {
        const std::string progId(reg.progId);
        ok &= data.setValue(progId, RegistryData::kDefaultValue, reg.description);
        ok &= data.setValue(progId + "\\CLSID", RegistryData::kDefaultValue, clsid);
    }
    if (!reg.versionIndependentProgId.empty()) {
        const std::string vi(reg.versionIndependentProgId);
        ok &= data.setValue(vi, RegistryData::kDefaultValue, reg.description);
        ok &= data.setValue(vi + "\\CLSID", RegistryData::kDefaultValue, clsid);
        // CurVer leads from the version-independent name to the versioned one, so it is written
        // only when both exist.
        if (!reg.progId.empty()) ok &= data.setValue(vi + "\\CurVer", RegistryData::kDefaultValue, reg.progId);
    }
    // Clears what an earlier registration left, such as a TypeLib subkey that is no longer
    // supplied. It has to come before the writes below, or it would remove them.
    data.removeTree(key);
    ok &= data.setValue(key, RegistryData::kDefaultValue, reg.description);
    if (!reg.progId.empty()) ok &= data.setValue(key + "\\ProgID", RegistryData::kDefaultValue, reg.progId);
    if (!reg.versionIndependentProgId.empty())
        ok &= data.setValue(key + "\\VersionIndependentProgID", RegistryData::kDefaultValue,
                            reg.versionIndependentProgId);
    // This key carries no value, so it needs createKey; setValue would have to write one.
    data.createKey(key + "\\Programmable");
    // serverUnregister reads this value back to decide whether the class belongs to the calling
    // library.
    ok &= data.setValue(key + "\\InprocServer32", RegistryData::kDefaultValue, modulePath);
    ok &= data.setValue(key + "\\InprocServer32", "ThreadingModel", reg.threadingModel);
    if (lib != nullptr) ok &= data.setValue(key + "\\TypeLib", RegistryData::kDefaultValue, guidToString(lib->libid));
    return ok;
}

bool writeTypeLib(RegistryData& data, const TypeLibInfo& lib, const std::string& modulePath)
{
    const std::string key = typeLibKey(lib);
    const std::string libid = guidToString(lib.libid);
    bool ok = data.setValue(key, RegistryData::kDefaultValue, lib.helpString);
    // The type library's ownership mark, compared by serverUnregister in the same way.
    ok &= data.setValue(key + "\\0\\linux", RegistryData::kDefaultValue, modulePath);
    ok &= data.setValue(key + "\\FLAGS", RegistryData::kDefaultValue, "0");
    ok &= data.setValue(key + "\\HELPDIR", RegistryData::kDefaultValue, folderOf(modulePath));
    for (const auto& itf : lib.interfaces) {
        // The key holds the interface id without a version, so registering another version of the
        // library overwrites these entries.
        const std::string itfKey = "Interface\\" + guidToString(itf.iid);
        ok &= data.setValue(itfKey, RegistryData::kDefaultValue, itf.name);
        ok &= data.setValue(itfKey + "\\TypeLib", RegistryData::kDefaultValue, libid);
        ok &= data.setValue(itfKey + "\\TypeLib", "Version", versionText(lib));
    }
    return ok;
}

} // namespace

// The first entry with a matching class id answers, and its result is passed on unchanged. *object
// is cleared beforehand, so an unknown class leaves null.
HRESULT serverGetClassObject(std::span<const ServerClass> classes, REFCLSID clsid, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    for (const auto& entry : classes)
        if (entry.registration.clsid == clsid) return entry.getClassObject(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT serverRegister(std::span<const ServerClass> classes, const TypeLibInfo* typeLibrary,
                       const std::string& modulePath)
{
    // A relative path would mean a different file depending on the working folder of the process
    // that reads it.
    if (modulePath.empty() || modulePath.front() != '/') return E_UNEXPECTED;
    return updateRegistry([&](RegistryData& data) {
        bool ok = true;
        for (const auto& entry : classes) ok &= writeClass(data, entry.registration, modulePath, typeLibrary);
        if (typeLibrary != nullptr) ok &= writeTypeLib(data, *typeLibrary, modulePath);
        // Any code other than S_OK makes updateRegistry return before it writes, so the old file
        // stays.
        return ok ? S_OK : REGDB_E_WRITEREGDB;
    });
}

HRESULT serverUnregister(std::span<const ServerClass> classes, const TypeLibInfo* typeLibrary,
                         const std::string& modulePath)
{
    return updateRegistry([&](RegistryData& data) {
        // Only what names this library goes: another copy's registration of
        // the same classes is that copy's, and stays.
        bool removed = false;
        // A set, so a path shared by several classes is named once in the message.
        std::set<std::string> otherPaths;
        for (const auto& entry : classes) {
            const auto& reg = entry.registration;
            const auto registered = data.value(clsidKey(reg.clsid) + "\\InprocServer32");
            if (!registered) continue;
            if (*registered != modulePath) {
                otherPaths.insert(*registered);
                continue;
            }
            if (!reg.progId.empty()) data.removeTree(reg.progId);
            if (!reg.versionIndependentProgId.empty()) data.removeTree(reg.versionIndependentProgId);
            data.removeTree(clsidKey(reg.clsid));
            removed = true;
        }
        // A missing value compares unequal to any path, so an unregistered type library is skipped
        // without a separate test.
        if (typeLibrary != nullptr && data.value(typeLibKey(*typeLibrary) + "\\0\\linux") == modulePath) {
            data.removeTree(typeLibKey(*typeLibrary));
            const std::string libKey = "TypeLib\\" + guidToString(typeLibrary->libid);
            // Asked only after this version's tree is gone, since its own keys would count as
            // subkeys. The shared id key stays while another version remains below it.
            if (!data.hasSubkeys(libKey)) data.removeTree(libKey);
            for (const auto& itf : typeLibrary->interfaces) data.removeTree("Interface\\" + guidToString(itf.iid));
            removed = true;
        }
        if (removed) return S_OK;
        std::string reason = "'" + modulePath + "' is not registered";
        for (const auto& other : otherPaths) reason += "; its classes are registered for '" + other + "', which stays";
        // S_FALSE counts as success, so the explanation travels as the thread's error info; the
        // file is not rewritten.
        setErrorInfo(IID_NULL, u"Registration file", utf8ToUtf16(reason));
        return S_FALSE;
    });
}

// address must lie inside the loaded module, for instance one of its functions. Failure gives an
// empty string, which serverRegister refuses with E_UNEXPECTED.
std::string modulePathOf(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    // Resolves symbolic links and relative parts, so a library loaded through different links
    // yields one path.
    if (::realpath(info.dli_fname, resolved) == nullptr) return {};
    return resolved;
}

} // namespace qoma::com

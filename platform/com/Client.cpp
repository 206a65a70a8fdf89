/*
 * Turns a ProgID or class id into an object by way of the registry data and a dynamically loaded
 * library. createObject resolves its text to a class id, CoCreateInstance gets the class factory
 * through CoGetClassObject, and that loads the library or reuses the handle kept for its path. The
 * handle map is shared by all threads under one mutex, and CoFreeUnusedLibraries removes entries
 * from it under the same mutex.
 */
#include "com/Client.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "com/Bstr.h"
#include "com/ClassFactory.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Registry.h"
#include "com/Server.h"

namespace {

// The mutex is recursive because code run under it, such as a library's initialisers or its
// DllGetClassObject, may ask for another class on the same thread.
struct LoadedServers {
    // Held while a library is loaded, asked for a class object or unloaded, so
    // that no library goes away between its lookup and the call into it.
    std::recursive_mutex mutex;
    std::map<std::string, void*> handles; // path -> dlopen handle
};

LoadedServers& loadedServers()
{
    static LoadedServers servers;
    return servers;
}

// An empty registered path counts as not registered, which lets CoGetClassObject read path.front()
// without a check of its own.
HRESULT serverPathOf(REFCLSID clsid, std::string& path)
{
    HRESULT read = S_OK;
    const auto data = qoma::com::readRegistry(&read);
    if (!data) return read;
    const auto value = data->value("CLSID\\" + qoma::com::guidToString(clsid) + "\\InprocServer32");
    if (!value || value->empty()) return REGDB_E_CLASSNOTREG;
    path = *value;
    return S_OK;
}

} // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (clsid == nullptr) return E_POINTER;
    if (progId == nullptr || *progId == 0) return CO_E_CLASSSTRING;
    HRESULT read = S_OK;
    const auto data = qoma::com::readRegistry(&read);
    if (!data) return read;
    const auto value = data->value(qoma::com::toUtf8(std::u16string_view(progId)) + "\\CLSID");
    if (!value) return CO_E_CLASSSTRING;
    const auto parsed = qoma::com::parseGuid(*value);
    if (!parsed) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Only the in-process bit matters: CLSCTX_ALL (0x17) contains 0x1 and passes, while 0x4 alone
    // is refused.
    if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
    std::string path;
    const HRESULT found = serverPathOf(clsid, path);
    if (FAILED(found)) return found;
    // Only a full path is loaded: a bare name would be looked for along the
    // library search path, a relative one from the current folder.
    if (path.front() != '/') return CO_E_DLLNOTFOUND;

    auto& servers = loadedServers();
    std::lock_guard lock(servers.mutex);
    // The lookup inserts a null handle for a new path. Each failed load below must erase it again,
    // or CoFreeUnusedLibraries would pass a null handle to dlsym.
    void*& handle = servers.handles[path];
    if (handle == nullptr) {
        // Checked first so that a missing file and a file that fails to load give different error
        // codes.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            servers.handles.erase(path);
            return CO_E_DLLNOTFOUND;
        }
        // RTLD_NOW makes unresolved symbols fail here rather than in a later call; RTLD_LOCAL
        // keeps one server's symbols from resolving those of libraries loaded later.
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            servers.handles.erase(path);
            return CO_E_ERRORINDLL;
        }
    }
    auto getClassObject = reinterpret_cast<qoma::com::DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    if (getClassObject == nullptr) return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    qoma::com::ComPtr<IClassFactory> factory;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.putVoid());
    if (FAILED(hr)) return hr;
    // Runs after the mutex has been let go, so a slow constructor does not hold up other loads;
    // the factory reference is dropped on return.
    return factory->CreateInstance(outer, iid, object);
}

void CoFreeUnusedLibraries()
{
    auto& servers = loadedServers();
    std::lock_guard lock(servers.mutex);
    for (auto it = servers.handles.begin(); it != servers.handles.end();) {
        auto canUnload = reinterpret_cast<qoma::com::DllCanUnloadNowFunction>(::dlsym(it->second, "DllCanUnloadNow"));
        // A library that does not export DllCanUnloadNow is never unloaded here, since nothing
        // says whether its objects are gone.
        if (canUnload != nullptr && canUnload() == S_OK) {
            ::dlclose(it->second);
            it = servers.handles.erase(it);
        } else {
            ++it;
        }
    }
}

namespace qoma::com {

std::optional<std::string> progIdOfClass(REFCLSID clsid)
{
    const auto data = readRegistry();
    if (!data) return std::nullopt;
    return data->value("CLSID\\" + guidToString(clsid) + "\\ProgID");
}

HRESULT createObject(std::u16string_view progIdOrClsid, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    CLSID clsid{};
    // Text that parses as a GUID but does not start with a brace is still looked up as a ProgID.
    if (const auto parsed = parseGuid(toUtf8(progIdOrClsid)); parsed && progIdOrClsid.starts_with(u"{")) {
        clsid = *parsed;
    } else {
        // The view need not end in a zero, which CLSIDFromProgID relies on, so the text is copied
        // into a string first.
        const std::u16string progId(progIdOrClsid);
        const HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
        if (FAILED(hr)) return hr;
    }
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

HRESULT reportError(REFCLSID clsid, REFIID iid, std::u16string_view description)
{
    const auto progId = progIdOfClass(clsid);
    return setErrorInfo(iid, progId ? utf8ToUtf16(*progId) : std::u16string(), description);
}

} // namespace qoma::com

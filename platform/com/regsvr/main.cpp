// qoma-regsvr: registers an in-process server library in the per-user
// registration file, or unregisters it with -u.
//   qoma-regsvr [-u] [-s] <library>
#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Server.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: qoma-regsvr [-u] [-s] <library>\n  -u  unregister\n  -s  silent\n");
    return 2;
}

bool isOption(const char* arg, char letter)
{
    return (arg[0] == '-' || arg[0] == '/') && (arg[1] == letter || arg[1] == letter - 'a' + 'A') && arg[2] == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false, silent = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], 'u'))
            unregister = true;
        else if (isOption(argv[i], 's'))
            silent = true;
        else if (library == nullptr && argv[i][0] != '-')
            library = argv[i];
        else
            return usage();
    }
    if (library == nullptr) return usage();

    char resolved[PATH_MAX];
    if (::realpath(library, resolved) == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: %s: %s\n", library, std::strerror(errno));
        return 1;
    }
    void* handle = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: cannot load %s: %s\n", resolved, ::dlerror());
        return 1;
    }
    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<qoma::com::DllRegisterServerFunction>(::dlsym(handle, exportName));
    if (entry == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: %s has no %s\n", resolved, exportName);
        ::dlclose(handle);
        return 1;
    }
    const HRESULT hr = entry();
    if (FAILED(hr)) {
        // The registration file's own words first (file, line and reason), so
        // that a fault of the file is not taken for one of the library.
        qoma::com::ComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, info.put()) == S_OK) {
            qoma::com::Bstr description;
            info->GetDescription(description.out());
            if (description.length() > 0) std::fprintf(stderr, "qoma-regsvr: %s\n", description.utf8().c_str());
        }
        std::fprintf(stderr, "qoma-regsvr: %s of %s failed: 0x%08X\n", exportName, resolved, static_cast<unsigned>(hr));
        ::dlclose(handle);
        return 1;
    }
    ::dlclose(handle);
    if (!silent) std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", resolved);
    return 0;
}

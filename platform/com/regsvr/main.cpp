// qoma-regsvr: registers an in-process server library in the per-user
// registration file, or unregisters it with -u.
//   qoma-regsvr [-u] [-s] <library>
// Exit status: 0 done, 1 failed (or, with -u, the library was not
// registered), 2 wrong use.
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

constexpr int kFailed = 1;
constexpr int kWrongUse = 2;

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: qoma-regsvr [-u] [-s] <library>\n"
                 "Registers an in-process server library, by its full path, in the user's registration file\n"
                 "($QOMA_COM_REGISTRY, an absolute path, else $XDG_CONFIG_HOME/QOMA/com-registry.ini).\n"
                 "  -u  unregister: removes the registration made for this library's path only\n"
                 "  -s  silent\n"
                 "  -h, --help  print this and end\n"
                 "Exit status: 0 done; 1 failed, or -u of a library that is not registered; 2 wrong use.\n");
}

int wrongUse()
{
    usage(stderr);
    return kWrongUse;
}

bool isHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "/?") == 0;
}

// Why an unregistration removed nothing, as the registration file said.
std::string notRegisteredReason(const char* library)
{
    qoma::com::ComPtr<IErrorInfo> info;
    qoma::com::Bstr description;
    if (GetErrorInfo(0, info.put()) == S_OK) info->GetDescription(description.out());
    return description.length() > 0 ? description.utf8() : std::string(library) + " is not registered";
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
        if (isHelp(argv[i])) {
            usage(stdout);
            return 0;
        }
        if (isOption(argv[i], 'u'))
            unregister = true;
        else if (isOption(argv[i], 's'))
            silent = true;
        else if (library == nullptr && argv[i][0] != '-')
            library = argv[i];
        else
            return wrongUse();
    }
    if (library == nullptr) return wrongUse();

    char resolved[PATH_MAX];
    if (::realpath(library, resolved) == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: %s: %s\n", library, std::strerror(errno));
        return kFailed;
    }
    void* handle = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: cannot load %s: %s\n", resolved, ::dlerror());
        return kFailed;
    }
    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<qoma::com::DllRegisterServerFunction>(::dlsym(handle, exportName));
    if (entry == nullptr) {
        std::fprintf(stderr, "qoma-regsvr: %s has no %s\n", resolved, exportName);
        ::dlclose(handle);
        return kFailed;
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
    if (hr == S_FALSE) { // nothing registered for this path: nothing removed
        std::fprintf(stderr, "qoma-regsvr: %s\n", notRegisteredReason(resolved).c_str());
        ::dlclose(handle);
        return kFailed;
    }
    ::dlclose(handle);
    if (!silent) std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", resolved);
    return 0;
}

/*
 * Wraps a dlopen handle in an object that owns it: load makes the object only once the handle is
 * valid, so the other methods need no null check. A failed load leaves its text for the same
 * thread to fetch; a later successful one clears it.
 */
#include "qoma/loader/Module.h"

#include "qoma/loader/ModuleNames.h"

#include <dlfcn.h>
#include <link.h>

namespace qoma::loader {
namespace {

// dlerror's text is per thread but not kept across calls: keep our own copy.
thread_local std::string tLastError;

} // namespace

std::unique_ptr<Module> Module::load(const std::string& path)
{
    // RTLD_NOW makes an unresolved function fail here, with a reason, instead of at its first
    // call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        tLastError = error ? error : "cannot load " + path;
        return nullptr;
    }
    tLastError.clear();
    return std::unique_ptr<Module>(new Module(handle));
}

std::string Module::lastLoadError()
{
    return tLastError;
}

Module::~Module()
{
    ::dlclose(handle_);
}

void* Module::symbol(const std::string& name) const
{
    return ::dlsym(handle_, exportName(name).c_str());
}

std::string Module::path() const
{
    link_map* map = nullptr;
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

} // namespace qoma::loader

/*
 * Loads a library once, in the constructor, and hands out raw entry-point addresses from it.
 * Construction either ends with a loaded module, its path and its version text, or throws, so
 * getAddress uses the module without a null check.
 */
#include "DllWrapper.h"

#include "common/Dbg.h"
#include "common/VersionInfo.h"
#include "qoma/loader/Module.h"
#include "qoma/loader/ModuleNames.h"

#include <exception>
#include <string>

namespace Nexolink {

using corvane::WString;

DllWrapper::DllWrapper(const WString& libraryName, const WString& folder)
{
    const std::string fileName = qoma::loader::libraryFileName(libraryName.toUtf8());
    std::string first = folder.toUtf8();
    // Folder "/opt/a" and file "libX.so" give "/opt/a/libX.so"; an empty folder leaves the bare
    // file name, so both attempts then use the same text.
    if (!first.empty() && first.back() != '/') first += '/';
    first += fileName;

    CORVANE_TRACE_LINE(corvane::TraceDebug, WString("DllWrapper(") + WString::fromUtf8(first) + ")");
    module = qoma::loader::Module::load(first);
    std::string loaded = first;
    if (!module) {
        CORVANE_TRACE_LINE(corvane::TraceDebug, WString("DllWrapper(") + WString::fromUtf8(first) + ")");
        // The bare file name: the system's default search.
        module = qoma::loader::Module::load(fileName);
        if (!module) {
            CORVANE_TRACE_LINE(corvane::TraceFatal, WString("Could not open '") + WString::fromUtf8(first) + "'");
            throw std::exception();
        }
        // A bare name does not tell where the file was found, so the module is asked.
        loaded = module->path();
        CORVANE_TRACE_LINE(corvane::TraceDebug, WString("Opened ") + WString::fromUtf8(loaded));
    }
    path = WString::fromUtf8(loaded);
    // Read from the file the system actually loaded.
    versionText = corvane::VersionInfo(path, WString(".")).getVersionString();
    CORVANE_TRACE_LINE(corvane::TraceDebug, WString("Opened ") + path);
}

DllWrapper::~DllWrapper() = default;

void* DllWrapper::getAddress(const WString& name) const
{
    CORVANE_TRACE(WString("getFunction(") + name + ")");
    void* address = module->symbol(name.toUtf8());
    // Throwing here keeps a null function pointer from reaching a caller.
    if (!address) throw std::exception();
    return address;
}

} // namespace Nexolink

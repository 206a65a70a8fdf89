#include "DllWrapper.h"

#include "common/Dbg.h"
#include "common/VersionInfo.h"
#include "qoma/loader/Module.h"
#include "qoma/loader/ModuleNames.h"

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace Nexolink {

using corvane::WString;

DllWrapper::DllWrapper(const WString& libraryName, const WString& folder)
{
    const std::string fileName = qoma::loader::libraryFileName(libraryName.toUtf8());
    std::string first = folder.toUtf8();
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
        loaded = module->path();
        CORVANE_TRACE_LINE(corvane::TraceDebug, WString("Opened ") + WString::fromUtf8(loaded));
    }
    path = WString::fromUtf8(loaded);
    // Read from the file the system actually loaded.
    versionText = corvane::VersionInfo(path, WString(".")).getVersionString();
    CORVANE_TRACE_LINE(corvane::TraceDebug, WString("Opened ") + path);
}

DllWrapper::~DllWrapper() = default;

std::shared_ptr<DllWrapper> DllWrapper::open(const WString& libraryName, const WString& folder)
{
    struct Loaded {
        std::mutex mutex;
        std::map<std::pair<std::string, std::string>, std::shared_ptr<DllWrapper>> byNameAndFolder;
    };
    // Never destroyed: libraries stay loaded until the process ends, and no
    // exit-time destructor unloads one a late thread may still call into.
    static Loaded* const loaded = new Loaded();
    auto key = std::make_pair(libraryName.toUtf8(), folder.toUtf8());
    // Held while loading: two first calls at once load the library once.
    std::lock_guard<std::mutex> lock(loaded->mutex);
    auto it = loaded->byNameAndFolder.find(key);
    if (it != loaded->byNameAndFolder.end()) return it->second;
    auto wrapper = std::make_shared<DllWrapper>(libraryName, folder);
    loaded->byNameAndFolder.emplace(std::move(key), wrapper);
    return wrapper;
}

void* DllWrapper::getAddress(const WString& name) const
{
    CORVANE_TRACE(WString("getFunction(") + name + ")");
    void* address = module->symbol(name.toUtf8());
    if (!address) throw std::exception();
    return address;
}

} // namespace Nexolink

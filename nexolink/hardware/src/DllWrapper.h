#pragma once
// A vendor library or our serial Modbus library, loaded at run time: first
// from the given folder (the component's own), then by the system's default
// search. "X.dll" is looked for as "libX.so"; a decorated entry-point name
// "_Name@N" is looked up as "Name". Transports and their copies share one
// wrapper through a shared pointer; the library is unloaded when the last of
// them lets go.

#include "common/WString.h"

#include <memory>

namespace qoma::loader {
class Module;
}

namespace Nexolink {

class DllWrapper {
public:
    // Throws a std::exception when the library cannot be loaded either way.
    DllWrapper(const corvane::WString& libraryName, const corvane::WString& folder);
    virtual ~DllWrapper();
    DllWrapper(const DllWrapper&) = delete;
    DllWrapper& operator=(const DllWrapper&) = delete;

    // The entry point of that name; throws a std::exception when the library has none.
    template <typename Function>
    Function getFunction(const corvane::WString& name) const
    {
        return reinterpret_cast<Function>(getAddress(name));
    }
    void* getAddress(const corvane::WString& name) const;

    corvane::WString getVersionText() const { return versionText; }
    // The path of the file that was loaded.
    corvane::WString getPath() const { return path; }

private:
    corvane::WString versionText;
    corvane::WString path;
    std::unique_ptr<qoma::loader::Module> module;
};

} // namespace Nexolink

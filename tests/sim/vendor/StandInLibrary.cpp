#include "StandInLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sstream>

namespace qoma::test {

StandInLibrary::StandInLibrary(const std::string& fileName) : path_(std::string(QOMA_PROGRAM_DIR) + "/" + fileName)
{
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
}

StandInLibrary::~StandInLibrary()
{
    if (handle_) ::dlclose(handle_);
}

void* StandInLibrary::symbol(const char* name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::set<std::string> exportedNames(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

SimulatedBus::SimulatedBus(sim::VendorBusSettings settings) : frontEnd(drive, std::move(settings))
{
    ::setenv(sim::VendorBusFrontEnd::kSocketVariable, frontEnd.socketPath().c_str(), 1);
}

SimulatedBus::~SimulatedBus()
{
    ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
}

} // namespace qoma::test

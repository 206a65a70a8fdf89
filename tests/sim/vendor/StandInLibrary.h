#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qoma::test {

// One stand-in library loaded from the program folder as a transport loads
// it, with its entry points resolved by name.
class StandInLibrary {
public:
    explicit StandInLibrary(const std::string& fileName);
    ~StandInLibrary();
    StandInLibrary(const StandInLibrary&) = delete;
    StandInLibrary& operator=(const StandInLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;
    template <typename F>
    F get(const char* name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
};

// The dynamic symbols a library defines (nm -D --defined-only).
std::set<std::string> exportedNames(const std::string& path);

// A simulated drive serving the vendor bus, with QOMA_SIM_SOCKET pointing at
// it for the libraries loaded in this process.
class SimulatedBus {
public:
    explicit SimulatedBus(sim::VendorBusSettings settings = {});
    ~SimulatedBus();

    sim::DriveCore drive;
    sim::VendorBusFrontEnd frontEnd;
};

} // namespace qoma::test

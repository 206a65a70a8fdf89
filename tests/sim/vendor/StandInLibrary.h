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

// Another node on the bus, in place of the drive: while it lives,
// QOMA_SIM_SOCKET names its socket, so a stand-in that connects meanwhile
// connects to it. It puts CAN frames on the bus at any bit rate, as a node
// at another rate would.
class BusPeer {
public:
    BusPeer();
    ~BusPeer();
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    // Takes the stand-in's connection (bounded).
    bool accept();
    bool sendCan(std::uint16_t busTiming, std::uint32_t id);

private:
    std::string folder_;
    std::string previousSocket_;
    bool hadSocket_ = false;
    int listener_ = -1;
    int connection_ = -1;
};

} // namespace qoma::test

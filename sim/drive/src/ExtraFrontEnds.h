#pragma once

#include "qoma/sim/AsciiFrontEnd.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace qoma::sim {

// qoma-drivesim's options for the maker's ASCII protocol and the vendor-bus
// socket of the stand-in CAN and DeviceNet libraries, and the front ends they
// start.
class ExtraFrontEnds {
public:
    static const char* usage();
    // Takes the option at argv[i] (and its value, advancing i); false when
    // the option is not one of these or its value is not valid.
    bool parse(int argc, char** argv, int& i);
    // Starts what the options asked for; throws when a front end cannot start.
    void start(DriveCore& drive);
    void printPaths() const;
    void stop();

private:
    bool ascii_ = false;
    AsciiSettings asciiSettings_;
    std::optional<long> asciiCom_;
    std::optional<std::filesystem::path> busPath_;
    VendorBusSettings busSettings_;
    std::unique_ptr<AsciiFrontEnd> asciiFrontEnd_;
    std::unique_ptr<VendorBusFrontEnd> busFrontEnd_;
    std::filesystem::path asciiLink_;
};

} // namespace qoma::sim

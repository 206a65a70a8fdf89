#pragma once

#include "Arguments.h"
#include "PortLink.h"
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
class AsciiAndBusFrontEnds {
public:
    static const char* usage();
    // Takes the current option and its value; false when the option is not
    // one of these. Throws ArgumentError for a value it refuses.
    bool parse(Arguments& arguments);
    std::optional<unsigned> asciiCom() const { return asciiCom_; }
    // Starts what the options asked for; throws when a front end cannot start.
    void start(DriveCore& drive);
    void printPaths() const;
    // Stops the front ends and removes the ASCII link.
    void stop();

private:
    bool ascii_ = false;
    AsciiSettings asciiSettings_;
    std::optional<unsigned> asciiCom_;
    std::optional<std::filesystem::path> busPath_;
    VendorBusSettings busSettings_;
    std::unique_ptr<AsciiFrontEnd> asciiFrontEnd_;
    std::unique_ptr<VendorBusFrontEnd> busFrontEnd_;
    std::unique_ptr<PortLink> asciiLink_;
};

} // namespace qoma::sim

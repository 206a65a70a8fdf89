#pragma once
// qoma-drivesim's options of the drive's state machine: a pending stop fault
// at start and the handshake answers a tool should meet.

#include "Arguments.h"
#include "qoma/sim/DriveBehaviours.h"

#include <cstdint>
#include <optional>

namespace qoma::sim {

class DriveStateOptions {
public:
    // Takes the current option when it is one of these; false otherwise.
    bool parse(Arguments& arguments);
    void apply(DriveCore& drive, const DriveBehaviourHandles& handles) const;
    static const char* usage();

private:
    std::optional<std::uint16_t> stopFault_;
    HandshakeScript script_;
};

} // namespace qoma::sim

#pragma once
// qoma-drivesim's options of the flash target: the erase time and the fault
// switches of a download.

#include "Arguments.h"
#include "qoma/sim/DriveCore.h"

#include <chrono>

namespace qoma::sim {

class FlashOptions {
public:
    // Takes the current option when it is one of these; false otherwise.
    bool parse(Arguments& arguments);
    void apply(DriveCore& drive) const;
    static const char* usage();

    // Longest erase time per section the option takes, in milliseconds.
    static constexpr std::uint32_t kMaxEraseMs = 60000;

private:
    FlashFaults faults_;
    std::chrono::milliseconds erasePerSection_ = FlashTarget::kDefaultEraseTimePerSection;
};

} // namespace qoma::sim

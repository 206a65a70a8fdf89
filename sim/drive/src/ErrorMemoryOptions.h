#pragma once
// qoma-drivesim's options of the error memory: a preloaded history and the
// current fault and warning words.

#include "Arguments.h"
#include "qoma/sim/DriveCore.h"

#include <cstdint>

namespace qoma::sim {

class ErrorMemoryOptions {
public:
    // Takes the current option when it is one of these; false otherwise.
    bool parse(Arguments& arguments);
    // Adds the drive's error memory with what the options asked for.
    void apply(DriveCore& drive) const;
    static const char* usage();

private:
    std::uint32_t history_ = 0;
    std::uint32_t faultWord_ = 0;
    std::uint32_t warningWord_ = 0;
};

} // namespace qoma::sim

#pragma once
// qoma-drivesim's options of the parameter memory: how long an EEPROM save
// takes (or that it never ends), and objects the drive refuses to write or
// to read.

#include "Arguments.h"
#include "qoma/sim/DriveCore.h"

#include <chrono>
#include <optional>
#include <set>
#include <utility>

namespace qoma::sim {

class ParameterMemoryOptions {
public:
    // Takes the current option when it is one of these; false otherwise.
    bool parse(Arguments& arguments);
    // Adds the parameter memory, and the refusals when any were given.
    void apply(DriveCore& drive) const;
    static const char* usage();

    static constexpr std::uint32_t kMaxSaveMs = 600000;

private:
    std::optional<std::chrono::milliseconds> saveTime_ = std::chrono::milliseconds(300);
    std::set<std::pair<std::uint16_t, std::uint16_t>> refused_;
    std::set<std::pair<std::uint16_t, std::uint16_t>> refusedReads_;
};

} // namespace qoma::sim

#pragma once

#include "qoma/sim/DriveCore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qoma::sim {

// The maker's ASCII protocol as the drive serves it, one telegram (without
// its carriage return) at a time:
//  "#NN"                 selects the drive with address NN (leading extra "#"
//                        of a wake-up are ignored); the selected drive echoes
//                        the telegram, any other drive is deselected and quiet
//  "02SSIIII00000000"    read object IIII.SS (hex) -> "0ASSIIII" + value
//  "09SSIIIIVVVVVVVV"    write value to IIII.SS -> "09SSIIII" + value
// A refused access answers "0FSSIIII0000" + the drive's 4-digit error number
// (command code 7: abort). Only a selected drive answers requests; telegrams
// it cannot read get no answer. Not locked: its front end serialises calls.
// The drive's answer (without its carriage return) as the fault switches
// wrongAddress (address selection), wrongFunction (command code),
// wrongObject (index) and refuseWithCodeZero make it.
void applyAsciiFaults(std::string& answer, const FaultSwitches& faults);

class AsciiResponder {
public:
    AsciiResponder(DriveCore& drive, std::uint8_t address) : drive_(drive), address_(address) {}

    std::optional<std::string> answer(const std::string& telegram);
    bool selected() const { return selected_; }

private:
    DriveCore& drive_;
    std::uint8_t address_;
    bool selected_ = false;
};

} // namespace qoma::sim

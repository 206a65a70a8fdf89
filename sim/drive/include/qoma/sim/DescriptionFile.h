#pragma once
// The drive's object dictionary from a device description file (.gdb), so
// that the program and the simulated drive agree on every object: each row of
// "[ParameterData]" defines one object with its size (2 bytes for the 16-bit
// types, else 4), its access (the writable flag), its limits and its initial
// value (field 8, which the program does not read).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qoma::sim {

class DriveCore;

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds of what the loader takes in.
inline constexpr std::size_t kMaxDescriptionBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxDescriptionFields = 64;

// Defines the file's objects in the drive; objects the drive already has (its
// identification, handshake and the other objects with behaviour) keep
// theirs. Returns the number of objects defined. Throws DescriptionError
// naming the file and line of a row it cannot take; the drive is then left
// without any of the file's objects.
std::size_t loadDescription(DriveCore& drive, const std::string& path);

// The description of a drive started without one: the program's own file
// for the drive's default identity (Identity{}: program 21249, version 260),
// built in, so that the drive holds every object that the program's connect
// reads from a drive of that description. Defined as loadDescription does.
std::size_t loadBuiltInDescription(DriveCore& drive);
// The built-in description's file name ("qoma212490_00260.gdb").
std::string builtInDescriptionName();

// Program number and version from a file name "qoma" + 5 digits + "0_" + 5
// digits + ".gdb" (any folder in front); nothing for other names.
std::optional<std::pair<std::uint32_t, std::uint32_t>> identityFromDescriptionName(const std::string& path);

} // namespace qoma::sim

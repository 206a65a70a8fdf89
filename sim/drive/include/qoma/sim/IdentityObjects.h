#pragma once

#include "qoma/sim/ObjectDictionary.h"

#include <cstdint>
#include <string>

namespace qoma::sim {

struct Identity;

// Packs up to 4 characters of the text from `from` into one object value,
// the first character in the highest byte; missing characters are 0.
std::uint32_t packText(const std::string& text, std::size_t from);

// The identification objects the fieldbus links read, all read-only:
// 1.3-1.4 product code (8 characters), 1.14-1.17 vendor name (16),
// 1.18-1.20 product code (12), 5.13 motor type, 1.23 serial number and the
// CANopen identity object's vendor id 0x1018.1.
void defineIdentityObjects(ObjectDictionary& objects, const Identity& identity);

} // namespace qoma::sim

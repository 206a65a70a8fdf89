/*
 * Fills the dictionary with the texts and numbers that identify the drive. Texts are spread over
 * consecutive subindexes, four characters to each object, and packText builds each of those
 * values.
 */
#include "qoma/sim/IdentityObjects.h"

#include "qoma/sim/DriveCore.h"

namespace qoma::sim {

// The first character lands in the top byte and places past the end become zero, so "AB" from 0
// gives 0x41420000.
std::uint32_t packText(const std::string& text, std::size_t from)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = from + i;
        value = value << 8 | (at < text.size() ? static_cast<std::uint8_t>(text[at]) : 0u);
    }
    return value;
}

void defineIdentityObjects(ObjectDictionary& objects, const Identity& identity)
{
    const auto text = [&](std::uint16_t firstSub, std::size_t objectCount, const std::string& value) {
        for (std::size_t k = 0; k < objectCount; ++k)
            objects.define(1, static_cast<std::uint16_t>(firstSub + k), {packText(value, k * 4), 4, Access::ReadOnly});
    };
    // Two objects hold eight characters; a longer code is cut here.
    text(3, 2, identity.productCode);
    text(14, 4, identity.vendor);
    text(18, 3, identity.productCode);
    objects.define(5, 13, {identity.motorType, 4, Access::ReadOnly});
    objects.define(1, 23, {identity.serialNumber, 4, Access::ReadOnly});
    objects.define(0x1018, 1, {identity.canVendorId, 4, Access::ReadOnly});
}

} // namespace qoma::sim

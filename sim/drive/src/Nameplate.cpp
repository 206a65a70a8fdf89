/*
 * Adds the drive's nameplate data to the dictionary and guards part of it. defineObjects() enters
 * the values once, and checkRead() then decides for each read whether the object is hidden and
 * whether the access code stored in the dictionary opens it. The layout rules in isHidden() have
 * to match the loops in defineObjects().
 */
#include "qoma/sim/Nameplate.h"

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/IdentityObjects.h"

namespace qoma::sim {

namespace {

constexpr std::uint16_t kIdentityIndex = 1;
constexpr std::uint16_t kProductNameLastSub = 21;
constexpr std::uint16_t kSerialHighSub = 22;
constexpr std::uint16_t kDateSub = 24;
constexpr std::uint16_t kConfigurationIndex = 6;
constexpr std::uint16_t kMainboardSub = 2;
constexpr std::uint16_t kMotorNameFirstSub = 3;
constexpr std::uint16_t kMotorConfigurationSub = 7;
constexpr std::uint16_t kSensorTypeSub = 8;
constexpr std::uint16_t kMotorSensorIndex = 54;
constexpr std::uint16_t kMotorSerialSub = 1;
constexpr int kRevisionCount = 7;
// Four parts of four characters fill subindexes 3 to 6. A fifth would replace the motor
// configuration at 7.
constexpr int kMotorNameParts = 4;

ObjectEntry readOnly(std::uint32_t value)
{
    return ObjectEntry{value, 4, Access::ReadOnly};
}

} // namespace

void Nameplate::defineObjects(ObjectDictionary& objects)
{
    // The product name's last four characters: blanks after the 12 of the identity.
    objects.define(kIdentityIndex, kProductNameLastSub, readOnly(packText("    ", 0)));
    objects.define(kIdentityIndex, kSerialHighSub, readOnly(data_.serialHigh));
    objects.define(kIdentityIndex, kDateSub, readOnly(data_.date));
    // Starts at 0 and can be written; checkRead() compares its current value with the access code.
    objects.define(kAccessLevelIndex, kAccessLevelSub, ObjectEntry{0, 2, Access::ReadWrite, 0, 0xFFFF});
    objects.define(kConfigurationIndex, kMainboardSub, readOnly(data_.mainboard));
    objects.define(kConfigurationIndex, kMotorConfigurationSub, readOnly(data_.motorConfiguration));
    objects.define(kConfigurationIndex, kSensorTypeSub, readOnly(data_.sensorType));
    objects.define(kMotorSensorIndex, kMotorSerialSub, readOnly(data_.motorSerial));
    // Each part of the motor name is defined twice: openly under the configuration index, and
    // again under an index of its own that isHidden() covers.
    for (int part = 0; part < kMotorNameParts; ++part) {
        const std::uint32_t packed = packText(data_.motorName, static_cast<std::size_t>(4 * part));
        objects.define(kConfigurationIndex, static_cast<std::uint16_t>(kMotorNameFirstSub + part), readOnly(packed));
        objects.define(static_cast<std::uint16_t>(kFirstMotorNameIndex + 2 * part), kMotorNameSub, readOnly(packed));
    }
    for (int k = 0; k < kRevisionCount; ++k)
        objects.define(static_cast<std::uint16_t>(kFirstRevisionIndex + 2 * k), kRevisionSub,
                       readOnly(data_.revisions[static_cast<std::size_t>(k)]));
}

// Hidden objects lie on every second index. The seven revisions use offsets 0, 2 and so on up to
// 12, the four name parts offsets 0 to 6; odd offsets between them stay readable.
bool Nameplate::isHidden(std::uint16_t index, std::uint16_t subindex)
{
    const bool revision = subindex == kRevisionSub && index >= kFirstRevisionIndex &&
                          index < kFirstRevisionIndex + 2 * kRevisionCount && (index - kFirstRevisionIndex) % 2 == 0;
    const bool motorName = subindex == kMotorNameSub && index >= kFirstMotorNameIndex &&
                           index < kFirstMotorNameIndex + 2 * kMotorNameParts && (index - kFirstMotorNameIndex) % 2 == 0;
    return revision || motorName;
}

// An empty result permits the read. If the access level object is missing, hidden objects stay
// closed.
std::optional<WriteRefusal> Nameplate::checkRead(const ObjectDictionary& objects, std::uint16_t index,
                                                 std::uint16_t subindex)
{
    if (!isHidden(index, subindex)) return std::nullopt;
    const ObjectEntry* level = objects.find(kAccessLevelIndex, kAccessLevelSub);
    if (level && level->value == data_.accessCode) return std::nullopt;
    return WriteRefusal{diag::kIllegalAddress, diag::kAccessLevelTooLow};
}

} // namespace qoma::sim

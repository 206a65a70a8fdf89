/*
 * Keeps two snapshots of the read-write objects, the factory values and the last saved ones, and
 * copies them back when a command subindex is written. written() has no clock of its own, so it
 * works from the time the last advance() left, and a later advance() completes the save.
 * defineObjects() must run after the other objects are defined, since its snapshot holds only what
 * exists by then.
 */
#include "qoma/sim/ParameterMemory.h"

namespace qoma::sim {

namespace {

// Objects the link itself uses: the handshake, identification, node guard and
// indirect access. A reset leaves them alone.
constexpr std::uint16_t kIdentityIndex = 1;
constexpr std::uint16_t kLinkIndex = 22;

} // namespace

bool ParameterMemory::isParameter(std::uint16_t index)
{
    // The command object itself is left out too, so restoring a snapshot can't bring back an old
    // command value.
    return index != kIdentityIndex && index != kLinkIndex && index != kIndex;
}

ParameterMemory::Values ParameterMemory::parameters(ObjectDictionary& objects)
{
    Values values;
    objects.forEach([&values](std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry) {
        if (isParameter(index) && entry.access == Access::ReadWrite) values[{index, subindex}] = entry.value;
    });
    return values;
}

void ParameterMemory::restore(ObjectDictionary& objects, const Values& values, std::optional<std::uint16_t> onlyIndex)
{
    for (const auto& [key, value] : values) {
        if (onlyIndex && key.first != *onlyIndex) continue;
        // An object that is no longer in the dictionary is skipped, not created.
        if (ObjectEntry* entry = objects.find(key.first, key.second)) entry->value = value;
    }
}

void ParameterMemory::defineObjects(ObjectDictionary& objects)
{
    for (const std::uint16_t sub : {kStore, kDefaults, kUserReset})
        objects.define(kIndex, sub, {0, 2, Access::ReadWrite, 0, 1});
    objects.define(kIndex, kControllerReset, {0, 2, Access::ReadWrite, 0, 3});
    factory_ = parameters(objects);
    saved_ = factory_;
}

void ParameterMemory::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    now_ = now;
    if (!saving_ || !saveEnds_ || now < *saveEnds_) return;
    saving_ = false;
    ++saves_;
    // The snapshot is taken when the save ends, so a value changed while it ran is saved as well.
    saved_ = parameters(objects);
    if (ObjectEntry* store = objects.find(kIndex, kStore)) store->value = 0;
}

void ParameterMemory::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                              std::uint32_t value)
{
    // Writing 0 starts nothing; any other value runs the command, whatever its size.
    if (index != kIndex || value == 0) return;
    ObjectEntry* command = objects.find(index, subindex);
    switch (subindex) {
        case kStore:
            saving_ = true;
            saveEnds_.reset();
            // With no save time the end stays unset, and advance() then leaves the save running.
            if (saveTime_) saveEnds_ = now_ + *saveTime_;
            return; // reads 1 until the save has ended
        case kDefaults:
            restore(objects, factory_, std::nullopt);
            // The saved set goes back too, so a later user reset also gives factory values.
            saved_ = factory_;
            break;
        case kUserReset:
            restore(objects, saved_, std::nullopt);
            break;
        case kControllerReset:
            restore(objects, factory_, kControllerIndex);
            break;
        default:
            return;
    }
    if (command) command->value = 0;
}

} // namespace qoma::sim

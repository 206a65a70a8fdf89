/*
 * Simulates position capture on digital input edges, with its whole interface in the object
 * dictionary. The constructor lays out the subindexes and defineObjects() creates the entries.
 * advance() and written() both lead to watchInputs(), which compares the inputs with lastInputs_
 * and records the position for each running unit whose chosen edge occurred.
 */
#include "qoma/sim/CaptureUnits.h"

#include "qoma/sim/IoObjects.h"

namespace qoma::sim {
namespace {

constexpr std::uint16_t kCaptureIndex = 47;

ObjectEntry* entry(ObjectDictionary& objects, op::Address address)
{
    return objects.find(address.index, address.subindex);
}

std::uint32_t valueOf(ObjectDictionary& objects, op::Address address)
{
    // A missing object reads as 0, and put() ignores one, so neither needs a check by the caller.
    const ObjectEntry* e = entry(objects, address);
    return e ? e->value : 0;
}

void put(ObjectDictionary& objects, op::Address address, std::uint32_t value)
{
    if (ObjectEntry* e = entry(objects, address)) e->value = value;
}

} // namespace

CaptureUnits::CaptureUnits(int units)
{
    // Unit 1's configuration has its own place; its other objects, and all of
    // the further units', follow from subindex 50.
    std::uint16_t sub = io::kCaptureFurtherSubindex;
    for (int n = 1; n <= units; ++n) {
        Unit u{};
        if (n == 1) {
            u.config = io::kCaptureFirstConfig;
        } else {
            u.config = {kCaptureIndex, sub++};
        }
        // The running subindex gives unit 1 position 50, counter 51 and activate 52; unit 2 then
        // has its configuration at 53 and the rest at 54 to 56.
        u.position = {kCaptureIndex, sub++};
        u.counter = {kCaptureIndex, sub++};
        u.activate = {kCaptureIndex, sub++};
        // Units 1 and 2 are crossed over, on bits 2 and 1; from unit 3 on the bit equals the unit
        // number.
        u.inputBit = n == 1 ? 2 : n == 2 ? 1 : static_cast<std::uint16_t>(n);
        units_.push_back(u);
    }
}

void CaptureUnits::defineObjects(ObjectDictionary& objects)
{
    objects.define(io::kCaptureStatus.index, io::kCaptureStatus.subindex, {0, 2, Access::ReadOnly});
    for (const Unit& u : units_) {
        objects.define(u.config.index, u.config.subindex, {kRising, 2, Access::ReadWrite, kRising, kBoth});
        objects.define(u.position.index, u.position.subindex, {0, 4, Access::ReadOnly});
        objects.define(u.counter.index, u.counter.subindex, {0, 2, Access::ReadOnly});
        objects.define(u.activate.index, u.activate.subindex, {kStop, 2, Access::ReadWrite, kStop, kContinuous});
    }
}

void CaptureUnits::advance(ObjectDictionary& objects, DriveClock::time_point)
{
    watchInputs(objects);
}

void CaptureUnits::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                           std::uint32_t value)
{
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const Unit& u = units_[i];
        if (u.activate.index == index && u.activate.subindex == subindex && value != kStop) {
            // A start begins a new count.
            put(objects, u.counter, 0);
            // Status bits count from 0, so starting unit 2 clears mask 0x2. The last captured
            // position stays.
            put(objects, io::kCaptureStatus, valueOf(objects, io::kCaptureStatus) & ~(1u << i));
        }
    }
    // A forced input may have just made an edge.
    watchInputs(objects);
}

void CaptureUnits::watchInputs(ObjectDictionary& objects)
{
    const auto inputs = static_cast<std::uint16_t>(valueOf(objects, io::kInputs));
    // Inputs going from 0x0004 to 0x0006 give 0x0002, the one bit that changed.
    const auto changed = static_cast<std::uint16_t>(inputs ^ lastInputs_);
    // Stored even when no unit is running, so an edge seen while a unit is stopped is not captured
    // by a later start.
    lastInputs_ = inputs;
    if (!changed) return;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        const Unit& u = units_[i];
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << u.inputBit);
        const std::uint32_t running = valueOf(objects, u.activate);
        if (!(changed & bit) || running == kStop) continue;
        const bool rising = (inputs & bit) != 0;
        const std::uint32_t edge = valueOf(objects, u.config);
        if (!(edge == kBoth || (edge == kRising && rising) || (edge == kFalling && !rising))) continue;
        put(objects, u.position, valueOf(objects, op::kActualPosition));
        // The counter is a 16-bit object, so it wraps from 0xFFFF to 0.
        put(objects, u.counter, (valueOf(objects, u.counter) + 1) & 0xFFFF);
        put(objects, io::kCaptureStatus, valueOf(objects, io::kCaptureStatus) | (1u << i));
        // A single capture stops its unit by itself; the status bit stays set until the next
        // start.
        if (running == kOnce) put(objects, u.activate, kStop);
    }
}

} // namespace qoma::sim

/*
 * Simulates a recorder that samples chosen objects on a timebase, and a generator that puts a test
 * signal into an output object. Both take their settings from the object dictionary and keep only
 * their run state themselves. written() has no time to work with, so it just notes a start, and
 * the next advance() carries it out. A recording goes from waiting through acquiring to ready,
 * where finish() packs settings and samples into bytes for the upload; a completed upload or a
 * stop command sets it to stopped.
 */
#include "qoma/sim/RecorderBehaviour.h"

#include <algorithm>
#include <chrono>

namespace qoma::sim {
namespace {

std::uint32_t valueOf(const ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex)
{
    const ObjectEntry* entry = objects.find(index, subindex);
    // A missing object reads as 0, so a slot or trigger signal that names one is recorded as
    // zeros.
    return entry ? entry->value : 0;
}

void set(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
{
    if (ObjectEntry* entry = objects.find(index, subindex)) entry->value = value;
}

void putWord(std::vector<std::uint8_t>& out, std::uint16_t word)
{
    // More significant byte first.
    out.push_back(static_cast<std::uint8_t>(word >> 8));
    out.push_back(static_cast<std::uint8_t>(word));
}

// 32-bit fields go less significant word first.
void putDword(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // 0x12345678 goes out as the bytes 56 78 12 34.
    putWord(out, static_cast<std::uint16_t>(value));
    putWord(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t physicalAddress(std::uint32_t address)
{
    // An address holds the index in its low half and the subindex in its high half; here they
    // change places, with the index moved up by one byte. Index 30, subindex 2 is 0x0002001E and
    // becomes 0x80001E02.
    return 0x80000000u | ((address & 0xFFFF) << 8) | (address >> 16);
}

// The most ticks one access may catch up on: a long pause between accesses
// must not stall the drive's lock.
constexpr std::int64_t kMaxCatchUp = 1 << 20;

} // namespace

void RecorderBehaviour::defineObjects(ObjectDictionary& objects)
{
    objects.define(kIndex, kCommand, {0, 2, Access::ReadWrite, 0, 1});
    objects.define(kIndex, kTimebase, {1000, 4, Access::ReadWrite, 1, 5000000});
    objects.define(kIndex, kStatus, {kStopped, 2, Access::ReadOnly});
    objects.define(kIndex, kBufferSize, {kDefaultBufferSize, 2, Access::ReadOnly});
    objects.define(kIndex, kTrigOp, {0, 2, Access::ReadWrite, 0, 6});
    objects.define(kIndex, kFilter, {0, 2, Access::ReadWrite});
    objects.define(kIndex, kDelay, {0, 2, Access::ReadWrite});
    for (std::uint16_t sub : {kMask1, kMask2, kLevel1, kLevel2, kTriggerSignal}) objects.define(kIndex, sub, {0, 4});
    // A slot holds the address of an object to record; 0 leaves it unused.
    for (std::uint16_t n = 0; n < 4; ++n) objects.define(kIndex, std::uint16_t(kFirstSlot + n), {0, 4});
    for (std::uint16_t sub = 20; sub <= 23; ++sub) objects.define(kIndex, sub, {0, sub == 23 ? std::uint8_t(2) : std::uint8_t(4)});
}

void RecorderBehaviour::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                                std::uint32_t value)
{
    if (index != kIndex || subindex != kCommand) return;
    if (value == 1) {
        // The clock's time comes with the next advance.
        pendingStart_ = true;
        set(objects, kIndex, kStatus, kWaiting);
    } else {
        // Any value but 1 is a stop. It also cancels a start that no advance() has taken up yet.
        pendingStart_ = false;
        const std::uint32_t status = valueOf(objects, kIndex, kStatus);
        if (status == kWaiting || status == kAcquiring) set(objects, kIndex, kStatus, kStopped);
        if (status == kReady) set(objects, kIndex, kStatus, kStopped);
    }
}

void RecorderBehaviour::start(ObjectDictionary& objects, DriveClock::time_point now)
{
    recorder_.takeCompletedUpload(); // an upload of the last recording no longer counts
    slots_.clear();
    // Unused slots are passed over, so the used ones move together but keep their order.
    for (std::uint16_t n = 0; n < 4; ++n) {
        const std::uint32_t address = valueOf(objects, kIndex, std::uint16_t(kFirstSlot + n));
        if (address == 0) continue;
        const ObjectEntry* entry = objects.find(address & 0xFFFF, address >> 16);
        // The size is kept because sample() cuts its values by it.
        slots_.push_back({address, entry ? entry->size : std::uint8_t(4)});
    }
    const std::uint32_t bufferSize = valueOf(objects, kIndex, kBufferSize);
    // The buffer size counts values, shared evenly among the slots: 1000 values and 3 slots give
    // 333 points. However small the buffer, one point is recorded.
    points_ = slots_.empty() ? 0 : std::max<std::uint32_t>(1, bufferSize / std::uint32_t(slots_.size()));
    samples_.clear();
    samples_.reserve(std::size_t(points_) * slots_.size());
    // At least 1 µs, as advance() divides by it.
    tick_ = std::chrono::microseconds(std::max<std::uint32_t>(1, valueOf(objects, kIndex, kTimebase)));
    startedAt_ = now;
    lastTick_ = now;
    // The value at the start is what the first edge is measured from, so a signal already past its
    // level doesn't count as rising or falling.
    previous_ = valueAt(objects, valueOf(objects, kIndex, kTriggerSignal));
    // With nothing to record the result is ready at once, with a header and no samples.
    if (slots_.empty()) {
        finish(objects, now);
        return;
    }
    // No trigger operation, or no signal to watch ("none Trigger" leaves
    // the operation as the last trigger had it): the recording starts at once.
    if (valueOf(objects, kIndex, kTrigOp) == 0 || valueOf(objects, kIndex, kTriggerSignal) == 0) {
        triggerValue_ = previous_;
        set(objects, kIndex, kStatus, kAcquiring);
    }
}

std::uint32_t RecorderBehaviour::valueAt(const ObjectDictionary& objects, std::uint32_t address) const
{
    return valueOf(objects, std::uint16_t(address & 0xFFFF), std::uint16_t(address >> 16));
}

bool RecorderBehaviour::triggered(const ObjectDictionary& objects, std::uint32_t value) const
{
    // Levels and signal are compared as signed numbers, so 0xFFFFFFFF counts as -1.
    const auto level1 = static_cast<std::int32_t>(valueOf(objects, kIndex, kLevel1));
    const auto level2 = static_cast<std::int32_t>(valueOf(objects, kIndex, kLevel2));
    const auto now = static_cast<std::int32_t>(value);
    const auto before = static_cast<std::int32_t>(previous_);
    // An edge needs the step across the level: from 90 to 100 with level 100 is rising, staying at
    // 100 is not.
    const bool rising = before < level1 && now >= level1;
    const bool falling = before > level1 && now <= level1;
    switch (valueOf(objects, kIndex, kTrigOp)) {
        case 1: return rising;
        case 2: return falling;
        case 3: return rising || falling;
        case 4: {
            const std::uint32_t mask1 = valueOf(objects, kIndex, kMask1);
            const std::uint32_t mask2 = valueOf(objects, kIndex, kMask2);
            // The bits under the first mask must all equal those of level 1: mask 0x0F and level
            // 0x05 accept 0x35. The second mask needs just one set bit that level 2 has too. A
            // mask of 0 switches its half off.
            const bool all = mask1 != 0 && (value & mask1) == (std::uint32_t(level1) & mask1);
            const bool any = mask2 != 0 && (value & mask2 & std::uint32_t(level2)) != 0;
            return all || any;
        }
        // Both limits belong to the window; operation 6 is the exact opposite.
        case 5: return now >= level1 && now <= level2;
        case 6: return now < level1 || now > level2;
        default: return true;
    }
}

void RecorderBehaviour::sample(const ObjectDictionary& objects)
{
    for (const Slot& slot : slots_) {
        std::uint32_t value = valueAt(objects, slot.address);
        // A one- or two-byte object keeps its low 16 bits, so a value sign-extended to 32 bits is
        // recorded as its word.
        if (slot.size <= 2) value &= 0xFFFF;
        // One value per slot, in slot order, so the samples of one point lie side by side.
        samples_.push_back(value);
    }
}

void RecorderBehaviour::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    if (pendingStart_) {
        pendingStart_ = false;
        start(objects, now);
        return;
    }
    const std::uint32_t status = valueOf(objects, kIndex, kStatus);
    // The data fetched whole: the recorder stops, as after a stop command.
    if (recorder_.takeCompletedUpload() && status == kReady) {
        set(objects, kIndex, kStatus, kStopped);
        return;
    }
    if (status != kWaiting && status != kAcquiring) return;
    // Whole ticks since the last one counted. What is above the cap isn't dropped: it stays due
    // for later calls.
    const std::int64_t ticks = std::min<std::int64_t>((now - lastTick_) / tick_, kMaxCatchUp);
    if (ticks <= 0) return;
    // Moves by whole ticks rather than to now, so fractions add up. With a 1000 µs tick, 2500 µs
    // give 2 ticks and leave 500 µs for the next call.
    lastTick_ += tick_ * ticks;
    if (status == kWaiting) {
        // The trigger is tested once per call, not once per tick. If it fires, the ticks of this
        // same call are already sampled.
        const std::uint32_t value = valueAt(objects, valueOf(objects, kIndex, kTriggerSignal));
        const bool fired = triggered(objects, value);
        previous_ = value;
        if (!fired) return;
        triggerValue_ = value;
        set(objects, kIndex, kStatus, kAcquiring);
    }
    // Between two accesses the objects hold still: every tick samples them.
    const std::size_t wanted = std::size_t(points_) * slots_.size();
    // Stops at the wanted count, so ticks beyond a full buffer record nothing.
    for (std::int64_t t = 0; t < ticks && samples_.size() < wanted; ++t) sample(objects);
    if (samples_.size() >= wanted) finish(objects, now);
}

// Packs the recording in a fixed order that a reader must follow: counts, slot addresses, trigger
// and settings, then the samples. The header takes 60 bytes plus 8 per slot, so 76 for two slots.
// Slots and points are those start() fixed; the other settings are read from the dictionary now.
void RecorderBehaviour::finish(ObjectDictionary& objects, DriveClock::time_point now)
{
    std::vector<std::uint8_t> out;
    const std::uint32_t triggerSignal = valueOf(objects, kIndex, kTriggerSignal);
    putWord(out, std::uint16_t(slots_.size()));
    putWord(out, std::uint16_t(points_));
    for (const Slot& slot : slots_) {
        putDword(out, slot.address);
        putDword(out, physicalAddress(slot.address));
    }
    putDword(out, triggerSignal);
    putDword(out, physicalAddress(triggerSignal));
    putDword(out, valueOf(objects, kIndex, kTimebase));
    putDword(out, valueOf(objects, kIndex, kMask1));
    putDword(out, valueOf(objects, kIndex, kMask2));
    putDword(out, valueOf(objects, kIndex, kLevel1));
    putDword(out, valueOf(objects, kIndex, kLevel2));
    putWord(out, std::uint16_t(valueOf(objects, kIndex, kTrigOp)));
    putWord(out, std::uint16_t(valueOf(objects, kIndex, kDelay)));
    putWord(out, 0); // the trigger is the first point
    putWord(out, 0); // recorder mode
    putWord(out, std::uint16_t(valueOf(objects, kIndex, kFilter)));
    putWord(out, 1); // one trigger entry
    putDword(out, triggerSignal);
    putDword(out, physicalAddress(triggerSignal));
    putDword(out, triggerValue_);
    putDword(out, std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - startedAt_).count()));
    // Each sample takes four bytes, even one from a two-byte object.
    for (std::uint32_t sample : samples_) putDword(out, sample);
    recorder_.setData(std::move(out));
    set(objects, kIndex, kStatus, kReady);
}

void GeneratorBehaviour::defineObjects(ObjectDictionary& objects)
{
    for (std::uint16_t sub : {kCount, kAck, kRange, kSignalType, kPeriod, kTuneType})
        objects.define(kIndex, sub, {0, 2});
    for (std::uint16_t sub : {kAmplitude, kOffset, kOutput})
        objects.define(kIndex, sub, {0, 4, sub == kOutput ? Access::ReadOnly : Access::ReadWrite});
}

void GeneratorBehaviour::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex,
                                 std::uint32_t value)
{
    (void)objects;
    // A count written during a run starts it afresh at the next advance(). Writing 0 drops a
    // waiting start and, as the count is then used up, ends a run.
    if (index == kIndex && subindex == kCount) pendingStart_ = value > 0;
}

void GeneratorBehaviour::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    if (pendingStart_) {
        pendingStart_ = false;
        running_ = true;
        startedAt_ = now;
    }
    if (!running_) return;
    const auto amplitude = static_cast<std::int32_t>(valueOf(objects, kIndex, kAmplitude));
    const auto offset = static_cast<std::int32_t>(valueOf(objects, kIndex, kOffset));
    // The period is set in milliseconds. A setting of 0 becomes 1 µs, which keeps the divisions
    // below from dividing by zero.
    const std::int64_t periodUs = std::max<std::int64_t>(1, std::int64_t(valueOf(objects, kIndex, kPeriod)) * 1000);
    const std::int64_t elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(now - startedAt_).count();
    const std::int64_t period = elapsedUs / periodUs;
    // Periods count from 0: with a count of 2 and 10 ms each, the signal ends once 20 ms have
    // passed. The output then goes to 0, not to the offset.
    if (period >= std::int64_t(valueOf(objects, kIndex, kCount))) {
        running_ = false;
        set(objects, kIndex, kOutput, 0);
        return;
    }
    // In a 10 ms period the first half runs up to, but not including, 5000 µs.
    const bool firstHalf = elapsedUs % periodUs < periodUs / 2;
    std::int32_t signal = 0;
    // The first type holds the amplitude throughout, the next two pulse to one side in the first
    // half, and 0x0201 swings to both sides. The offset is added to each, so an unknown type puts
    // out the offset alone.
    switch (valueOf(objects, kIndex, kSignalType)) {
        case 0x0101: signal = amplitude; break;
        case 0x0001: signal = firstHalf ? amplitude : 0; break;
        case 0x0002: signal = firstHalf ? -amplitude : 0; break;
        case 0x0201: signal = firstHalf ? amplitude : -amplitude; break;
        default: signal = 0; break;
    }
    set(objects, kIndex, kOutput, static_cast<std::uint32_t>(offset + signal));
}

} // namespace qoma::sim

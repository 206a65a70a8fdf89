/*
 * Keeps two simulated analogue inputs in the object dictionary. advance() moves the real value of
 * channel 0 along a triangle wave, while channel 1 keeps the value it was given. Both advance()
 * and written() end in publish(), which decides per channel whether the forced or the real value
 * is shown.
 */
#include "qoma/sim/AnalogueChannels.h"

#include "qoma/sim/IoObjects.h"

#include <chrono>
#include <cstdlib>

namespace qoma::sim {
namespace {

constexpr std::int64_t kPeriodMilliseconds = 20000;
constexpr std::int32_t kAmplitude = 5000;

// Dictionary entries hold unsigned 32-bit words, so a negative value is stored as its two's
// complement: -5000 becomes 0xFFFFEC78.
std::uint32_t bitsOf(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}


} // namespace

void AnalogueChannels::defineObjects(ObjectDictionary& objects)
{
    for (int c = 0; c < 2; ++c) {
        const op::Address on = io::kAnalogueForceOn[c];
        const op::Address value = io::kAnalogueForceValue[c];
        const op::Address actual = io::kAnalogueValue[c];
        objects.define(on.index, on.subindex, {0, 2, Access::ReadWrite, 0, 1});
        objects.define(value.index, value.subindex, {0, 4, Access::ReadWrite, -kLimit, kLimit});
        objects.define(actual.index, actual.subindex, {bitsOf(real_[c]), 4, Access::ReadOnly});
    }
}

void AnalogueChannels::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    // The phase comes from the clock alone, so late or irregular calls never make the wave drift.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % kPeriodMilliseconds;
    // A triangle: up over the first half of the period, down over the second.
    const std::int64_t half = kPeriodMilliseconds / 2;
    const std::int64_t rise = ms < half ? ms : kPeriodMilliseconds - ms;
    // At ms 2500, rise is 2500 and the value -2500; at ms 15000, rise is 5000 and the value 0.
    real_[0] = static_cast<std::int32_t>(-kAmplitude + 2 * kAmplitude * rise / half);
    publish(objects);
}

void AnalogueChannels::written(ObjectDictionary& objects, std::uint16_t, std::uint16_t, std::uint32_t)
{
    publish(objects);
}

void AnalogueChannels::publish(ObjectDictionary& objects)
{
    for (int c = 0; c < 2; ++c) {
        const ObjectEntry* on = objects.find(io::kAnalogueForceOn[c].index, io::kAnalogueForceOn[c].subindex);
        const ObjectEntry* value =
            objects.find(io::kAnalogueForceValue[c].index, io::kAnalogueForceValue[c].subindex);
        ObjectEntry* actual = objects.find(io::kAnalogueValue[c].index, io::kAnalogueValue[c].subindex);
        if (!actual) continue;
        // Forcing leaves real_ untouched, so clearing the switch brings the real value back.
        const bool isForced = on && on->value != 0 && value;
        actual->value = bitsOf(isForced ? static_cast<std::int32_t>(value->value) : real_[c]);
    }
}

} // namespace qoma::sim

/*
 * Simulates a drive's digital inputs and outputs as words in its object dictionary. The clock
 * picks the input levels from a repeating script; publish lays the force masks over them, derives
 * the outputs and stores the results. defineObjects has to run first, since absent words read as 0
 * and are not written. After that, advance follows the clock and written reacts to an object
 * write, both through publish. It works from realInputs_ and the force words, not from its own
 * results, so repeating it changes nothing.
 */
#include "qoma/sim/DigitalIo.h"

#include "qoma/sim/IoObjects.h"

namespace qoma::sim {
namespace {

using namespace std::chrono_literals;

std::uint16_t word(const ObjectDictionary& objects, op::Address address)
{
    const ObjectEntry* entry = objects.find(address.index, address.subindex);
    return entry ? static_cast<std::uint16_t>(entry->value) : 0;
}

// Writes the entry directly, past the access check, so words that are ReadOnly to a client can
// still change here.
void put(ObjectDictionary& objects, op::Address address, std::uint32_t value)
{
    if (ObjectEntry* entry = objects.find(address.index, address.subindex)) entry->value = value;
}

void defineWord(ObjectDictionary& objects, op::Address address, std::uint16_t value, Access access)
{
    objects.define(address.index, address.subindex, {value, 2, access, 0, 0xFFFF});
}

// A forced bit takes its forced level, the others keep the real one.
std::uint16_t forced(std::uint16_t real, std::uint16_t mask, std::uint16_t value)
{
    // Real 0x0005 with mask 0x0003 and value 0x0002 gives 0x0006.
    return static_cast<std::uint16_t>((real & ~mask) | (value & mask));
}

// The default pattern: a slow count through the inputs, with a rising edge
// of input 2 (capture unit 1) and of input 1 (capture unit 2) in each round.
std::vector<DigitalIo::Step> defaultScript()
{
    return {{1000ms, 0x0000}, {1000ms, 0x0001}, {1000ms, 0x0003}, {1000ms, 0x0007},
            {1000ms, 0x0205}, {1000ms, 0x0208}};
}

} // namespace

DigitalIo::DigitalIo(bool flexibleWords) : flexibleWords_(flexibleWords), script_(defaultScript()) {}

void DigitalIo::setInputScript(std::vector<Step> script)
{
    script_ = std::move(script);
}

void DigitalIo::defineObjects(ObjectDictionary& objects)
{
    if (flexibleWords_) {
        defineWord(objects, io::kInputsAvailable, kInputsAvailable, Access::ReadOnly);
        defineWord(objects, io::kOutputsAvailable, kOutputsAvailable, Access::ReadOnly);
    }
    defineWord(objects, io::kInputs, 0, Access::ReadOnly);
    defineWord(objects, io::kOutputs, 0, Access::ReadOnly);
    defineWord(objects, io::kOutputsEnabled, kOutputsAvailable, Access::ReadOnly);
    defineWord(objects, io::kFixedSignals, 0, Access::ReadOnly);
    defineWord(objects, io::kFixedForceMask, 0, Access::ReadWrite);
    defineWord(objects, io::kFixedForceValue, 0, Access::ReadWrite);
    defineWord(objects, io::kInputForceMask, 0, Access::ReadWrite);
    defineWord(objects, io::kInputForceValue, 0, Access::ReadWrite);
    defineWord(objects, io::kInputForceable, kInputsForceable, Access::ReadOnly);
    defineWord(objects, io::kOutputForceMask, 0, Access::ReadWrite);
    defineWord(objects, io::kOutputForceValue, 0, Access::ReadWrite);
    defineWord(objects, io::kOutputForceable, kOutputsForceable, Access::ReadOnly);
    // Comes last because it reads the force words defined above and replaces the zeros of the
    // input and output words.
    publish(objects);
}

// The place in the script follows from the clock alone, not from when the script was set. The
// default round lasts 6000 ms, so a clock at 13500 ms is 1500 ms into a round and gives 0x0001,
// the second step.
std::uint16_t DigitalIo::scriptedInputs(DriveClock::time_point now)
{
    if (script_.empty()) return 0;
    std::chrono::milliseconds round{0};
    for (const Step& step : script_) round += step.duration;
    // Without any duration the remainder below would divide by zero.
    if (round <= 0ms) return script_.front().inputs;
    auto into = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % round;
    for (const Step& step : script_) {
        // A step of zero length is passed over, since into is not below it.
        if (into < step.duration) return step.inputs;
        into -= step.duration;
    }
    return script_.back().inputs;
}

void DigitalIo::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    realInputs_ = static_cast<std::uint16_t>(scriptedInputs(now) & kInputsAvailable);
    publish(objects);
}

void DigitalIo::written(ObjectDictionary& objects, std::uint16_t, std::uint16_t, std::uint32_t)
{
    // A force takes effect at once.
    publish(objects);
}

void DigitalIo::publish(ObjectDictionary& objects)
{
    constexpr std::uint16_t kLowByte = 0x00FF;
    const std::uint16_t fixedMask = word(objects, io::kFixedForceMask);
    const std::uint16_t fixedValue = word(objects, io::kFixedForceValue);

    // The flexible words win over the fixed ones for a bit both force.
    const std::uint16_t inputMask = word(objects, io::kInputForceMask) & kInputsForceable;
    // The fixed word holds input forces in its low byte and output forces from kFixedOutputShift
    // up, so it reaches no input above bit 7. Bits outside kInputsForceable have no effect, though
    // the mask object keeps them as written.
    const std::uint16_t fixedInputMask = fixedMask & kLowByte & kInputsForceable & ~inputMask;
    std::uint16_t inputs = forced(realInputs_, fixedInputMask, fixedValue);
    // Has to be complete before the outputs are derived: output 1 follows the forced input 0, so
    // with that input on the real outputs are 0x0003, otherwise 0x0001.
    inputs = forced(inputs, inputMask, word(objects, io::kInputForceValue)) & kInputsAvailable;

    // Output 0 reports no fault, output 1 follows input 0.
    const auto realOutputs = static_cast<std::uint16_t>(0x0001 | ((inputs & 0x0001) << 1));
    const std::uint16_t outputMask = word(objects, io::kOutputForceMask) & kOutputsForceable;
    const auto fixedOutputMask =
        static_cast<std::uint16_t>((fixedMask >> io::kFixedOutputShift) & kOutputsForceable & ~outputMask);
    std::uint16_t outputs = forced(realOutputs, fixedOutputMask, fixedValue >> io::kFixedOutputShift);
    outputs = forced(outputs, outputMask, word(objects, io::kOutputForceValue)) & kOutputsAvailable;

    put(objects, io::kInputs, inputs);
    put(objects, io::kOutputs, outputs);
    put(objects, io::kFixedSignals, (inputs & kLowByte) | (outputs << io::kFixedOutputShift));
}

} // namespace qoma::sim

#pragma once
// The drive's digital inputs and outputs. The inputs follow a script of
// steps (each holds an input pattern for a time; the script repeats on the
// drive clock's own rounds, so a manual clock sees the same pattern), the
// outputs follow the inputs they are wired to; a forced signal takes its
// forced level in place of the real one. Forcing works through the flexible
// words (per direction: mask, value, and which bits may be forced) and
// through the fixed words (one mask and one value for both directions).
// A drive type without the flexible IO words keeps them out of its
// dictionary: the flexible words then serve nothing but the signal states.

#include "qoma/sim/DriveBehaviour.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace qoma::sim {

class DigitalIo : public DriveBehaviour {
public:
    struct Step {
        std::chrono::milliseconds duration;
        std::uint16_t inputs;
    };
    // Six inputs (0 to 3 and extension bit 9 here) and two outputs.
    static constexpr std::uint16_t kInputsAvailable = 0x020F;
    static constexpr std::uint16_t kOutputsAvailable = 0x0003;
    static constexpr std::uint16_t kInputsForceable = 0x000F;
    static constexpr std::uint16_t kOutputsForceable = 0x0001;

    // flexibleWords: the drive reports which IO it has (IO_DINAVAIL and
    // IO_DOUTAVAIL); without them it is a drive of fixed IO.
    explicit DigitalIo(bool flexibleWords = true);

    // The input pattern from now on; an empty script holds the inputs at 0.
    void setInputScript(std::vector<Step> script);

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    std::uint16_t scriptedInputs(DriveClock::time_point now);
    void publish(ObjectDictionary& objects);

    bool flexibleWords_;
    std::vector<Step> script_;
    std::uint16_t realInputs_ = 0;
};

} // namespace qoma::sim

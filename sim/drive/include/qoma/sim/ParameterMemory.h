#pragma once
// The drive's parameter memory: the EEPROM save (PARAM_STORE, 60.1) reads 1
// after a write of 1 until the save has taken its time, then 0; a save may
// also never end. Factory settings (PARAM_DEFAULTS, 60.2) put every
// parameter back to the value it had when the drive started and save that;
// the user parameter reset (PARAM_PARUSERRESET, 60.4) brings back the last
// saved values; the controller calculation (PARAM_CTRLRES, 60.5) puts the
// controller parameters (index 29) back to their start values. Parameters
// are the writable objects outside the link's own (indexes 1 and 22).

#include "qoma/sim/DriveBehaviour.h"

#include <chrono>
#include <map>
#include <optional>
#include <utility>

namespace qoma::sim {

class ParameterMemory : public DriveBehaviour {
public:
    static constexpr std::uint16_t kIndex = 60;
    static constexpr std::uint16_t kStore = 1;
    static constexpr std::uint16_t kDefaults = 2;
    static constexpr std::uint16_t kUserReset = 4;
    static constexpr std::uint16_t kControllerReset = 5;
    static constexpr std::uint16_t kControllerIndex = 29;
    static constexpr std::chrono::milliseconds kDefaultSaveTime{300};

    // saveTime: how long a save takes; nothing: a save never ends.
    explicit ParameterMemory(std::optional<std::chrono::milliseconds> saveTime = kDefaultSaveTime)
        : saveTime_(saveTime)
    {
    }

    // Under the drive's lock (DriveCore::locked): how long the next save
    // takes (nothing: it never ends), and the saves ended so far.
    void setSaveTime(std::optional<std::chrono::milliseconds> saveTime) { saveTime_ = saveTime; }
    int saves() const { return saves_; }

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    using Values = std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>;
    static bool isParameter(std::uint16_t index);
    static Values parameters(ObjectDictionary& objects);
    static void restore(ObjectDictionary& objects, const Values& values, std::optional<std::uint16_t> onlyIndex);

    std::optional<std::chrono::milliseconds> saveTime_;
    Values factory_;
    Values saved_;
    DriveClock::time_point now_{};
    std::optional<DriveClock::time_point> saveEnds_;
    bool saving_ = false;
    int saves_ = 0;
};

} // namespace qoma::sim

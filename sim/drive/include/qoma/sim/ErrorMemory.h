#pragma once
// The drive's error memory: a history of faults, oldest first, at most
// kCapacity entries. A write of 0 to the reset object puts the cursor before
// the oldest entry; every read of the fault number moves it on by one, and
// the entry's other objects answer the entry under the cursor (0 past the
// end). A change counter moves with every new entry and every delete-all; a
// write of 1 to the delete object empties the memory. Beside it the current
// fault and warning words and the running time in seconds, which advances
// with the drive's clock.

#include "qoma/sim/DriveBehaviour.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim {

struct FaultEntry {
    std::uint32_t number = 0;
    std::uint32_t faultClass = 0;
    std::uint32_t time = 0; // running time at the fault, seconds
    std::uint32_t qualifier = 0;
    // Values recorded with the fault, in the order of the objects 51.5 to 51.11.
    std::array<std::uint32_t, 7> recorded{};
};

class ErrorMemory : public DriveBehaviour {
public:
    static constexpr std::size_t kCapacity = 20;

    static constexpr std::uint16_t kAdminIndex = 49;
    static constexpr std::uint16_t kDeleteAllSub = 1;
    static constexpr std::uint16_t kChangeSub = 2;
    static constexpr std::uint16_t kResetSub = 3;
    static constexpr std::uint16_t kCountSub = 4;
    static constexpr std::uint16_t kEntryIndex = 51;
    static constexpr std::uint16_t kNumberSub = 1;
    static constexpr std::uint16_t kClassSub = 2;
    static constexpr std::uint16_t kQualifierSub = 3;
    static constexpr std::uint16_t kTimeSub = 4;
    static constexpr std::uint16_t kFirstRecordedSub = 5;
    static constexpr std::uint16_t kSignalIndex = 28;
    static constexpr std::uint16_t kFaultWordSub = 3;
    static constexpr std::uint16_t kWarningWordSub = 4;
    static constexpr std::uint16_t kRunningTimeSub = 8;

    // history: oldest first; only the latest kCapacity are kept.
    explicit ErrorMemory(std::vector<FaultEntry> history = {}, std::uint32_t runningSeconds = 0);

    // A plausible history of count entries (at most kCapacity), oldest first.
    static std::vector<FaultEntry> sampleHistory(std::size_t count);

    // Under the core's lock (DriveCore::locked): a new fault, and the words.
    void record(ObjectDictionary& objects, const FaultEntry& entry);
    static void setWords(ObjectDictionary& objects, std::uint32_t faults, std::uint32_t warnings);

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    std::optional<std::uint32_t> read(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

private:
    void publish(ObjectDictionary& objects) const;
    const FaultEntry* underCursor() const;

    std::vector<FaultEntry> entries_;
    std::uint32_t runningSeconds_;
    std::uint32_t changes_ = 0;
    // Index of the entry under the cursor; -1 before the first.
    long cursor_ = -1;
    std::optional<DriveClock::time_point> lastAdvance_;
    DriveClock::duration unaccounted_{};
};

} // namespace qoma::sim

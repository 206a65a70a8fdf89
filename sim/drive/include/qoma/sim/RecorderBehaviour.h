#pragma once

#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/Recorder.h"

#include <cstdint>
#include <vector>

namespace qoma::sim {

// The drive's recorder (object group 50): a start command arms it (status 0,
// waiting), its trigger on the object that 50.19 addresses starts the
// acquisition (status 1), and once every slot has its points the buffer is
// ready for the upload (status 2); a stop command, or an upload over the
// service function that fetched the last block, ends it (status 3). Each
// sample reads the objects the four slots address (subindex × 65536 + index)
// from the dictionary, so it records whatever another behaviour keeps
// current. The finished buffer goes to the core's Recorder, which hands it
// out over the upload service and keeps it as the drive's own copy.
class RecorderBehaviour : public DriveBehaviour {
public:
    // The recorder lives in the core and is touched only under its lock.
    explicit RecorderBehaviour(Recorder& recorder) : recorder_(recorder) {}

    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

    static constexpr std::uint16_t kIndex = 50;
    static constexpr std::uint16_t kCommand = 1;
    static constexpr std::uint16_t kTimebase = 4;
    static constexpr std::uint16_t kStatus = 5;
    static constexpr std::uint16_t kBufferSize = 7;
    static constexpr std::uint16_t kTrigOp = 8;
    static constexpr std::uint16_t kFilter = 9;
    static constexpr std::uint16_t kDelay = 10;
    static constexpr std::uint16_t kMask1 = 11;
    static constexpr std::uint16_t kMask2 = 12;
    static constexpr std::uint16_t kLevel1 = 13;
    static constexpr std::uint16_t kLevel2 = 14;
    static constexpr std::uint16_t kFirstSlot = 15;
    static constexpr std::uint16_t kTriggerSignal = 19;
    static constexpr std::uint32_t kDefaultBufferSize = 2048;

    enum Status : std::uint32_t { kWaiting = 0, kAcquiring = 1, kReady = 2, kStopped = 3 };

private:
    struct Slot {
        std::uint32_t address;
        std::uint8_t size;
    };
    void start(ObjectDictionary& objects, DriveClock::time_point now);
    bool triggered(const ObjectDictionary& objects, std::uint32_t value) const;
    void sample(const ObjectDictionary& objects);
    void finish(ObjectDictionary& objects, DriveClock::time_point now);
    std::uint32_t valueAt(const ObjectDictionary& objects, std::uint32_t address) const;

    Recorder& recorder_;
    bool pendingStart_ = false;
    std::vector<Slot> slots_;
    std::uint32_t points_ = 0;
    std::vector<std::uint32_t> samples_;
    std::uint32_t previous_ = 0;
    std::uint32_t triggerValue_ = 0;
    DriveClock::time_point startedAt_{};
    DriveClock::time_point lastTick_{};
    DriveClock::duration tick_{};
};

// The test-signal generator (object group 46): a write of a count above 0 to
// 46.1 runs that many periods (46.6, ms) of the signal type 46.4 with the
// amplitude 46.7 and offset 46.8; the signal is object 46.10, 0 when idle.
class GeneratorBehaviour : public DriveBehaviour {
public:
    void defineObjects(ObjectDictionary& objects) override;
    void advance(ObjectDictionary& objects, DriveClock::time_point now) override;
    void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value) override;

    static constexpr std::uint16_t kIndex = 46;
    static constexpr std::uint16_t kCount = 1;
    static constexpr std::uint16_t kAck = 2;
    static constexpr std::uint16_t kRange = 3;
    static constexpr std::uint16_t kSignalType = 4;
    static constexpr std::uint16_t kPeriod = 6;
    static constexpr std::uint16_t kAmplitude = 7;
    static constexpr std::uint16_t kOffset = 8;
    static constexpr std::uint16_t kTuneType = 9;
    static constexpr std::uint16_t kOutput = 10;

private:
    bool running_ = false;
    bool pendingStart_ = false;
    DriveClock::time_point startedAt_{};
};

} // namespace qoma::sim

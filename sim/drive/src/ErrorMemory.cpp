/*
 * Keeps a bounded fault history, oldest entry first, and serves it through a few objects that show
 * one entry at a time. A tool writes 0 to kResetSub to put the cursor before the first entry, then
 * reads kNumberSub to step to an entry and the other fields to see its details. The history, the
 * change counter and the running time live in the object; publish copies the first two to the
 * dictionary, and advance keeps the third current there. defineObjects must run before the methods
 * that write to the dictionary.
 */
#include "qoma/sim/ErrorMemory.h"

#include <algorithm>

namespace qoma::sim {

namespace {

ObjectEntry readOnly(std::uint32_t value)
{
    return ObjectEntry{value, 4, Access::ReadOnly};
}

// The object has to be defined already, since the lookup result is used untested.
std::uint32_t& valueOf(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex)
{
    return objects.find(index, subindex)->value;
}

} // namespace

ErrorMemory::ErrorMemory(std::vector<FaultEntry> history, std::uint32_t runningSeconds)
    : entries_(std::move(history)), runningSeconds_(runningSeconds)
{
    // Drops from the front, so the newest entries stay: with a capacity of 20, a history of 25
    // loses its first 5.
    if (entries_.size() > kCapacity) entries_.erase(entries_.begin(), entries_.end() - kCapacity);
    // The counter starts as if the kept entries had been recorded one by one.
    changes_ = static_cast<std::uint32_t>(entries_.size());
}

// Builds the same history on each call, with values that follow from the position. Entry 0 has
// number 0x7501, class 1 and time 3600; entry 6 starts the number list again at 0x7501, with class
// 3 and time 3600 * 7 + 61 * 6 = 25566.
std::vector<FaultEntry> ErrorMemory::sampleHistory(std::size_t count)
{
    // Fault numbers with texts in the sample errcodes.ini, in turn.
    static constexpr std::uint32_t kNumbers[] = {0x7501, 0x3210, 0x4210, 0x5114, 0x7121, 0x2310};
    std::vector<FaultEntry> history;
    const std::size_t n = std::min(count, kCapacity);
    for (std::size_t i = 0; i < n; ++i) {
        FaultEntry e;
        e.number = kNumbers[i % std::size(kNumbers)];
        e.faultClass = static_cast<std::uint32_t>(1 + i % 4);
        e.time = static_cast<std::uint32_t>(3600 * (i + 1) + 61 * i);
        e.qualifier = static_cast<std::uint32_t>(0x10 + i);
        // Switch-on count, ms since switch-on, current (0.01 A), speed, controller and power
        // stage temperature (0.1 C), DC bus voltage (0.1 V).
        e.recorded = {static_cast<std::uint32_t>(100 + i), static_cast<std::uint32_t>(20 * i + 5),
                      static_cast<std::uint32_t>(250 + i), static_cast<std::uint32_t>(1500 - 10 * i), 385, 412, 3250};
        history.push_back(e);
    }
    return history;
}

void ErrorMemory::defineObjects(ObjectDictionary& objects)
{
    objects.define(kAdminIndex, kDeleteAllSub, ObjectEntry{0, 4, Access::ReadWrite, 0, 1});
    objects.define(kAdminIndex, kChangeSub, readOnly(0));
    objects.define(kAdminIndex, kResetSub, ObjectEntry{0, 4, Access::ReadWrite, 0, 0});
    objects.define(kAdminIndex, kCountSub, readOnly(0));
    // Covers the entry's fields and its 7 recorded values in one run of subindexes. The zeros only
    // make the objects exist; read supplies the values.
    for (std::uint16_t sub = kNumberSub; sub < kFirstRecordedSub + 7; ++sub) objects.define(kEntryIndex, sub, readOnly(0));
    // A word that the dictionary already holds keeps its value when the object is defined again as
    // read-only.
    const ObjectEntry* faults = objects.find(kSignalIndex, kFaultWordSub);
    const ObjectEntry* warnings = objects.find(kSignalIndex, kWarningWordSub);
    objects.define(kSignalIndex, kFaultWordSub, readOnly(faults ? faults->value : 0));
    objects.define(kSignalIndex, kWarningWordSub, readOnly(warnings ? warnings->value : 0));
    objects.define(kSignalIndex, kRunningTimeSub, readOnly(runningSeconds_));
    publish(objects);
}

// Has to follow a change of entries_ or changes_, or tools would go on reading the old numbers.
void ErrorMemory::publish(ObjectDictionary& objects) const
{
    valueOf(objects, kAdminIndex, kChangeSub) = changes_;
    valueOf(objects, kAdminIndex, kCountSub) = static_cast<std::uint32_t>(entries_.size());
}

void ErrorMemory::record(ObjectDictionary& objects, const FaultEntry& entry)
{
    // Testing for equality is enough: the constructor trims to the capacity and entries are added
    // here one at a time.
    if (entries_.size() == kCapacity) entries_.erase(entries_.begin());
    entries_.push_back(entry);
    ++changes_;
    publish(objects);
}

void ErrorMemory::setWords(ObjectDictionary& objects, std::uint32_t faults, std::uint32_t warnings)
{
    valueOf(objects, kSignalIndex, kFaultWordSub) = faults;
    valueOf(objects, kSignalIndex, kWarningWordSub) = warnings;
}

// The first call only sets the starting point. A time that is not later than the last one adds
// nothing, but becomes the new starting point.
void ErrorMemory::advance(ObjectDictionary& objects, DriveClock::time_point now)
{
    if (lastAdvance_ && now > *lastAdvance_) {
        unaccounted_ += now - *lastAdvance_;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(unaccounted_);
        // The part below a second is carried over, so frequent calls lose no time: three steps of
        // 0.4 s give 1 s and leave 0.2 s.
        unaccounted_ -= seconds;
        runningSeconds_ += static_cast<std::uint32_t>(seconds.count());
        valueOf(objects, kSignalIndex, kRunningTimeSub) = runningSeconds_;
    }
    lastAdvance_ = now;
}

const FaultEntry* ErrorMemory::underCursor() const
{
    // The cursor is -1 before the first entry and equals the size past the last; both give null.
    if (cursor_ < 0 || static_cast<std::size_t>(cursor_) >= entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(cursor_)];
}

std::optional<std::uint32_t> ErrorMemory::read(ObjectDictionary&, std::uint16_t index, std::uint16_t subindex)
{
    if (index != kEntryIndex || subindex < kNumberSub || subindex >= kFirstRecordedSub + 7) return std::nullopt;
    // A read of the number starts the next entry's cycle; it stops one past the end.
    if (subindex == kNumberSub && static_cast<std::size_t>(cursor_ + 1) <= entries_.size()) ++cursor_;
    const FaultEntry* entry = underCursor();
    // Also the answer for the other fields when no number has been read since a reset.
    if (!entry) return 0u;
    switch (subindex) {
    case kNumberSub: return entry->number;
    case kClassSub: return entry->faultClass;
    case kQualifierSub: return entry->qualifier;
    case kTimeSub: return entry->time;
    // The range test at the top keeps this offset between 0 and 6.
    default: return entry->recorded[subindex - kFirstRecordedSub];
    }
}

void ErrorMemory::written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
{
    if (index != kAdminIndex) return;
    if (subindex == kResetSub && value == 0) cursor_ = -1;
    if (subindex == kDeleteAllSub && value == 1) {
        entries_.clear();
        cursor_ = -1;
        // Deleting counts as a change, so the counter keeps rising while the entry count falls to
        // 0.
        ++changes_;
        // The request object falls back to 0, so it does not go on showing a finished request.
        valueOf(objects, kAdminIndex, kDeleteAllSub) = 0;
        publish(objects);
    }
}

} // namespace qoma::sim

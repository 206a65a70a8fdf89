/*
 * Holds one simulated drive: object dictionary, recorder, flash target, fault switches and access
 * log, all behind mutex_. Public methods take the lock and work through helpers whose names end in
 * Locked, which expect it to be held. A plain read or write first advances the behaviours to the
 * present, then checks the fault switch, resolves the address, checks the object, acts and is
 * logged, which wakes the waiting methods. A description is best loaded before behaviours are
 * added, because addBehaviour keeps the sizes of the objects it finds.
 */
#include "qoma/sim/DriveCore.h"

#include "qoma/sim/IdentityObjects.h"

#include <cstdio>
#include <map>

namespace qoma::sim {

// Writing 500 to object 22.6 gives "write 22.6 = 0x1F4 exception 0". Upload blocks show the packet
// and the session in place of index and subindex.
std::string toString(const AccessRecord& r)
{
    // Indexed by AccessKind, so the names have to keep the order of its enumerators.
    static const char* const kNames[] = {"read",         "write",        "diagnostic", "identification",
                                         "upload-begin", "upload-block", "upload-end"};
    char text[96];
    std::snprintf(text, sizeof text, "%s %u.%u = 0x%X exception %u", kNames[static_cast<int>(r.kind)], r.index,
                  r.subindex, r.value, r.exceptionCode);
    return text;
}

// Objects made here take precedence over a description loaded later, which skips pairs that exist.
// The indirect value object is not defined, as resolveLocked replaces its address before the
// lookup.
DriveCore::DriveCore(Identity identity) : identity_(std::move(identity))
{
    objects_.define(1, 1, {identity_.programNumber, 4, Access::ReadOnly});
    objects_.define(1, 2, {identity_.programVersion, 4, Access::ReadOnly});
    // Handshake: 3 while a PC holds the link, 0 when it let go.
    objects_.define(1, 10, {0, 2, Access::ReadWrite, 0, 3});
    objects_.define(22, 6, {0, 4, Access::ReadWrite}); // node-guard time, ms
    objects_.define(kIndirectIndex, kIndirectSelect, {0, 4, Access::ReadWrite});
    defineIdentityObjects(objects_, identity_);
    // Recorder upload through objects (see ObjectUpload).
    objects_.define(ObjectUpload::kControlIndex, ObjectUpload::kControlSub, {0, 4, Access::ReadWrite});
    // The stored zeros of this object and the next are not what a client reads: readLocked takes
    // both values from upload_.
    objects_.define(ObjectUpload::kWordsIndex, ObjectUpload::kWordsSub, {0, 4, Access::ReadOnly});
    objects_.define(ObjectUpload::kDataIndex, ObjectUpload::kDataSub, {0, 4, Access::ReadOnly});
    objects_.define(ObjectUpload::kEndIndex, ObjectUpload::kEndSub, {0, 2, Access::ReadWrite});
}

ObjectResult DriveCore::read(std::uint16_t index, std::uint16_t subindex)
{
    std::lock_guard lock(mutex_);
    // Brings values that change with time up to date before one is read.
    advanceLocked();
    auto result = readLocked(index, subindex);
    // The log holds the address as the client sent it, so an indirect access appears as 22.11 and
    // not as the object it reached.
    logLocked({AccessKind::Read, index, subindex, result.value, result.exceptionCode});
    return result;
}

ObjectResult DriveCore::write(std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
{
    std::lock_guard lock(mutex_);
    advanceLocked();
    auto result = writeLocked(index, subindex, value);
    logLocked({AccessKind::Write, index, subindex, value, result.exceptionCode});
    return result;
}

// Checks the whole list before storing the first value, under one lock, so a refused entry leaves
// the earlier ones unwritten too. The log then shows the refused write alone.
ObjectResult DriveCore::writeAll(
    const std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>>& writes)
{
    std::lock_guard lock(mutex_);
    advanceLocked();
    for (const auto& [key, value] : writes) {
        // checkWriteLocked needs somewhere to put the entry; this pass has no use for it.
        ObjectEntry* entry = nullptr;
        if (auto refused = checkWriteLocked(key.first, key.second, value, &entry); !refused.ok()) {
            logLocked({AccessKind::Write, key.first, key.second, value, refused.exceptionCode});
            return refused;
        }
    }
    for (const auto& [key, value] : writes) {
        writeLocked(key.first, key.second, value);
        logLocked({AccessKind::Write, key.first, key.second, value, 0});
    }
    return {};
}

// Takes raw bytes because a flash block may be longer than the 32 bits that write can carry.
ObjectResult DriveCore::flashWrite(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                                   ByteOrder order)
{
    std::lock_guard lock(mutex_);
    const auto value = FlashTarget::valueOf(data, 0, data.size(), order);
    // The test-mode object shares its address with exclusive command access:
    // only the test word starts a download, any other value is that object's.
    if (FlashTarget::isTestModeObject(index, subindex) && objects_.find(index, subindex) && value &&
        *value != FlashTarget::kTestWord) {
        advanceLocked();
        const auto result = writeLocked(index, subindex, *value);
        logLocked({AccessKind::Write, index, subindex, *value, result.exceptionCode});
        return result;
    }
    // Data that does not make up a value is logged by its length in bytes.
    const auto logged = value.value_or(static_cast<std::uint32_t>(data.size()));
    ObjectResult result;
    // A forced exception answers before flash_ sees the write, so the download's state stays as it
    // was.
    if (faults_.exceptionCode != 0) {
        result = refuseLocked(faults_.exceptionCode, faults_.exceptionDiagnostic);
    } else {
        const auto answer = flash_.write(index, subindex, data, order);
        result = answer.exceptionCode != 0 ? refuseLocked(answer.exceptionCode, answer.diagnostic) : ObjectResult{};
        // Silence is passed up to the bus responder, which then sends no reply.
        result.silent = answer.silent;
    }
    logLocked({AccessKind::Write, index, subindex, logged, result.exceptionCode});
    return result;
}

void DriveCore::setExpectedPacketRate(std::uint16_t rate)
{
    std::lock_guard lock(mutex_);
    expectedPacketRate_ = rate;
}

std::optional<std::uint16_t> DriveCore::expectedPacketRate() const
{
    std::lock_guard lock(mutex_);
    return expectedPacketRate_;
}

ObjectResult DriveCore::readDiagnostic()
{
    std::lock_guard lock(mutex_);
    // Gives the number left by the latest refusal. Reading does not clear it, and successful
    // accesses do not either.
    ObjectResult result{diagnosticRegister_, faults_.diagnosticExceptionCode};
    logLocked({AccessKind::Diagnostic, 0, 0, result.value, result.exceptionCode});
    return result;
}

Identity DriveCore::identification()
{
    std::lock_guard lock(mutex_);
    logLocked({AccessKind::Identification, 0, 0, 0, 0});
    return identity_;
}

std::uint8_t DriveCore::uploadBegin()
{
    std::lock_guard lock(mutex_);
    const auto status = recorder_.begin();
    logLocked({AccessKind::UploadBegin, 0, 0, status, 0});
    return status;
}

Recorder::Block DriveCore::uploadBlock(std::uint16_t session, std::uint16_t packet)
{
    std::lock_guard lock(mutex_);
    auto block = recorder_.block(session, packet);
    logLocked({AccessKind::UploadBlock, packet, session, block.status, 0});
    return block;
}

std::uint8_t DriveCore::uploadEnd(std::uint16_t session)
{
    std::lock_guard lock(mutex_);
    // When the refusal is forced, recorder_.end is not called, so the session is not closed.
    const auto status = faults_.refuseUploadEnd ? Recorder::kRefused : recorder_.end(session);
    logLocked({AccessKind::UploadEnd, 0, session, status, 0});
    return status;
}

void DriveCore::define(std::uint16_t index, std::uint16_t subindex, ObjectEntry entry)
{
    std::lock_guard lock(mutex_);
    objects_.define(index, subindex, entry);
}

// Looks at the stored entry without advancing behaviours, following 22.11 or adding to the log, so
// a check made through it leaves no trace. It can therefore differ from read, for instance for the
// upload objects.
std::optional<std::uint32_t> DriveCore::value(std::uint16_t index, std::uint16_t subindex) const
{
    std::lock_guard lock(mutex_);
    const auto* entry = objects_.find(index, subindex);
    return entry ? std::optional<std::uint32_t>(entry->value) : std::nullopt;
}

void DriveCore::setRecorderData(std::vector<std::uint8_t> data)
{
    std::lock_guard lock(mutex_);
    recorder_.setData(std::move(data));
}

void DriveCore::setStartupMessages(std::uint32_t bits)
{
    std::lock_guard lock(mutex_);
    // Any value the acknowledge leaves is a value the drive may hold.
    objects_.define(kStartupMessageIndex, kStartupMessageSub, {bits, 4, Access::ReadWrite});
    // From now on a write to this object clears bits instead of storing the value; see
    // writeLocked.
    startupMessagesAcknowledge_ = true;
}

std::vector<std::uint8_t> DriveCore::recorderData() const
{
    std::lock_guard lock(mutex_);
    return recorder_.data();
}

void DriveCore::setRecorderBlockBytes(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    recorder_.setBlockBytes(bytes);
}

void DriveCore::setFaults(const FaultSwitches& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // deadAfterAnswers counts from the moment the switches are set, so earlier answers must not
    // use it up.
    answers_ = 0;
    flash_.setFaults(faults.flash);
}

FlashTarget DriveCore::flashTarget() const
{
    std::lock_guard lock(mutex_);
    // Hands out a copy, a snapshot that later flash writes do not change.
    return flash_;
}

void DriveCore::setFlashEraseTimePerSection(std::chrono::milliseconds time)
{
    std::lock_guard lock(mutex_);
    flash_.setEraseTimePerSection(time);
}

void DriveCore::addBehaviour(std::shared_ptr<DriveBehaviour> behaviour)
{
    std::lock_guard lock(mutex_);
    // An object the drive has already (from its description) keeps its
    // size: the program reads it with that size, on every bus. Narrower
    // than the behaviour made it, it keeps its limits too: the behaviour's
    // are for a signed 32-bit value, not for the 16 bits that arrive.
    std::map<std::pair<std::uint16_t, std::uint16_t>, ObjectEntry> before;
    objects_.forEach([&before](std::uint16_t index, std::uint16_t subindex, ObjectEntry& entry) {
        before[{index, subindex}] = entry;
    });
    // May redefine objects that exist, which is why their entries were copied first.
    behaviour->defineObjects(objects_);
    for (const auto& [key, kept] : before) {
        ObjectEntry* entry = objects_.find(key.first, key.second);
        // Equal sizes leave the behaviour's definition as it is. Where they differ, value and
        // access still come from the behaviour.
        if (!entry || entry->size == kept.size) continue;
        // A 2-byte object that the behaviour made 4 bytes wide with limits of -1000 to 1000 would
        // refuse -1, which arrives as 65535. In the opposite case, a wider kept size, the
        // behaviour's limits stay.
        if (kept.size < entry->size) {
            entry->minimum = kept.minimum;
            entry->maximum = kept.maximum;
        }
        entry->size = kept.size;
    }
    behaviours_.push_back(std::move(behaviour));
}

// The clock has to be callable once a behaviour is added: advanceLocked calls it unchecked, and an
// empty std::function throws.
void DriveCore::setClock(std::function<DriveClock::time_point()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

// fn runs with mutex_ held, so it sees the dictionary between two accesses and holds up other
// threads until it returns. What it changes is neither checked nor logged.
void DriveCore::locked(const std::function<void(ObjectDictionary&)>& fn)
{
    std::lock_guard lock(mutex_);
    fn(objects_);
}

void DriveCore::advanceLocked()
{
    if (behaviours_.empty()) return;
    // One reading of the clock for all behaviours, so they agree on the time within an access.
    const auto now = clock_();
    for (const auto& behaviour : behaviours_) behaviour->advance(objects_, now);
}

FaultSwitches DriveCore::faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

bool DriveCore::takeAnswer()
{
    std::lock_guard lock(mutex_);
    // With deadAfterAnswers at 3, three calls return true and later ones false until setFaults
    // resets the count; at 0 the first call already fails. Without a value there is no limit.
    if (faults_.deadAfterAnswers && answers_ >= *faults_.deadAfterAnswers) return false;
    ++answers_;
    return true;
}

bool DriveCore::takeIdentificationBehindForeignFrame()
{
    std::lock_guard lock(mutex_);
    if (faults_.identificationsBehindForeignFrame == 0) return false;
    // Counts down in faults_ itself, so faults() shows how many are left.
    --faults_.identificationsBehindForeignFrame;
    return true;
}

void DriveCore::countStraySend()
{
    std::lock_guard lock(mutex_);
    ++straySends_;
    // Shares the condition variable with the access log; waiters for either wake up and test their
    // own condition again.
    logChanged_.notify_all();
}

std::uint64_t DriveCore::straySends() const
{
    std::lock_guard lock(mutex_);
    return straySends_;
}

// Returns at once when the count is already reached, and false on timeout. The count is a running
// total that clearAccessLog leaves alone, so to wait for new sends a caller adds to an earlier
// straySends().
bool DriveCore::waitForStraySends(std::uint64_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return logChanged_.wait_for(lock, timeout, [&] { return straySends_ >= count; });
}

std::vector<AccessRecord> DriveCore::accessLog() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

// Keeps counting when logLocked drops old records, so it can exceed the size of accessLog().
std::uint64_t DriveCore::accessCount() const
{
    std::lock_guard lock(mutex_);
    return accesses_;
}

void DriveCore::clearAccessLog()
{
    std::lock_guard lock(mutex_);
    // Its room goes too: a test that bounds the heap over a long run finds
    // the log's memory as at the start.
    std::vector<AccessRecord>().swap(log_);
    accesses_ = 0;
}

// condition runs with mutex_ held, once before waiting and again after each wake-up. It sees just
// the records the log still keeps, so old ones may have been dropped.
bool DriveCore::waitForLog(const std::function<bool(const std::vector<AccessRecord>&)>& condition,
                           std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return logChanged_.wait_for(lock, timeout, [&] { return condition(log_); });
}

// The order of the steps decides the answer: forced fault, flash objects, unknown object, refusal
// by a behaviour, value from a behaviour, upload objects and last the stored value.
ObjectResult DriveCore::readLocked(std::uint16_t index, std::uint16_t subindex)
{
    if (faults_.exceptionCode != 0) return refuseLocked(faults_.exceptionCode, faults_.exceptionDiagnostic);
    const auto [realIndex, realSub] = resolveLocked(index, subindex);
    // Comes before the dictionary lookup, so flash objects can be read without being defined
    // there.
    if (FlashTarget::isReadable(realIndex, realSub)) {
        const auto answer = flash_.read(realIndex, realSub);
        ObjectResult result = answer.exceptionCode != 0 ? refuseLocked(answer.exceptionCode, answer.diagnostic)
                                                        : ObjectResult{answer.value, 0, 0, 2};
        result.silent = answer.silent;
        return result;
    }
    const auto* entry = objects_.find(realIndex, realSub);
    if (!entry) return refuseLocked(diag::kIllegalAddress, diag::kObjectUnknown);
    // Every behaviour gets its chance to refuse before any is asked for a value.
    for (const auto& behaviour : behaviours_) {
        if (const auto refusal = behaviour->checkRead(objects_, realIndex, realSub))
            return refuseLocked(refusal->exceptionCode, refusal->diagnostic);
    }
    for (const auto& behaviour : behaviours_) {
        // The first behaviour that gives a value wins. The size still comes from the entry.
        if (const auto value = behaviour->read(objects_, realIndex, realSub)) return {*value, 0, 0, entry->size};
    }
    if (realIndex == ObjectUpload::kWordsIndex && realSub == ObjectUpload::kWordsSub)
        return {upload_.wordsAvailable(), 0, 0, entry->size};
    if (realIndex == ObjectUpload::kDataIndex && realSub == ObjectUpload::kDataSub) {
        // Reading moves the upload on: each read takes the next word, so repeating a read does not
        // give the same one again.
        const auto word = upload_.next();
        if (!word) return refuseLocked(diag::kIllegalValue, ObjectUpload::kNoData);
        return {*word, 0, 0, entry->size};
    }
    return {entry->value, 0, 0, entry->size};
}

// Makes the checks of a write without storing anything, so that writeAll can run it ahead for a
// whole list. *entryOut is set on success alone.
ObjectResult DriveCore::checkWriteLocked(std::uint16_t index, std::uint16_t subindex, std::uint32_t value,
                                         ObjectEntry** entryOut)
{
    if (faults_.exceptionCode != 0) return refuseLocked(faults_.exceptionCode, faults_.exceptionDiagnostic);
    const auto [realIndex, realSub] = resolveLocked(index, subindex);
    auto* entry = objects_.find(realIndex, realSub);
    if (!entry) return refuseLocked(diag::kIllegalAddress, diag::kObjectUnknown);
    if (entry->access == Access::ReadOnly) return refuseLocked(diag::kIllegalValue, diag::kObjectReadOnly);
    // Four bytes 0xFFFFFFFF count as -1, while a 2-byte 0xFFFF stays 65535. Limits have to be
    // defined in these terms, which is why parseRow leaves those of INT16 off.
    const auto signedValue = entry->size == 4 ? static_cast<std::int64_t>(static_cast<std::int32_t>(value))
                                              : static_cast<std::int64_t>(value);
    if (signedValue < entry->minimum || signedValue > entry->maximum)
        return refuseLocked(diag::kIllegalValue, diag::kValueOutOfRange);
    for (const auto& behaviour : behaviours_) {
        if (const auto refusal = behaviour->checkWrite(objects_, realIndex, realSub, value))
            return refuseLocked(refusal->exceptionCode, refusal->diagnostic);
    }
    *entryOut = entry;
    return {};
}

ObjectResult DriveCore::writeLocked(std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
{
    ObjectEntry* entry = nullptr;
    // Resolved before the value is stored, because the write may change the selection. If 22.10
    // holds 0x000A0016, then 22.11 stands for 22.10 itself, and resolving afterwards would give a
    // different object.
    const auto target = resolveLocked(index, subindex);
    if (auto refused = checkWriteLocked(index, subindex, value, &entry); !refused.ok()) return refused;
    // The acknowledge below needs the bits as they were before the store.
    const std::uint32_t before = entry->value;
    entry->value = value;
    if (startupMessagesAcknowledge_ &&
        target == std::pair<std::uint16_t, std::uint16_t>{kStartupMessageIndex, kStartupMessageSub}) {
        // Each 1 written clears that bit: 0x0D acknowledged with 0x05 leaves 0x08, which is also
        // the value returned. The early return means behaviours are not told of this write.
        entry->value = before & ~value;
        return {entry->value, 0, 0, entry->size};
    }
    // The start code loads the recorder's present data into the upload; any other value is merely
    // stored.
    if (target == std::pair<std::uint16_t, std::uint16_t>{ObjectUpload::kControlIndex, ObjectUpload::kControlSub} &&
        value == ObjectUpload::kStartCode)
        upload_.start(recorder_.data());
    // Any accepted value ends the upload.
    if (target == std::pair<std::uint16_t, std::uint16_t>{ObjectUpload::kEndIndex, ObjectUpload::kEndSub})
        upload_.finish();
    const auto size = entry->size; // a behaviour may redefine objects
    // Told after the store and with the resolved address, so behaviours find the new value in the
    // dictionary.
    for (const auto& behaviour : behaviours_) behaviour->written(objects_, target.first, target.second, value);
    return {value, 0, 0, size};
}

// Object 22.11 stands for the object that 22.10 selects: subindex in the high
// word, index in the low word.
std::pair<std::uint16_t, std::uint16_t> DriveCore::resolveLocked(std::uint16_t index, std::uint16_t subindex) const
{
    if (index == kIndirectIndex && subindex == kIndirectValue) {
        const auto* select = objects_.find(kIndirectIndex, kIndirectSelect);
        // 0x00060016 selects 22.6. The step is taken once: a selection of 22.11 is not followed
        // further. An initial 0 selects object 0.0.
        const std::uint32_t selected = select ? select->value : 0;
        return {static_cast<std::uint16_t>(selected & 0xFFFF), static_cast<std::uint16_t>(selected >> 16)};
    }
    return {index, subindex};
}

ObjectResult DriveCore::refuseLocked(std::uint8_t code, std::uint16_t diagnostic)
{
    // Kept for readDiagnostic, through which a client learns why its last refused access failed.
    diagnosticRegister_ = diagnostic;
    return {0, code, diagnostic};
}

void DriveCore::logLocked(const AccessRecord& record)
{
    // Trims in bulk, because erasing at the front moves all records that stay. If kLogKeeps were
    // 100, a log of 199 would shrink to the newest 99 and grow to 100 with this record, then fill
    // up again before the next trim.
    if (log_.size() >= 2 * kLogKeeps - 1)
        log_.erase(log_.begin(), log_.end() - static_cast<std::ptrdiff_t>(kLogKeeps - 1));
    log_.push_back(record);
    ++accesses_;
    logChanged_.notify_all();
}

} // namespace qoma::sim

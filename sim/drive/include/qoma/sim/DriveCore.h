#pragma once

#include "qoma/sim/AccessLog.h"
#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/FaultSwitches.h"
#include "qoma/sim/FlashTarget.h"
#include "qoma/sim/ObjectDictionary.h"
#include "qoma/sim/ObjectUpload.h"
#include "qoma/sim/Recorder.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qoma::sim {

struct Identity {
    std::string vendor = "TARVELIN";
    std::string productCode = "QSD-SIM";
    std::string version = "1.0";
    std::uint32_t programNumber = 0x5301;   // object 1.1
    std::uint32_t programVersion = 0x0104;  // object 1.2
    std::uint32_t motorType = 1001;         // object 5.13
    std::uint32_t serialNumber = 20240017;  // object 1.23
    std::uint32_t canVendorId = 0x0100002E; // CANopen identity object 0x1018.1
    // Widths of the Modbus identification objects 0 to 2 (vendor, product
    // code, version): each text padded with blanks or cut to its width.
    std::array<std::size_t, 3> modbusObjectWidths{16, 16, 10};
};

// Exception codes and diagnostic-register values the drive answers with.
namespace diag {
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalAddress = 2;
constexpr std::uint8_t kIllegalValue = 3;
constexpr std::uint16_t kObjectUnknown = 0x0021;
constexpr std::uint16_t kObjectReadOnly = 0x0022;
constexpr std::uint16_t kValueOutOfRange = 0x0023;
constexpr std::uint16_t kAccessLevelTooLow = 0x0011;
} // namespace diag

struct ObjectResult {
    std::uint32_t value = 0;
    std::uint8_t exceptionCode = 0; // 0: served
    std::uint16_t diagnostic = 0;   // why it was refused (diag::k...)
    std::uint8_t size = 4;          // bytes of the object's data type, when read
    bool silent = false;            // carried out or not, no answer goes out
    bool ok() const { return exceptionCode == 0; }
};

// The drive behind every front end: its objects and their behaviour (handshake
// 1.10, identification 1.1/1.2, indirect access 22.10/22.11), the diagnostic
// register, the recorder, the fault switches and the ordered access log.
// Thread-safe: front ends and tests call it from their own threads.
class DriveCore {
public:
    explicit DriveCore(Identity identity = {});

    // Objects, as a front end reaches them (logged, faults applied).
    ObjectResult read(std::uint16_t index, std::uint16_t subindex);
    ObjectResult write(std::uint16_t index, std::uint16_t subindex, std::uint32_t value);
    // Several objects at once, all or nothing (Modbus writes of several
    // registers); on a refusal nothing is written.
    ObjectResult writeAll(const std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>>& writes);
    // A write of the flash target's objects (FlashTarget::isFlashObject) as
    // the bytes the link carried; logged as a write whose value is the
    // number written for up to 4 bytes, else the count of bytes.
    ObjectResult flashWrite(std::uint16_t index, std::uint16_t subindex, const std::vector<std::uint8_t>& data,
                            ByteOrder order);
    // The DeviceNet connection's expected packet rate (connection object,
    // instance 5, attribute 9); nothing until a client set it.
    void setExpectedPacketRate(std::uint16_t rate);
    std::optional<std::uint16_t> expectedPacketRate() const;
    // The diagnostic register (Modbus function 8, sub-function 2).
    ObjectResult readDiagnostic();
    Identity identification();
    std::uint8_t uploadBegin();
    Recorder::Block uploadBlock(std::uint16_t session, std::uint16_t packet);
    std::uint8_t uploadEnd(std::uint16_t session);

    // Set-up and inspection by tests and the program (not logged).
    void define(std::uint16_t index, std::uint16_t subindex, ObjectEntry entry);
    std::optional<std::uint32_t> value(std::uint16_t index, std::uint16_t subindex) const;
    void setRecorderData(std::vector<std::uint8_t> data);
    // Pending start-up messages, one bit each, in MAND_STARTUPMSG; from then
    // on a write to it acknowledges: it clears the bits written.
    void setStartupMessages(std::uint32_t bits);
    void setRecorderBlockBytes(std::size_t bytes);
    // The recorder's buffer as it stands: the drive's own copy of the last
    // recording.
    std::vector<std::uint8_t> recorderData() const;
    // The recorder itself, for the behaviour that records into it: touched
    // only under the core's lock (behaviours, locked()).
    Recorder& recorderForBehaviours() { return recorder_; }
    void setFaults(const FaultSwitches& faults);
    // A copy of the flash target: its phase and the images it holds.
    FlashTarget flashTarget() const;
    // 0: the erase ends at once.
    void setFlashEraseTimePerSection(std::chrono::milliseconds time);
    FaultSwitches faults() const;
    // Adds a behaviour (it defines its objects now, an object defined before
    // keeping its size); the core keeps it.
    void addBehaviour(std::shared_ptr<DriveBehaviour> behaviour);
    // The clock behaviours advance by (tests set a manual one).
    void setClock(std::function<DriveClock::time_point()> clock);
    // Runs fn under the core's lock: set-up of a behaviour a test or an
    // option holds, without racing the front ends.
    void locked(const std::function<void(ObjectDictionary&)>& fn);
    // Counts one answer towards the dead-link switch; false once the link is dead.
    bool takeAnswer();
    // Counts one identification off identificationsBehindForeignFrame; false
    // when none is left to answer so.
    bool takeIdentificationBehindForeignFrame();
    // Output that answers no request when it goes out (a copy, junk, an
    // answer later than its request's wait), counted by the serial front ends
    // once written, so that a test can wait for it before the next request.
    void countStraySend();
    std::uint64_t straySends() const;
    // Waits, at most the given time, until count stray sends went out.
    bool waitForStraySends(std::uint64_t count, std::chrono::milliseconds timeout) const;

    // The log keeps the latest accesses, at least kLogKeeps and fewer than
    // twice as many (older ones are dropped in blocks, so a long run costs
    // neither memory nor a stall), and counts every access.
    std::vector<AccessRecord> accessLog() const;
    // Accesses since the start or the last clearAccessLog(), dropped ones included.
    std::uint64_t accessCount() const;
    // Empties the log and gives its memory back.
    void clearAccessLog();
    // Waits, at most the given time, until the kept log satisfies the condition.
    bool waitForLog(const std::function<bool(const std::vector<AccessRecord>&)>& condition,
                    std::chrono::milliseconds timeout) const;

    static constexpr std::size_t kLogKeeps = 4096;

    // Objects with a fixed meaning.
    static constexpr std::uint16_t kIndirectIndex = 22;
    static constexpr std::uint16_t kIndirectSelect = 10;
    static constexpr std::uint16_t kIndirectValue = 11;
    static constexpr std::uint16_t kStartupMessageIndex = 1; // MAND_STARTUPMSG
    static constexpr std::uint16_t kStartupMessageSub = 25;

private:
    ObjectResult readLocked(std::uint16_t index, std::uint16_t subindex);
    ObjectResult checkWriteLocked(std::uint16_t index, std::uint16_t subindex, std::uint32_t value,
                                  ObjectEntry** entry);
    ObjectResult writeLocked(std::uint16_t index, std::uint16_t subindex, std::uint32_t value);
    std::pair<std::uint16_t, std::uint16_t> resolveLocked(std::uint16_t index, std::uint16_t subindex) const;
    ObjectResult refuseLocked(std::uint8_t code, std::uint16_t diagnostic);
    void logLocked(const AccessRecord& record);
    void advanceLocked();

    mutable std::mutex mutex_;
    mutable std::condition_variable logChanged_;
    Identity identity_;
    ObjectDictionary objects_;
    Recorder recorder_;
    ObjectUpload upload_;
    FlashTarget flash_;
    std::optional<std::uint16_t> expectedPacketRate_;
    FaultSwitches faults_;
    unsigned answers_ = 0;
    std::uint64_t straySends_ = 0;
    std::uint16_t diagnosticRegister_ = 0;
    std::vector<AccessRecord> log_;
    std::vector<std::shared_ptr<DriveBehaviour>> behaviours_;
    std::function<DriveClock::time_point()> clock_ = [] { return DriveClock::now(); };
    std::uint64_t accesses_ = 0;
    bool startupMessagesAcknowledge_ = false;
};

} // namespace qoma::sim

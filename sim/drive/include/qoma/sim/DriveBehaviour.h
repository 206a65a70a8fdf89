#pragma once

#include "qoma/sim/ObjectDictionary.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace qoma::sim {

using DriveClock = std::chrono::steady_clock;

// Why a behaviour refuses a write (or a read): the exception code and the diagnostic
// register's value (diag::k... in DriveCore.h).
struct WriteRefusal {
    std::uint8_t exceptionCode = 0;
    std::uint16_t diagnostic = 0;
};

// A piece of the drive's behaviour beyond plain objects: a state machine, the
// motor model, the error memory. The core calls every behaviour under its
// lock, in the order they were added, so a behaviour needs no lock of its own
// and sees the others only through the objects they keep current. Time is
// the core's clock: advance() runs before every access, so a behaviour
// integrates over the time since the last access and stays deterministic
// under a test's manual clock.
class DriveBehaviour {
public:
    virtual ~DriveBehaviour() = default;

    // Once, when added: define the objects it serves (over any described ones).
    virtual void defineObjects(ObjectDictionary& objects) = 0;
    // Before every access: bring time-driven objects up to now.
    virtual void advance(ObjectDictionary& objects, DriveClock::time_point now)
    {
        (void)objects;
        (void)now;
    }
    // Before a read is answered: a value other than the stored one (a read
    // that moves a cursor, a value computed on demand); nothing keeps the
    // stored one.
    virtual std::optional<std::uint32_t> read(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex)
    {
        (void)objects;
        (void)index;
        (void)subindex;
        return std::nullopt;
    }
    // Before a read is answered: a refusal (an object the drive hides until
    // its access level is raised) answers with it instead of the value.
    virtual std::optional<WriteRefusal> checkRead(const ObjectDictionary& objects, std::uint16_t index,
                                                  std::uint16_t subindex)
    {
        (void)objects;
        (void)index;
        (void)subindex;
        return std::nullopt;
    }
    // Before a write the dictionary would accept is stored: a refusal leaves
    // every object as it was.
    virtual std::optional<WriteRefusal> checkWrite(const ObjectDictionary& objects, std::uint16_t index,
                                                   std::uint16_t subindex, std::uint32_t value)
    {
        (void)objects;
        (void)index;
        (void)subindex;
        (void)value;
        return std::nullopt;
    }
    // After a write was stored: react to it.
    virtual void written(ObjectDictionary& objects, std::uint16_t index, std::uint16_t subindex, std::uint32_t value)
    {
        (void)objects;
        (void)index;
        (void)subindex;
        (void)value;
    }
};

} // namespace qoma::sim

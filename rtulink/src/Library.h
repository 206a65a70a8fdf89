#pragma once

#include "ErrorTexts.h"
#include "NodeGuard.h"
#include "RtuPort.h"
#include "TicketLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace rtulink {

// The library's one state per process: the port, the lock that serialises
// everything that touches it, the guard, the error-text file and the dumps.
class Library {
public:
    static Library& instance();
    // The library is being unloaded (or the process ends past every exit
    // handler): the state goes, its guard thread joined.
    static void unloaded();

    MbText open(std::uint16_t port, std::uint32_t baud, std::uint16_t mode);
    MbText close();
    MbText setTimeout(std::uint32_t readInterval, std::uint32_t readTotal, std::uint32_t writeTotal);
    MbText getTimeout(std::uint32_t* readInterval, std::uint32_t* readTotal, std::uint32_t* writeTotal);
    MbText readObj(std::uint16_t slave, std::uint16_t firstRegister, std::uint16_t count, std::uint32_t* words,
                   std::uint16_t* diagnostic);
    MbText writeObj(std::uint16_t slave, std::uint16_t firstRegister, std::uint32_t count, const std::uint32_t* words,
                    std::uint16_t* diagnostic);
    MbText direct(const char* request, char* reply, std::uint32_t replySize, std::uint16_t crcSwitch);
    MbText guardStart(std::uint16_t slave, std::uint16_t guardRegister, std::uint32_t intervalMs,
                      std::uint16_t* diagnostic);
    MbText guardStop();

    void setErrorFileFolder(const char* folder);
    std::string errorFilePath() const;
    void setDumps(bool on) { dumps_ = on; }
    std::uint32_t takeMeasuredWait();

    static constexpr char kErrorFileName[] = "errcodes.ini";

private:
    Library();
    ~Library();

    // Callers hold lock_.
    MbText readObjLocked(std::uint16_t slave, std::uint16_t firstRegister, std::uint16_t count, std::uint32_t* words,
                         std::uint16_t* diagnostic);
    MbText writeObjLocked(std::uint16_t slave, std::uint16_t firstRegister, std::uint32_t count,
                          const std::uint32_t* words, std::uint16_t* diagnostic);

    // Order: control_ (open, guard start and stop), then lock_, then the
    // guard's own mutex. The guard thread takes only lock_ and the guard's.
    // lock_ goes round in turn, so the guard gets the line between the
    // transactions of the busiest caller.
    std::mutex control_;
    mutable TicketLock lock_;
    RtuPort port_;
    std::string errorFilePath_;
    std::atomic<bool> dumps_{false};
    NodeGuard guard_;
};

} // namespace rtulink

#pragma once

#include "qoma/sim/DeviceNetResponder.h"
#include "qoma/sim/DpSlaveResponder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/SdoResponder.h"
#include "qoma/sim/SocketServer.h"
#include "qoma/sim/VendorWire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>

namespace qoma::sim {

struct VendorBusSettings {
    // Where to listen; empty: a socket in a fresh private folder under the
    // temporary folder, removed again with the front end.
    std::filesystem::path socketPath;
    std::uint8_t canNode = 127;
    std::uint32_t canKbit = 125;
    std::uint8_t deviceNetMac = 63;
    std::uint32_t deviceNetKbit = 125;
    std::uint8_t dpStation = 3; // PROFIBUS-DP slave address
};

struct VendorBusFaults {
    std::uint32_t sdoAbortCode = 0; // abort every SDO request with it (0: off)
    DeviceNetFaults deviceNet;
    bool dpNewDiagnosis = false;   // every DP cycle says a new diagnosis waits
    bool dpSoftwareMismatch = false; // the DP diagnosis says the software does not fit
    bool dpStuckChannel = false;     // the DP parameter channel drops every request, its input keeps the last answer
};

// The drive on the buses of the stand-in vendor libraries: a Unix-domain
// SOCK_SEQPACKET socket (the libraries find it through QOMA_SIM_SOCKET)
// carrying the messages of VendorWire.h. CAN frames at the drive's bit rate
// reach its SDO server, DeviceNet messages at its baud rate and MAC id its
// explicit-message server; anything else is not answered, as on a bus.
// Applies the drive's fault switches: no answer, late answer, short answer
// (CAN length or DeviceNet data cut to that many bytes), dead link, and for
// CAN "wrong address" as a foreign frame (a heartbeat of the next node) sent
// just before the answer, for PROFIBUS-DP as an answer that echoes another
// object. CAN remote frames to the drive's guarding identifier get its
// node-guarding answer; PROFIBUS-DP cycles and diagnosis requests to its
// station reach its DP slave. The drive gets the objects these links use
// when its dictionary lacks them: the guard time 0x100C.0 and life time
// factor 0x100D.0, the PROFIBUS interface firmware version 24.10 and the
// PROFIBUS software version 13.12.
// Serves any number of clients from one thread (see SocketServer).
class VendorBusFrontEnd : public SocketServer {
public:
    VendorBusFrontEnd(DriveCore& drive, VendorBusSettings settings = {}, SocketLimits limits = {});
    ~VendorBusFrontEnd() override;

    const std::filesystem::path& socketPath() const { return socketPath_; }
    void setFaults(const VendorBusFaults& faults);
    // Answers sent so far, and a bounded wait for a count (so a test knows a
    // late answer is out before it sends the next request).
    unsigned answersSent() const;
    bool waitForAnswers(unsigned count, std::chrono::milliseconds timeout) const;

    static constexpr const char* kSocketVariable = "QOMA_SIM_SOCKET";
    static constexpr std::uint32_t kGuardBase = 0x700;
    static constexpr std::uint8_t kGuardOperational = 0x05;
    static constexpr std::uint16_t kGuardTimeIndex = 0x100C;
    static constexpr std::uint16_t kLifeTimeFactorIndex = 0x100D;
    static constexpr std::uint16_t kDpFirmwareIndex = 24;
    static constexpr std::uint16_t kDpFirmwareSub = 10;
    static constexpr std::uint32_t kDpFirmwareVersion = 0x033A0104;
    static constexpr std::uint16_t kDpVersionIndex = 13;
    static constexpr std::uint16_t kDpVersionSub = 12;
    static constexpr std::uint32_t kDpVersion = 0x0102;

private:
    bool receive(Client& client) override;
    void answerSent() override;
    void handle(Client& client, const wire::Bytes& message);
    void reply(Client& client, wire::Bytes message, const FaultSwitches& faults);
    void defineLinkObjects();

    DriveCore& drive_;
    VendorBusSettings settings_;
    SdoResponder sdo_;
    DeviceNetResponder deviceNet_;
    DpSlaveResponder dp_;
    std::uint8_t guardToggle_ = 0; // the serving thread's
    std::filesystem::path socketPath_;
    std::filesystem::path privateFolder_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    VendorBusFaults faults_;
    unsigned answers_ = 0;
};

} // namespace qoma::sim

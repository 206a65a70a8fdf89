#pragma once

#include "qoma/sim/DeviceNetResponder.h"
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
};

struct VendorBusFaults {
    std::uint32_t sdoAbortCode = 0; // abort every SDO request with it (0: off)
    DeviceNetFaults deviceNet;
};

// The drive on the buses of the stand-in vendor libraries: a Unix-domain
// SOCK_SEQPACKET socket (the libraries find it through QOMA_SIM_SOCKET)
// carrying the messages of VendorWire.h. CAN frames at the drive's bit rate
// reach its SDO server, DeviceNet messages at its baud rate and MAC id its
// explicit-message server; anything else is not answered, as on a bus.
// Applies the drive's fault switches: no answer, late answer, short answer
// (CAN length or DeviceNet data cut to that many bytes), dead link, and for
// CAN "wrong address" as a foreign frame (a heartbeat of the next node) sent
// just before the answer. Serves any number of clients from one thread (see
// SocketServer).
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

private:
    bool receive(Client& client) override;
    void answerSent() override;
    void handle(Client& client, const wire::Bytes& message);
    void reply(Client& client, wire::Bytes message, const FaultSwitches& faults);

    DriveCore& drive_;
    VendorBusSettings settings_;
    SdoResponder sdo_;
    DeviceNetResponder deviceNet_;
    std::filesystem::path socketPath_;
    std::filesystem::path privateFolder_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    VendorBusFaults faults_;
    unsigned answers_ = 0;
};

} // namespace qoma::sim

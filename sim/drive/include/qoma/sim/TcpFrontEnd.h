#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuResponder.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qoma::sim {

struct TcpSettings {
    std::string address = "127.0.0.1";  // a loopback address, one per test
    std::uint16_t port = 502;            // 0: any free port (see port())
    std::uint8_t unit = 1;               // the drive also answers unit 248
    // Sends each answer in two writes, the first of this many bytes, with a
    // pause between them (0: one write), so a client sees it arrive in pieces.
    std::size_t splitAnswerAt = 0;
    std::chrono::milliseconds splitPause{20};
};

// The drive as a Modbus TCP server: the standard header (transaction id
// echoed, protocol 0, length) in front of the unit id and the request that
// RtuResponder answers. Fault switches apply as on the RTU line (no CRC).
// Serves any number of clients from one thread.
class TcpFrontEnd {
public:
    // Throws std::system_error when the address cannot be bound (port 502
    // needs root or CAP_NET_BIND_SERVICE).
    TcpFrontEnd(DriveCore& drive, TcpSettings settings);
    ~TcpFrontEnd();
    TcpFrontEnd(const TcpFrontEnd&) = delete;
    TcpFrontEnd& operator=(const TcpFrontEnd&) = delete;

    std::uint16_t port() const { return port_; }
    void stop();

    static constexpr std::uint8_t kBroadcastAddress = 248;
    static constexpr std::size_t kHeaderBytes = 6;
    static constexpr std::size_t kMaxLength = 254;  // unit id + largest request

private:
    using Clock = std::chrono::steady_clock;
    struct Client {
        int fd = -1;
        std::vector<std::uint8_t> pending;
    };

    void serve();
    // False when the client is to be dropped.
    bool receive(Client& client);
    void handle(int fd, const std::vector<std::uint8_t>& adu);
    bool waitUntil(Clock::time_point when);
    bool sendAll(int fd, const std::uint8_t* bytes, std::size_t count);

    DriveCore& drive_;
    RtuResponder responder_;
    TcpSettings settings_;
    int listener_ = -1;
    int stopEvent_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Client> clients_;
    std::thread thread_;
};

} // namespace qoma::sim

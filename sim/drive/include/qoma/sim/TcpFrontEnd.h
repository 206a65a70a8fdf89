#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/ModbusResponder.h"
#include "qoma/sim/SocketServer.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qoma::sim {

struct TcpSettings {
    std::string address = "127.0.0.1";   // a loopback address, one per test
    std::uint16_t port = kModbusTcpPort; // 0: any free port (see port())
    std::uint8_t unit = 1;               // the drive also answers units 248, 0 and 255
    // Sends each answer in two writes, the first of this many bytes, with a
    // pause between them (0: one write), so a client sees it arrive in pieces.
    std::size_t splitAnswerAt = 0;
    std::chrono::milliseconds splitPause{20};

    static constexpr std::uint16_t kModbusTcpPort = 502;
};

// The drive as a Modbus TCP server: the standard header (transaction id
// echoed, protocol 0, length) in front of the unit id and the request that
// ModbusResponder answers. Fault switches apply as on the RTU line (no CRC).
// Serves any number of clients from one thread (see SocketServer).
class TcpFrontEnd : public SocketServer {
public:
    // Throws std::system_error when the address cannot be bound (port 502
    // needs root or CAP_NET_BIND_SERVICE).
    TcpFrontEnd(DriveCore& drive, TcpSettings settings, SocketLimits limits = {});
    ~TcpFrontEnd() override;

    std::uint16_t port() const { return port_; }

    static constexpr std::size_t kHeaderBytes = 6;
    static constexpr std::size_t kMaxLength = 254; // unit id + largest request

private:
    bool receive(Client& client) override;
    void accepted(int fd) override;
    void handle(Client& client, const std::vector<std::uint8_t>& adu);
    bool addressesTheDrive(std::uint8_t unit) const;

    DriveCore& drive_;
    ModbusResponder responder_;
    TcpSettings settings_;
    std::uint16_t port_ = 0;
};

} // namespace qoma::sim

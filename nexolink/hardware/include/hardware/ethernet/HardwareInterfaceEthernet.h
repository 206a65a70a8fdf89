#pragma once
// Modbus TCP transport: one TCP connection to the drive's port 502 at the
// address the settings give (EthernetKeys). Sends each request frame as it
// is and returns one whole answer, reassembled by the length field of its
// Modbus TCP header. After an answer time-out, or an answer the protocol
// refused (answerRefused), the next exchange opens a new connection first, so
// that the late answer never reaches it (it would pass for the next
// request's: a plainly wrong result).

#include "hardware/HardwareInterface.h"

#include <chrono>

namespace Nexolink {

class HardwareInterfaceEthernet : public HardwareInterface {
public:
    // Codes of failures (the last error; the open's failures too).
    static constexpr int32_t kConnectFailed = 0x1201;
    static constexpr int32_t kSocketFailed = 0x1202;
    static constexpr int32_t kAnswerTimeout = 0x1205;
    static constexpr int32_t kReceiveFailed = 0x1206;
    static constexpr int32_t kSendFailed = 0x1207;

    // openInterface's result when the connection failed.
    static constexpr int32_t kOpenRefused = -1;

    static constexpr uint16_t kPort = 502;
    static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{20000};
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20000};
    static constexpr std::size_t kMaxAnswerBytes = 1024;

    HardwareInterfaceEthernet();
    // A copy shares the mutex but not the connection: it starts unconnected.
    HardwareInterfaceEthernet(const HardwareInterfaceEthernet& other);
    ~HardwareInterfaceEthernet() override;

    // One "Ethernet" entry when the host has a network interface with an IPv4
    // address; E_FAIL when the host's interfaces cannot be read.
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 connected; 0 with kSocketFailed when there is no socket; -1 with
    // kConnectFailed when the connection failed or the address is no IPv4
    // text. Only a negative result means that no connection was tried.
    int32_t openInterface() override;
    // Closes the connection (a socket always closes); 0 in every case.
    int32_t closeInterface() override;

    // Bounds of the waits, for tests to shorten.
    void setAnswerTimeout(std::chrono::milliseconds timeout);
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout = timeout; }

    // The connection goes as after a time-out: the refused answer's request
    // may still get its own answer on it.
    void answerRefused() override;

protected:
    // Answered when a whole answer arrived.
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    using Clock = std::chrono::steady_clock;
    void closeSocketLocked();
    // Connects to the settings' address: 1, or openInterface's failures.
    int32_t connectLocked();
    void drainLocked();
    bool sendAllLocked(const std::vector<uint8_t>& bytes);
    // 0 when a whole answer is in the buffer (kMaxAnswerBytes) and its
    // length set, else the error code.
    int32_t receiveAnswerLocked(uint8_t* buffer, std::size_t& length);

    int sock = -1;
    // The first receive of an answer blocks in the system with the answer
    // time-out set on the socket, sparing a poll() per exchange; without
    // that time-out every receive waits in poll().
    bool blockingReceive = false;
    // An exchange that ended without its whole answer, or with more than it,
    // may have left bytes behind that the next one must not take for its own.
    bool answerMayLinger = false;
    // An answer timed out: its connection was closed and the next exchange
    // opens a new one first.
    bool reopenPending = false;
    std::chrono::milliseconds answerTimeout = kDefaultAnswerTimeout;
    std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
};

} // namespace Nexolink

#pragma once
// The maker's RS485 protocol over a serial port: opens the COM port with the
// baud rate and line format it is given, sends one telegram and reads the
// answer byte by byte up to its end character.
//
// Settings bag (SerialKeys): the parity letter ("E", "O", "N"; "M" and "S"
// cannot be carried by this platform's ports and make the open fail), the
// data bits, the stop bits ("1", "2"; other texts keep one stop bit, and "3"
// for one and a half, which the ports here cannot carry, makes the open fail).
// Request bag: data = the telegram, kAnswerEnd = the end character of the
// answer. Answer bag: every byte received, the end character included.
// Input waiting before a request is stale and is discarded; after a request
// whose answer did not come whole the next one first waits one more
// time-out, after one whose answer the protocol refused (answerRefused)
// until one time-out after the request's own, counted from the request,
// dropping what comes, so that a late answer does not pass for its own (a
// plainly wrong result). A line whose other end is gone fails each exchange
// at once.
//
// Every copy owns its own port: a copy of an open object starts closed, since
// the port is opened exclusively.

#include "hardware/HardwareInterface.h"

#include <chrono>
#include <memory>
#include <optional>

namespace qoma::serial {
class SerialPort;
}

namespace Nexolink {

class ComPortEnumerator;

class HardwareInterfaceSerialPort : public HardwareInterface {
public:
    static constexpr uint32_t kReadIntervalMs = 20;
    static constexpr uint32_t kReadTotalMs = 200;
    static constexpr uint32_t kWriteTotalMs = 200;
    static constexpr std::chrono::milliseconds kSettleAfterOpen{100};
    // The port's input buffer: an answer that has not ended by then never
    // will. Read on, a line that never falls silent would hold the exchange
    // for as long as it lasts (a hang only a kill ends).
    static constexpr std::size_t kLongestAnswer = 1000;

    // The line format a settings bag describes; nothing when the platform
    // cannot carry it.
    struct LineFormat {
        char parity = 'N'; // 'N', 'E' or 'O'
        int32_t dataBits = 0;
        int32_t stopBits = 1;
    };
    static std::optional<LineFormat> lineFormat(const GenericParameters& settings);

    HardwareInterfaceSerialPort();
    HardwareInterfaceSerialPort(const HardwareInterfaceSerialPort& other);
    ~HardwareInterfaceSerialPort() override;

    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces) override;
    // 1 when the port is open and set up, else 0 (the handle stays for the close).
    int32_t openInterface() override;
    // 1 when the port closed (also when none was open), else 0.
    int32_t closeInterface() override;

    bool isOpen() const;
    // The next exchange first waits out the rest of the refused answer.
    void answerRefused() override;
    // How long one byte of the answer may take (a test seam: a loaded
    // machine needs longer than a drive on a real line).
    void setByteTimeout(uint32_t milliseconds) { byteTimeoutMs = milliseconds; }

protected:
    // Fails without a code: the port gives none.
    TransportResult transfer(const GenericParameters& request, GenericParameters& answer) override;

private:
    // The failure of an exchange on a line whose other end is gone.
    TransportResult lineGone();

    std::shared_ptr<ComPortEnumerator> enumerator;
    std::unique_ptr<qoma::serial::SerialPort> port;
    uint32_t byteTimeoutMs = kReadTotalMs;
    // Until then the answer of a request that got none whole, or whose
    // answer was refused, may come late.
    std::chrono::steady_clock::time_point lateUntil{};
    // When the last request went out.
    std::chrono::steady_clock::time_point sentAt{};
};

} // namespace Nexolink

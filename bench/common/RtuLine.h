#pragma once
// What the Modbus RTU benchmarks share: the simulated drive on a
// pseudo-terminal that keeps the line's timing, and our serial transport of a
// COM port, listed and set to 8N1 at a baud rate as a connection dialog would.

#include "hardware/HardwareInterface.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <cstdint>
#include <memory>

namespace qoma::bench {

// A drive answering at the address no sooner than the line at the baud rate
// could carry request and reply. Set the drive up before it is asked.
struct TimedRtuDrive {
    explicit TimedRtuDrive(std::uint32_t baud, std::uint8_t address = 1);
    qoma::sim::DriveCore drive;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu;
};

// The Modbus RS485 transport of COM<com>, not yet opened; null when the port
// is not listed.
std::shared_ptr<Nexolink::HardwareInterface> rtuTransport(int com, std::uint32_t baud);

} // namespace qoma::bench

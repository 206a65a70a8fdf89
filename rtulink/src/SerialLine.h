#pragma once

#include "qoma/serial/SerialPort.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace rtulink {

// The serial device under RtuPort, with the calls of qoma::serial::SerialPort.
// The library runs on the termios port; tests put in a double that shows the
// line settings it was given and can fail a read with line errors, which a
// pseudo-terminal can do neither of.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual int open(const std::filesystem::path& device) = 0;
    virtual int configure(const qoma::serial::LineSettings& settings) = 0;
    virtual int close() = 0;
    virtual bool isOpen() const = 0;
    virtual void setTimeouts(const qoma::serial::Timeouts& timeouts) = 0;
    virtual qoma::serial::Timeouts timeouts() const = 0;
    virtual int purge(bool input, bool output) = 0;
    virtual qoma::serial::IoResult write(const std::uint8_t* data, std::size_t size) = 0;
    virtual qoma::serial::IoResult read(std::uint8_t* data, std::size_t size) = 0;
    virtual qoma::serial::LineWait waitForInput(std::chrono::steady_clock::time_point until) = 0;
    virtual qoma::serial::CommErrors takeCommErrors() = 0;
};

// The termios port.
class TermiosLine final : public SerialLine {
public:
    int open(const std::filesystem::path& device) override { return port_.open(device); }
    int configure(const qoma::serial::LineSettings& settings) override { return port_.configure(settings); }
    int close() override { return port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    void setTimeouts(const qoma::serial::Timeouts& timeouts) override { port_.setTimeouts(timeouts); }
    qoma::serial::Timeouts timeouts() const override { return port_.timeouts(); }
    int purge(bool input, bool output) override { return port_.purge(input, output); }
    qoma::serial::IoResult write(const std::uint8_t* data, std::size_t size) override
    {
        return port_.write(data, size);
    }
    qoma::serial::IoResult read(std::uint8_t* data, std::size_t size) override { return port_.read(data, size); }
    qoma::serial::LineWait waitForInput(std::chrono::steady_clock::time_point until) override
    {
        return port_.waitForInput(until);
    }
    qoma::serial::CommErrors takeCommErrors() override { return port_.takeCommErrors(); }

private:
    qoma::serial::SerialPort port_;
};

} // namespace rtulink

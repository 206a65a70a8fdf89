#include "hardware/serial/HardwareInterfaceSerialPort.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "serial/ComPortEnumerator.h"
#include "hardware/serial/SerialKeys.h"
#include "qoma/serial/PortMap.h"
#include "qoma/serial/SerialPort.h"

#include <algorithm>
#include <thread>

namespace Nexolink {

using corvane::WString;

HardwareInterfaceSerialPort::HardwareInterfaceSerialPort()
    : enumerator(std::make_shared<ComPortEnumerator>()), port(std::make_unique<qoma::serial::SerialPort>())
{}

HardwareInterfaceSerialPort::HardwareInterfaceSerialPort(const HardwareInterfaceSerialPort& other)
    : HardwareInterface(other),
      enumerator(other.enumerator),
      port(std::make_unique<qoma::serial::SerialPort>()),
      byteTimeoutMs(other.byteTimeoutMs)
{}

// Closes the port with the object: a descriptor must not outlive its owner.
HardwareInterfaceSerialPort::~HardwareInterfaceSerialPort() = default;

bool HardwareInterfaceSerialPort::isOpen() const
{
    return port->isOpen();
}

int32_t HardwareInterfaceSerialPort::getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>& interfaces)
{
    CORVANE_TRACE("getAvailableInterfaces()");
    std::vector<WString> names;
    const int32_t result = enumerator->getInterfaceInfos(names);
    if (result != 0) return result;
    for (const auto& portName : names) {
        const auto number = ComPortEnumerator::portNumber(portName);
        if (!number) continue;
        name = portName;
        nameToOpen = portName;
        uniqueId = *number;
        interfaces.push_back(std::make_shared<HardwareInterfaceSerialPort>(*this));
    }
    return result;
}

std::optional<HardwareInterfaceSerialPort::LineFormat> HardwareInterfaceSerialPort::lineFormat(
    const GenericParameters& settings)
{
    WString parity;
    WString dataBits;
    WString stopBits;
    settings.getString(SerialKeys::kParity, parity);
    settings.getString(SerialKeys::kDataBits, dataBits);
    settings.getString(SerialKeys::kStopBits, stopBits);
    LineFormat format;
    if (parity == WString("E") || parity == WString("O"))
        format.parity = static_cast<char>(parity[0]);
    else if (parity == WString("M") || parity == WString("S"))
        return std::nullopt;
    format.dataBits = corvane::toLong(dataBits);
    const int32_t stop = corvane::toLong(stopBits);
    if (stop == 2)
        format.stopBits = 2;
    else if (stop == 3)
        return std::nullopt;
    return format;
}

int32_t HardwareInterfaceSerialPort::openInterface()
{
    const auto format = lineFormat(settings);
    WString parity;
    WString dataBits;
    WString stopBits;
    settings.getString(SerialKeys::kParity, parity);
    settings.getString(SerialKeys::kDataBits, dataBits);
    settings.getString(SerialKeys::kStopBits, stopBits);
    CORVANE_TRACE(WString("openInterface(") + nameToOpen + "," + corvane::toString(baudrate) + "," + dataBits + "," +
                  parity + "," + stopBits + ")");
    if (!format) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("Line format not supported: ") + parity + "," + stopBits);
        return 0;
    }
    const auto number = ComPortEnumerator::portNumber(nameToOpen);
    const auto device = number ? qoma::serial::PortMap().devicePath(*number) : std::nullopt;
    if (!device || port->open(*device) != 0) return 0;
    qoma::serial::LineSettings line;
    line.baud = static_cast<uint32_t>(baudrate);
    line.dataBits = format->dataBits;
    line.parity = format->parity == 'E'   ? qoma::serial::Parity::Even
                  : format->parity == 'O' ? qoma::serial::Parity::Odd
                                          : qoma::serial::Parity::None;
    line.stopBits = format->stopBits;
    if (port->configure(line) != 0) return 0;
    if (port->purge(true, true) != 0) return 0;
    // A new connection: nothing of an earlier one is waited for.
    lateUntil = {};
    port->setTimeouts({kReadIntervalMs, byteTimeoutMs, kWriteTotalMs});
    // The line settles before the first telegram.
    std::this_thread::sleep_for(kSettleAfterOpen);
    return 1;
}

int32_t HardwareInterfaceSerialPort::closeInterface()
{
    CORVANE_TRACE("close");
    return port->close() == 0 ? 1 : 0;
}

void HardwareInterfaceSerialPort::answerRefused()
{
    // Plainly wrong result otherwise: a line the protocol refused (another
    // object's, another command's, an abort of another object) leaves the
    // request's own answer on its way, and the next request for the same
    // object would take it for its own. Its rest is waited out as that of an
    // answer that did not come: up to one time-out after the request's own
    // ran out (plainly wrong result otherwise: an answer between the two
    // would still pass for the next request's). Counted from the request, as
    // after no answer: counted from a refused line that came late, the next
    // request would wait up to one time-out longer.
    std::lock_guard lock(getMutex());
    const std::chrono::milliseconds timeout(byteTimeoutMs);
    lateUntil = std::max(std::chrono::steady_clock::now(), sentAt + timeout) + timeout;
}

TransportResult HardwareInterfaceSerialPort::lineGone()
{
    // Nothing of this request can come late: no wait before the next one.
    lateUntil = {};
    CORVANE_TRACE("line hung up");
    return TransportResult::failed();
}

TransportResult HardwareInterfaceSerialPort::transfer(const GenericParameters& request, GenericParameters& answer)
{
    std::lock_guard lock(getMutex());
    WString endText;
    request.getString(SerialKeys::kAnswerEnd, endText);
    if (endText.empty() || !port->isOpen()) return TransportResult::failed();
    const auto endCharacter = static_cast<uint8_t>(endText[0]);
    port->setTimeouts({kReadIntervalMs, byteTimeoutMs, kWriteTotalMs});
    // The answer of a request before that did not come whole may still come,
    // up to one more time-out: an answer for the same object looks no
    // different from this request's own, so what comes until then is dropped.
    // A line whose other end is gone fails the exchange at once: it shows
    // input on every look and never gives any.
    while (std::chrono::steady_clock::now() < lateUntil) {
        const auto found = port->waitForInput(lateUntil);
        if (found == qoma::serial::LineWait::HungUp) return lineGone();
        if (found != qoma::serial::LineWait::Input) break;
        port->purge(true, false);
    }
    // Whatever came before this request is stale; discarded before the write,
    // so a fast drive's answer cannot be thrown away with it.
    port->purge(true, false);
    const auto& data = request.getData();
    const auto written = port->write(data.data(), data.size());
    if (written.error != 0 || written.count != data.size()) return TransportResult::failed();
    sentAt = std::chrono::steady_clock::now();
    std::vector<uint8_t> received;
    while (received.size() < kLongestAnswer) {
        uint8_t byte = 0;
        const auto read = port->read(&byte, 1);
        if (read.hungUp) return lineGone();
        if (read.count != 1) break;
        received.push_back(byte);
        if (byte == endCharacter) {
            answer.setData(std::move(received));
            return TransportResult::answered();
        }
    }
    CORVANE_TRACE(WString("No complete answer: ") + vecToDebug(received));
    lateUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(byteTimeoutMs);
    return TransportResult::failed();
}

} // namespace Nexolink

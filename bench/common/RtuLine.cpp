/*
 * Provides both ends of a benchmark's serial line: a simulated drive with line timing on, and the
 * transport picked from the listed interfaces by its port number.
 */
#include "RtuLine.h"

#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/SerialKeys.h"

#include <algorithm>
#include <vector>

namespace qoma::bench {

TimedRtuDrive::TimedRtuDrive(std::uint32_t baud, std::uint8_t address)
{
    qoma::sim::RtuSettings settings;
    settings.address = address;
    settings.baud = baud;
    settings.lineTiming = true;
    // The drive member is declared before rtu, so it already exists here and is destroyed after
    // the front end that uses it.
    rtu = std::make_unique<qoma::sim::RtuFrontEnd>(drive, settings);
}

std::shared_ptr<Nexolink::HardwareInterface> rtuTransport(int com, std::uint32_t baud)
{
    using namespace Nexolink;
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i->getUniqueId() == com; });
    // An unlisted port ends here, before any setting is applied to an interface.
    if (found == list.end()) return nullptr;
    GenericParameters format;
    format.setString(SerialKeys::kParity, corvane::WString("N"));
    format.setString(SerialKeys::kStopBits, corvane::WString("1"));
    (*found)->setParameters(format);
    (*found)->setBaudrate(static_cast<int32_t>(baud));
    return *found;
}

} // namespace qoma::bench

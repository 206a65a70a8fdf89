#pragma once
// The COM ports present: the port folder's links and the system's serial
// devices, as "COM<n>" names (see qoma::serial::PortMap); shared by the
// serial-port and the serial Modbus transports.

#include "com/HResult.h"
#include "common/WString.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Nexolink {

class ComPortEnumerator {
public:
    virtual ~ComPortEnumerator() = default;
    // Fills the list with the port names sorted by their characters (COM10
    // before COM2); 0 when at least one was found, else E_FAIL.
    virtual int32_t getInterfaceInfos(std::vector<corvane::WString>& names);

    // The number of a port name: the digits after its last non-digit
    // ("COM12" gives 12, "COM" 0); nothing for a name made only of digits.
    static std::optional<int32_t> portNumber(const corvane::WString& portName);
};

} // namespace Nexolink

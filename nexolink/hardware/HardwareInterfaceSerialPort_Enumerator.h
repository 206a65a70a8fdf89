#pragma once
// The COM ports present: the port folder's links and the system's serial
// devices, as "COM<n>" names (see qoma::serial::PortMap).

#include "com/HResult.h"
#include "common/WString.h"

#include <cstdint>
#include <vector>

namespace Nexolink {

class HardwareInterfaceSerialPort_Enumerator {
public:
    virtual ~HardwareInterfaceSerialPort_Enumerator() = default;
    // Fills the list with the port names sorted by their characters (COM10
    // before COM2); 0 when at least one was found, else E_FAIL.
    virtual int32_t getInterfaceInfos(std::vector<corvane::WString>& names);
};

}  // namespace Nexolink

#pragma once
// Makes the protocol object for a protocol name (compared exactly).

#include "common/WString.h"
#include "protocols/FieldbusProtocol.h"

#include <memory>

namespace Nexolink {

class FieldbusProtocolFactory {
public:
    // Empty for an unknown name, or when building the object throws (a
    // vendor library its transport needs may be missing).
    static std::shared_ptr<FieldbusProtocol> create(const corvane::WString& protocolName, int32_t networkScan);
};

} // namespace Nexolink

#pragma once
// Makes the protocol object for a protocol name (compared exactly).

#include "common/WString.h"
#include "protocols/FieldbusProtocol.h"

#include <memory>

namespace Nexolink {

class FieldbusProtocolFactory {
public:
    // Empty for an unknown name, for a protocol this build cannot make yet,
    // or when building the object throws.
    static std::shared_ptr<FieldbusProtocol> create(const corvane::WString& protocolName, int32_t networkScan);

private:
    // Extension points of the protocols that come with their own transports;
    // each returns empty until its class is built.
    static std::shared_ptr<FieldbusProtocol> createCanOpenPyr(int32_t networkScan);
    static std::shared_ptr<FieldbusProtocol> createCanOpenUvo(int32_t networkScan);
    static std::shared_ptr<FieldbusProtocol> createDeviceNet(int32_t networkScan);
    static std::shared_ptr<FieldbusProtocol> createTarvelin(int32_t networkScan);
};

}  // namespace Nexolink

#pragma once
// Turns a protocol name (exact case) into the interface class of its kind,
// in an ordinary and a network-scan flavour. Modbus TCP has no network-scan
// flavour. The caller owns what it gets; an unknown name gives nothing.

#include "common/WString.h"
#include "model/FieldbusInterface.h"

#include <memory>

namespace Nexolink {

class FieldbusInterfaceFactory {
public:
    static std::unique_ptr<FieldbusInterface> create(const corvane::WString& protocolName);
};

class FieldbusInterfaceFactoryNetworkScan {
public:
    static std::unique_ptr<FieldbusInterface> createNetworkScanInterface(const corvane::WString& protocolName);
};

} // namespace Nexolink

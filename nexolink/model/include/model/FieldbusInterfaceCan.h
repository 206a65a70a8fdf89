#pragma once
// CANopen on a CAN adapter ("CanOpen_UVO", "CanOpen_PYR"): the PEAK adapters,
// then the IXXAT adapters, each vendor left out on its own when its library
// is missing. No settings of its own; the transports take only the baud
// rate, which the selection sets.

#include "model/FieldbusInterface.h"

namespace Nexolink {

class FieldbusInterfaceCan final : public FieldbusInterface {
public:
    FieldbusInterfaceCan(const corvane::WString& protocolName, bool networkScan);
    // The scan first: its worker calls this kind's operations.
    ~FieldbusInterfaceCan() override { endNetworkScan(); }

    void setHardwareParameters() override {}
    // The adapter's rate with its unit ("500k"), as the rate texts read.
    const char* rateTextUnit() const override { return "k"; }
};

} // namespace Nexolink

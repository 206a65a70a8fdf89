// Answers of a hostile DeviceNet drive through the master transport (data
// and general error), for every operation of the protocol and the raw
// Set_Attribute_Single.
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"
#include "support/ProtocolHarness.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Nexolink::FieldbusProtocolDeviceNet;
    static const qoma::fuzz::ProtocolTarget target{
        [](std::int32_t scan, bool) { return std::make_unique<FieldbusProtocolDeviceNet>(scan); },
        [](Nexolink::FieldbusProtocol& protocol, const qoma::fuzz::ProtocolOperation& op) {
            // Twice the largest request, to see the bound hold.
            const std::int32_t length = op.size * 4;
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), static_cast<std::uint8_t>(op.value));
            static_cast<FieldbusProtocolDeviceNet&>(protocol).setAttributeSingle(
                op.address, op.index, op.value & 0xFFFF, op.subindex, bytes.data(), length);
        }};
    qoma::fuzz::runProtocol(target, data, size);
    return 0;
}

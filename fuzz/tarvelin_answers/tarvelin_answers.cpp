// Answer telegrams of a hostile drive on the maker's ASCII protocol, for
// every operation of the protocol and the address telegram.
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "support/ProtocolHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qoma::fuzz::ProtocolTarget target{
        [](std::int32_t scan, bool) { return std::make_unique<Nexolink::FieldbusProtocolTarvelin>(scan); },
        [](Nexolink::FieldbusProtocol& protocol, const qoma::fuzz::ProtocolOperation& op) {
            static_cast<Nexolink::FieldbusProtocolTarvelin&>(protocol).adressDevice(op.address);
        }};
    qoma::fuzz::runProtocol(target, data, size);
    return 0;
}

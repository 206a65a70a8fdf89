// SDO answers of a hostile CANopen drive, for both device profiles (the
// variant bit picks the one with the recorder upload) and for the answer
// check on its own.
#include "protocols/canopen/FieldbusProtocolCanOpenPyr.h"
#include "protocols/canopen/FieldbusProtocolCanOpenUvo.h"
#include "support/ProtocolHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Nexolink;
    static const qoma::fuzz::ProtocolTarget target{
        [](std::int32_t scan, bool pyr) -> std::unique_ptr<FieldbusProtocol> {
            if (pyr) return std::make_unique<FieldbusProtocolCanOpenPyr>(scan);
            return std::make_unique<FieldbusProtocolCanOpenUvo>(scan);
        },
        [](FieldbusProtocol& protocol, const qoma::fuzz::ProtocolOperation&) {
            GenericParameters request;
            GenericParameters answer;
            protocol.sendProtocol(request, answer);
            static_cast<FieldbusProtocolCanOpenBase&>(protocol).checkResponse(answer);
        }};
    qoma::fuzz::runProtocol(target, data, size);
    return 0;
}

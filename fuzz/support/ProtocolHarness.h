#pragma once
// Drives one fieldbus protocol object through its operations against a
// scripted transport. An input is
//   header (1 byte)  bits 0-1: operations less one; bit 2: the protocol's
//                    variant (where it has two); bit 3: network scan
//   operations, 10 bytes each:
//     code (1)       bits 0-3 the operation (see ProtocolHarness.cpp);
//                    bit 7 makes the index negative
//     address (1), index (2), subindex (1), size or length (1), value (4)
//   the transport's script (TransportScript.h) for all of them.

#include "protocols/FieldbusProtocol.h"
#include "support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace qoma::fuzz {

struct ProtocolOperation {
    std::uint8_t code = 0;
    std::int32_t address = 0;
    std::int32_t index = 0;
    std::int32_t subindex = 0;
    std::int32_t size = 0;
    std::int32_t value = 0;
};

struct ProtocolTarget {
    // Makes the protocol object: network scan, variant.
    std::function<std::unique_ptr<Nexolink::FieldbusProtocol>(std::int32_t, bool)> make;
    // The operation codes the generic ones leave free (12 to 15), if any.
    std::function<void(Nexolink::FieldbusProtocol&, const ProtocolOperation&)> extra;
};

// Each protocol target defines LLVMFuzzerTestOneInput to call this; the
// harness's LLVMFuzzerInitialize sets up the error texts the protocols look
// up, once per process.
void runProtocol(const ProtocolTarget& target, const std::uint8_t* data, std::size_t size);

} // namespace qoma::fuzz

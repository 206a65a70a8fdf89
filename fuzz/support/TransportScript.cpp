/*
 * Decodes the input's remaining bytes into steps queued on the fake transport, up to kMaxSteps of
 * them.
 */
#include "support/TransportScript.h"

namespace qoma::fuzz {

void loadScript(FuzzInput& input, qoma::testing::FakeTransport& transport)
{
    transport.unscriptedCode = kNoAnswer;
    transport.steps.clear();
    // A step cut short still counts: a lone last byte 01 makes a failing step with code 0 and no
    // data.
    while (!input.empty() && transport.steps.size() < kMaxSteps) {
        qoma::testing::FakeTransport::Step step;
        const std::uint8_t flags = input.u8();
        step.ok = (flags & 1) == 0;
        step.code = input.u16();
        if (flags & 2) {
            const std::uint32_t key = input.u8();
            step.intKey = std::make_pair(key, static_cast<std::int32_t>(static_cast<std::int16_t>(input.u16())));
        }
        step.answer = input.piece();
        transport.steps.push_back(std::move(step));
    }
}

} // namespace qoma::fuzz

/*
 * Turns the bytes of an input into a queue of answers, which transfer hands out from the front,
 * one for each exchange and whatever the request holds. load drops what an earlier script left
 * over and has to run before the first exchange, which otherwise fails with kNoAnswer.
 */
#include "support/ScriptedTransport.h"

namespace qoma::fuzz {

void ScriptedTransport::load(FuzzInput& input)
{
    steps_.clear();
    while (!input.empty() && steps_.size() < kMaxSteps) {
        Step step;
        const std::uint8_t flags = input.u8();
        step.ok = (flags & 1) == 0;
        step.code = input.u16();
        if (flags & 2) {
            const std::uint32_t key = input.u8();
            // The 16 bits are taken as signed before they widen: bytes FF FF give -1, not 65535.
            step.intKey = std::make_pair(key, static_cast<std::int32_t>(static_cast<std::int16_t>(input.u16())));
        }
        step.data = input.piece();
        steps_.push_back(std::move(step));
    }
}

Nexolink::TransportResult ScriptedTransport::transfer(const Nexolink::GenericParameters&,
                                                      Nexolink::GenericParameters& answer)
{
    if (steps_.empty()) return Nexolink::TransportResult::failed(kNoAnswer, corvane::WString("no answer"));
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.intKey) answer.setInt(step.intKey->first, step.intKey->second);
    answer.setData(std::move(step.data));
    // A step may leave a code behind even when it answers, as real transports do.
    return {step.ok ? 1 : 0, step.code, corvane::WString(step.ok ? "" : "scripted failure")};
}

} // namespace qoma::fuzz

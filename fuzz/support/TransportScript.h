#pragma once
// The fake transport's script read from the fuzz input. Each exchange takes
// the next step:
//   flags (1 byte)  bit 0: the exchange fails; bit 1: an integer key is set
//                   in the answer bag (the DeviceNet master's general error)
//   code (2 bytes)  the transport's code, left behind even by an answer
//   [key (1), value (2)]  when bit 1 is set
//   length (1), data       the answer's bytes
// An exhausted script fails every further exchange with kNoAnswer, as a
// silent line does.

#include "fixtures/FakeTransport.h"
#include "support/FuzzInput.h"

#include <cstddef>
#include <cstdint>

namespace qoma::fuzz {

// The code of an exchange the script has no step for: no answer.
constexpr std::int32_t kNoAnswer = 0x1205;
// A protocol that keeps asking is cut off after this many exchanges.
constexpr std::size_t kMaxSteps = 64;

// Replaces the transport's script with the rest of the input.
void loadScript(FuzzInput& input, qoma::testing::FakeTransport& transport);

} // namespace qoma::fuzz

#pragma once
// The outcome of one exchange of a transport, handed up whole: the status,
// and for a failure the transport's code and text of that very exchange.

#include "common/WString.h"

#include <cstdint>
#include <utility>

namespace Nexolink {

struct TransportResult {
    int32_t status = 0; // 1 when the answer bag holds the answer, else 0
    int32_t code = 0;   // the transport's code of a failure; 0 when it has none
    corvane::WString text;

    static TransportResult answered() { return {1, 0, corvane::WString()}; }
    static TransportResult failed(int32_t code = 0, corvane::WString text = corvane::WString())
    {
        return {0, code, std::move(text)};
    }
    bool ok() const { return status == 1; }
};

} // namespace Nexolink

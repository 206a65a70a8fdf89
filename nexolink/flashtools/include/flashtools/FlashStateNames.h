#pragma once
// The name texts of the flash states and end states.

#include "common/WString.h"

#include <cstdint>
#include <vector>

namespace Nexolink {

class FlashStateNames {
public:
    // Built once, on first use, from any thread.
    static const FlashStateNames& getInstance();

    // Empty for a value that is no state.
    corvane::WString getFlashStateName(int32_t flashState) const;
    corvane::WString getEndStateName(int32_t endState) const;

    FlashStateNames(const FlashStateNames&) = delete;
    FlashStateNames& operator=(const FlashStateNames&) = delete;

private:
    FlashStateNames();

    std::vector<corvane::WString> flashStateNames_;
    std::vector<corvane::WString> endStateNames_;
};

} // namespace Nexolink

#pragma once
// The event records of the flash process: a change of its progress, and the
// flash error that ended a run. The base library declares them and their
// dispatchers; they are defined here, in its namespace.

#include "flashtools/FlashException.h"
#include "flashtools/FlashProcessState.h"

#include "common/FlashEvents.h"

#include <cstdint>

namespace corvane {

class FlashProcessEvent {
public:
    enum Reason : int32_t {
        FLASH_STATE_SET = 1, // the flash state (major step) was set
        MINOR_STEPS_CHANGED = 2,
        END_STATE_CHANGED = 3,
    };

    FlashProcessEvent(const Nexolink::FlashProcessState& state, int32_t reason) : state(state), reason(reason) {}

    // Taken right after the change.
    Nexolink::FlashProcessState state;
    int32_t reason;
};

class FlashExceptionEvent {
public:
    // Number and code only: a file error's file name is not carried.
    explicit FlashExceptionEvent(const Nexolink::FlashException& exception) : exception(exception) {}

    Nexolink::FlashException exception;
};

} // namespace corvane

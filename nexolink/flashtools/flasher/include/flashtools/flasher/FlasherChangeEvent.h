#pragma once
// The event of a flasher facade whose loaded files or file names changed.
// The base library declares it; it is defined here, in its namespace.

#include "common/FlashEvents.h"

#include <cstdint>

namespace corvane {

class FlasherChangeEvent {
public:
    enum Call : int32_t {
        FLASH_DATA_LOADED = 2,
        FLASH_API_DATA_LOADED = 3,
        DEFAULT_API_NAME_SET = 4,
    };

    explicit FlasherChangeEvent(int32_t call) : call(call) {}

    int32_t call;
};

using FlasherChangeEventDispatcher = EventDispatcher<FlasherChangeEvent>;

} // namespace corvane

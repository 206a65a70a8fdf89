#pragma once
// Whether a flash file can be opened and read, before a reader is made for it.

#include "common/WString.h"

#include <cstdint>

namespace Nexolink {

namespace FlashFileCheck {
enum : int32_t {
    NOT_READABLE = 0, // opened but not readable, or a FIFO, socket or device
    NOT_OPENED = 1,
    READABLE = 2,
};
} // namespace FlashFileCheck

// One of the FlashFileCheck results; the file is closed again.
int32_t checkFlashFile(const corvane::WString& path);

} // namespace Nexolink

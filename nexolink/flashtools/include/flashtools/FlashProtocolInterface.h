#pragma once
// What the flash process needs of a flash protocol: the flash sequence, run
// on the process's worker, a stop request from another thread, and the
// fieldbus error of the last failed telegram.

#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"

#include "common/WString.h"

#include <cstdint>
#include <memory>

namespace Nexolink {

class FlashProtocolInterface {
public:
    virtual ~FlashProtocolInterface() = default;

    // The whole flash sequence; true on success. On failure it throws a
    // FlashException or returns false. Reports its progress into its process.
    virtual bool flash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData) = 0;
    // Asks the sequence to end at its next check; called from another thread
    // while flash() runs, so it must be safe against it.
    virtual void stop() = 0;
    // The fieldbus error of the last failed telegram (0 and empty while none failed).
    virtual int32_t getLastErrorCode() = 0;
    virtual corvane::WString getLastErrorString() = 0;
};

} // namespace Nexolink

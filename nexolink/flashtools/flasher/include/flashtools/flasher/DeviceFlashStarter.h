#pragma once
// The part of a device that starts its flashes: the device's one flash
// process, made at the first flash and reused, bound to the flash protocol of
// each start. A device holds one and forwards FlashableDevice to it.

#include "flashtools/flasher/FlashableDevice.h"
#include "flashtools/flashprotocol/FlashProtocol.h"

#include <memory>
#include <mutex>

namespace Nexolink {

class DeviceFlashStarter {
public:
    // Throws FlashException 18 without a protocol (no process is made then),
    // 17 while the process or the protocol's process is busy, and the
    // process's start errors; beforeStart runs between binding and start.
    std::shared_ptr<FlashProcess> start(const std::shared_ptr<FlashProtocol>& protocol,
                                        std::shared_ptr<FlashData> flashData,
                                        std::shared_ptr<FlashApiData> flashApiData,
                                        const FlashableDevice::BeforeStart& beforeStart);
    // Asks the process, if any, to stop.
    void cancel();
    std::shared_ptr<FlashProcess> process() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<FlashProcess> process_; // guarded by mutex_
};

} // namespace Nexolink

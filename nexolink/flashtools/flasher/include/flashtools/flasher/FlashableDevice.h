#pragma once
// What flashing needs of a device: start a flash of loaded files on the
// device's own flash process, cancel it, and read the value the firmware's
// compatibility list is checked against. The component's fieldbus device
// implements it (with DeviceFlashStarter); tests use doubles.

#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashProcess.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Nexolink {

class FlashableDevice {
public:
    // Called with the process after it is bound and before its worker starts,
    // so that a listener attached there misses none of the run's events.
    using BeforeStart = std::function<void(const std::shared_ptr<FlashProcess>&)>;

    // Makes the device's process at its first flash and keeps it; starts it
    // with the files and returns it. Throws FlashException 18 without a flash
    // protocol, 19 without a process, and the process's start errors.
    virtual std::shared_ptr<FlashProcess> startFlash(std::shared_ptr<FlashData> flashData,
                                                     std::shared_ptr<FlashApiData> flashApiData,
                                                     const BeforeStart& beforeStart) = 0;
    // Asks a running flash to stop and returns at once; true.
    virtual bool cancelFlash() = 0;
    // The drive's flash compatibility value (object 1.7); 0 when unreadable.
    virtual int32_t getFlashCompatibilityValue() = 0;

protected:
    // Devices are not deleted through this interface.
    ~FlashableDevice() = default;
};

} // namespace Nexolink

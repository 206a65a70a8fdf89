#pragma once
// The facade's loaded firmware, its flash-API data and the process of the
// last flash it started; the checks a flash needs of them. The flags
// throwIfMissing and throwIfNot make a missing or unfit input a
// FlashException instead of false.

#include "flashtools/flasher/FlashableDevice.h"

#include <memory>

namespace Nexolink {

class FlashContext {
public:
    // Drops the held data first; holds the new data once its read at once
    // succeeded (a failed read throws and leaves none). False for no data.
    bool setFlashData(std::shared_ptr<FlashData> flashData, bool readAtOnce);
    bool setFlashApiData(std::shared_ptr<FlashApiData> flashApiData, bool readAtOnce);

    // 12 when missing.
    bool hasFlashData(bool throwIfMissing) const;
    // 13 when missing; held data without a segment throws 7 whatever the flag.
    bool hasFlashApiData(bool throwIfMissing) const;
    bool hasFlashDataAndApiData(bool throwIfMissing) const;
    // The firmware suits the device's compatibility value (else 11) and
    // flash-API data is held.
    bool checkCompatibility(FlashableDevice& device, bool throwIfNot) const;
    // Checks (with or without the compatibility), then starts the device's flash.
    std::shared_ptr<FlashProcess> createFlashProcess(FlashableDevice& device, bool checkCompatibility,
                                                     const FlashableDevice::BeforeStart& beforeStart);
    bool cancelFlash(FlashableDevice& device) { return device.cancelFlash(); }

    const std::shared_ptr<FlashData>& getFlashData() const { return flashData_; }
    const std::shared_ptr<FlashApiData>& getFlashApiData() const { return flashApiData_; }
    const std::shared_ptr<FlashProcess>& getFlashProcess() const { return flashProcess_; }

private:
    std::shared_ptr<FlashData> flashData_;
    std::shared_ptr<FlashApiData> flashApiData_;
    std::shared_ptr<FlashProcess> flashProcess_;
};

} // namespace Nexolink

/*
 * Holds the firmware and flash-API data for a flash run and checks them before the process starts.
 * The query methods return false or, on request, throw an exception that names the first thing
 * missing.
 */
#include "flashtools/flasher/FlashContext.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

namespace Nexolink {

bool FlashContext::setFlashData(std::shared_ptr<FlashData> flashData, bool readAtOnce)
{
    flashData_.reset();
    if (!flashData) return false;
    // The old data is already gone and the new not yet stored, so an exception from reading leaves
    // the context without firmware.
    if (readAtOnce) flashData->readAll();
    flashData_ = std::move(flashData);
    return true;
}

bool FlashContext::setFlashApiData(std::shared_ptr<FlashApiData> flashApiData, bool readAtOnce)
{
    flashApiData_.reset();
    if (!flashApiData) return false;
    if (readAtOnce) flashApiData->readAll();
    flashApiData_ = std::move(flashApiData);
    return true;
}

bool FlashContext::hasFlashData(bool throwIfMissing) const
{
    if (flashData_) return true;
    if (throwIfMissing) throw FlashException(FlashError::NO_FIRMWARE);
    return false;
}

bool FlashContext::hasFlashApiData(bool throwIfMissing) const
{
    if (flashApiData_) {
        // Data stored without readAtOnce is read here at the latest, before it is used for
        // flashing.
        flashApiData_->readAll();
        return true;
    }
    if (throwIfMissing) throw FlashException(FlashError::NO_API_DATA);
    return false;
}

bool FlashContext::hasFlashDataAndApiData(bool throwIfMissing) const
{
    return hasFlashData(throwIfMissing) && hasFlashApiData(throwIfMissing);
}

bool FlashContext::checkCompatibility(FlashableDevice& device, bool throwIfNot) const
{
    if (!hasFlashData(throwIfNot)) return false;
    // Compatible firmware alone is not enough: without API data the answer is still no.
    if (flashData_->getHeader().isCompatible(device.getFlashCompatibilityValue())) return hasFlashApiData(throwIfNot);
    if (throwIfNot) throw FlashException(FlashError::NOT_COMPATIBLE);
    return false;
}

std::shared_ptr<FlashProcess> FlashContext::createFlashProcess(FlashableDevice& device, bool checkCompatibility,
                                                               const FlashableDevice::BeforeStart& beforeStart)
{
    // Both branches throw if data is missing, so startFlash gets both pointers set. The first also
    // compares the device.
    if (checkCompatibility)
        this->checkCompatibility(device, true);
    else
        hasFlashDataAndApiData(true);
    flashProcess_ = device.startFlash(flashData_, flashApiData_, beforeStart);
    return flashProcess_;
}

} // namespace Nexolink

/*
 * Starts and cancels flashing on one process object that is made at the first start and used again
 * for later ones. The mutex covers the process_ pointer; starting and stopping happen outside it,
 * so cancel() can get through while a start is under way.
 */
#include "flashtools/flasher/DeviceFlashStarter.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

namespace Nexolink {

std::shared_ptr<FlashProcess> DeviceFlashStarter::start(const std::shared_ptr<FlashProtocol>& protocol,
                                                        std::shared_ptr<FlashData> flashData,
                                                        std::shared_ptr<FlashApiData> flashApiData,
                                                        const FlashableDevice::BeforeStart& beforeStart)
{
    if (!protocol) throw FlashException(FlashError::NO_FLASH_PROTOCOL);
    std::shared_ptr<FlashProcess> process;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!process_) process_ = std::make_shared<FlashProcess>();
        process = process_;
    }
    if (!process) throw FlashException(FlashError::NO_FLASH_PROCESS);
    protocol->setFlashProcess(process);
    // Must come before startFlash, so that a listener attached here misses no event of the run.
    if (beforeStart) beforeStart(process);
    process->startFlash(std::move(flashData), std::move(flashApiData), protocol);
    return process;
}

void DeviceFlashStarter::cancel()
{
    // The local copy keeps the process alive during stop().
    if (std::shared_ptr<FlashProcess> running = process()) running->stop();
}

std::shared_ptr<FlashProcess> DeviceFlashStarter::process() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return process_;
}

} // namespace Nexolink

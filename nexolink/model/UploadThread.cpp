#include "model/UploadThread.h"

#include "common/Dbg.h"
#include "model/FieldbusDevice.h"

namespace Nexolink {

UploadThread::UploadThread(FieldbusDevice& device) : device_(device)
{
    CORVANE_TRACE("Constructor");
}

UploadThread::~UploadThread()
{
    CORVANE_TRACE("Destructor");
    stop();
}

void UploadThread::start()
{
    CORVANE_TRACE("start");
    if (worker_.joinable()) return;
    running_ = true;
    worker_ = std::thread([this] { threadRoutine(); });
}

void UploadThread::stop()
{
    CORVANE_TRACE("stop");
    // Only a running worker is asked to stop: one that has cleared its
    // running flag is past its last packet and reads the flag once more for
    // its result, which a late request must not turn into "stopped".
    if (running_) stopRequested_ = true;
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    running_ = false;
}

void UploadThread::threadRoutine()
{
    CORVANE_TRACE("threadRoutine");
    const int32_t session = FieldbusDevice::kUploadSession;
    if (device_.initUpload() != 1 || stopRequested_) {
        device_.setUploadInitFailed();
    } else {
        int32_t packet = 1;
        while (device_.getUpload(session, packet) == 1 && !stopRequested_ && device_.isAlive() == 1) {
            ++packet;
            device_.postNextPacket(session, packet);
        }
    }
    running_ = false;
    if (stopRequested_) device_.setUploadStopped();
    device_.postUploadFinished(session);
}

} // namespace Nexolink

#pragma once
// The worker of one recorder upload of a device: initialises the upload,
// fetches packets 1, 2, 3 ... under the session id 256 and posts the
// next-packet and upload-finished messages to the device's COM window. It
// never calls a client. Each upload gets a new object; the device stops and
// joins it before it dies.

#include <atomic>
#include <thread>

namespace Nexolink {

class FieldbusDevice;

class UploadThread {
public:
    explicit UploadThread(FieldbusDevice& device);
    // Stops and joins a worker that still runs.
    virtual ~UploadThread();
    UploadThread(const UploadThread&) = delete;
    UploadThread& operator=(const UploadThread&) = delete;

    // Starts the worker once; later calls do nothing.
    void start();
    // Asks the worker to end after the packet in progress and joins it; the
    // finished message is posted before this returns.
    void stop();
    bool isRunning() const { return running_; }
    bool wasStopped() const { return stopRequested_; }

private:
    void threadRoutine();

    FieldbusDevice& device_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
    std::thread worker_;
};

} // namespace Nexolink

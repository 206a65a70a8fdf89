#pragma once
// One connected drive on an opened fieldbus interface: its bus address and
// identification, and the single road by which the component reads and
// writes its objects. Every access runs under the device lock, keeps the
// protocol's last error and decides whether the device is still usable: the
// first failed access (unless errors are ignored) marks it lost for good.
//
// The device shares ownership of nothing below it: it holds its protocol
// weakly, so a device whose interface (the protocol's owner) is gone fails
// its accesses cleanly instead of reaching a destroyed object.
//
// Threads: the client's thread, the node-guard thread (getParameter and the
// next-telegram time) and the upload worker. Lock order: the interface's
// node-guard lock, then the device lock, then the transport's lock.

#include "com/Apartment.h"
#include "com/HResult.h"
#include "common/WString.h"
#include "model/FlashHandOver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Nexolink {

class FieldbusInterface;
class FieldbusProtocol;
class UploadThread;

class FieldbusDevice {
public:
    using Clock = std::chrono::steady_clock;
    // The session id every upload runs under.
    static constexpr int32_t kUploadSession = 256;
    // The drive's object that receives the node-guard interval.
    static constexpr uint16_t kNodeGuardIndex = 22;
    static constexpr uint16_t kNodeGuardSubindex = 6;

    FieldbusDevice();
    // Stops and joins a running upload, then leaves its interface.
    virtual ~FieldbusDevice();
    FieldbusDevice(const FieldbusDevice&) = delete;
    FieldbusDevice& operator=(const FieldbusDevice&) = delete;

    void setFieldbusProtocol(const std::shared_ptr<FieldbusProtocol>& protocol);
    // The protocol while its owner lives, else null.
    std::shared_ptr<FieldbusProtocol> getFieldbusProtocol() const;
    void setFieldbusInterface(FieldbusInterface* fieldbusInterface);
    FieldbusInterface* getFieldbusInterface() const { return fieldbusInterface_.load(); }
    // The COM object's window that receives the upload messages (0: none).
    void setComWindow(qoma::com::WindowHandle window) { window_ = window; }

    // 1 when the object was read (or written); any other value when not.
    virtual int32_t getParameter(uint16_t size, uint16_t index, uint16_t subindex, int32_t* value);
    virtual int32_t setParameter(uint16_t size, uint16_t index, uint16_t subindex, int32_t value);
    // 1 when the drive identified itself.
    virtual int32_t readIdentification();

    int32_t getLastErrorCode() const;
    corvane::WString getLastErrorString() const;
    int32_t getIgnoreErrors() const;
    void setIgnoreErrors(int32_t flag);
    int32_t getUniqueId() const;
    void setUniqueId(int32_t id);
    int32_t isAlive() const { return alive_ ? 1 : 0; }

    corvane::WString getVendorName() const;
    corvane::WString getProductCode() const;
    corvane::WString getDeviceVersion() const;
    corvane::WString getMotorType() const;
    corvane::WString getSerialNumber() const;
    // The first 7 characters of the product code without blanks.
    corvane::WString getFamilyCode() const;
    // Object 1.3 as 8 hexadecimal digits; empty when it cannot be read or
    // the drive refused it.
    virtual corvane::WString getDeviceDate();
    // Object 1.7; 0 when it cannot be read or the drive refused it.
    virtual int32_t getFlashCompatibilityValue();

    // Node guarding. Writes the interval to the drive's object 22.6 under
    // the device lock; half the interval becomes the spacing of the guard's
    // telegrams. Returns the write's result.
    int32_t setNodeGuardInterval(int32_t milliseconds);
    // The next telegram is due one spacing from now.
    void calcNodeGuardNextTelegram();
    Clock::time_point getNodeGuardNextTelegram() const;
    Clock::duration getNodeGuardSpacing() const;

    // Upload. startUpload: 1 (a running upload goes on, else a new worker
    // starts); stopUpload: 1 after the worker ended, 0 when lost or never
    // started.
    int32_t startUpload();
    int32_t stopUpload();
    // Steps of the worker, each under the device lock.
    int32_t initUpload();
    // 1 when a packet came and more follow.
    int32_t getUpload(int32_t session, int32_t packet);
    corvane::WString getUploadBuffer() const;
    int32_t getUploadResult() const { return uploadResult_; }
    void setUploadStopped();
    void setUploadInitFailed();
    void postUploadFinished(int32_t session);
    void postNextPacket(int32_t session, int32_t packet);

    // Flashing hand-over (see FlashHandOver.h). S_OK when the flash started.
    HRESULT startFlash(const FlashImages& images);
    HRESULT cancelFlash();
    // The hand-over a component with a flasher installs; by default flashing
    // is reported as not available. Process-wide.
    static void setFlashHandOver(std::shared_ptr<FlashHandOver> handOver);
    // The installed hand-over's part for this device, made at the first call
    // and kept until the device dies; null when the hand-over keeps none.
    DeviceFlashPart* getFlashPart();

private:
    // getParameter's steps; code is the last error this read left.
    int32_t read(uint16_t size, uint16_t index, uint16_t subindex, int32_t* value, int32_t& code);
    // True when the read delivered the object's value. A refusal that a
    // protocol hands back as 1 with its code in the value (a CANopen abort)
    // is no value: taken for one, the abort code would be the drive's date
    // or flash compatibility (a plainly wrong result).
    bool readValue(uint16_t size, uint16_t index, uint16_t subindex, int32_t& value);
    // The protocol while its owner lives; else the error is set and null.
    std::shared_ptr<FieldbusProtocol> protocolOrFail();
    void copyLastError(FieldbusProtocol& protocol);
    void logError(const char* what, uint16_t index, uint16_t subindex);
    static std::shared_ptr<FlashHandOver> flashHandOver();

    std::weak_ptr<FieldbusProtocol> protocol_;
    std::atomic<int32_t> uniqueId_{0};
    std::atomic<bool> alive_{true};
    std::atomic<int32_t> ignoreErrors_{0};
    std::atomic<FieldbusInterface*> fieldbusInterface_{nullptr};
    std::atomic<qoma::com::WindowHandle> window_{0};

    // Serialises every bus access of the device.
    mutable std::mutex mutex_;
    // Guards the texts below, so readers need not wait for a bus access.
    mutable std::mutex textMutex_;
    template <typename T>
    T copyLocked(const T& member) const
    {
        std::lock_guard<std::mutex> lock(textMutex_);
        return member;
    }
    int32_t lastErrorCode_ = 0;
    corvane::WString lastErrorString_;
    corvane::WString vendorName_, productCode_, version_, motorType_, serialNumber_;
    corvane::WString uploadBuffer_;

    std::atomic<int64_t> nodeGuardSpacingNs_{0};
    std::atomic<int64_t> nodeGuardNextNs_{0}; // since the clock's epoch

    std::atomic<int32_t> uploadResult_{0};
    std::mutex uploadMutex_; // guards uploadThread_
    std::unique_ptr<UploadThread> uploadThread_;

    std::mutex flashPartMutex_; // guards flashPart_
    // Last, so it goes first: it may refer to the device.
    std::unique_ptr<DeviceFlashPart> flashPart_;
};

} // namespace Nexolink

#pragma once
// A firmware download into one drive through the device's fieldbus protocol:
// test mode, flash request, the flash API sent and started, the sections
// erased and awaited, the firmware sent in chunks, finish. Each step is
// reported into the bound flash process as a flash state, the bytes sent
// and the sections erased as minor steps.
//
// The stop request comes from another thread; it is atomic and looked at
// after every telegram, also while the erase is awaited. The erase wait ends
// after an erase-wait limit with flash error ERASE_TIMED_OUT. Every step
// traces its name as it begins and its result as it returns.

#include "flashtools/FlashProcess.h"
#include "flashtools/FlashProtocolInterface.h"
#include "flashtools/flashprotocol/FlashTelegramCodes.h"
#include "protocols/FieldbusProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Nexolink {

class FlashProtocol : public FlashProtocolInterface {
public:
    ~FlashProtocol() override = default;
    FlashProtocol(const FlashProtocol&) = delete;
    FlashProtocol& operator=(const FlashProtocol&) = delete;

    // Throws FlashException 17 while the bound process or the new one is busy;
    // otherwise binds it and forgets an earlier stop request.
    void setFlashProcess(const std::shared_ptr<FlashProcess>& process);
    // Each a new share of the bound process (none before the first binding).
    std::shared_ptr<FlashProcess> getFlashProcess() const;
    std::shared_ptr<FlashProcess> getCurrentFlashProcess() const;
    // The bound process's flash state (FlashState, 0 to 13); NO_FLASH without one.
    int32_t getFlashState() const;

    // Needs a bound process (FlashException 19 without one).
    bool flash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData) override;
    void stop() override { stopRequested_ = true; }
    int32_t getLastErrorCode() override;
    corvane::WString getLastErrorString() override;
    int32_t getErrorCode() const { return errorCode_; }

    // Tests shorten the erase wait.
    void setEraseWaitLimit(std::chrono::milliseconds limit) { eraseWaitLimit_ = limit; }

    // The low size bytes of the value into the buffer; false for size 0 or less.
    virtual bool valueToBytes(uint32_t value, uint8_t* buffer, int32_t size) const;

protected:
    FlashProtocol(FieldbusProtocol& fieldbusProtocol, int32_t deviceAddress);

    virtual bool doPrepair();
    bool setTestMode();
    bool sendFlashRequest();
    bool sendApiData(FlashApiData& flashApiData);
    bool sendFlashData(FlashData& flashData);
    bool sendSegments(uint32_t addressAction, uint32_t dataAction, const SegmentList& segments);
    bool sendAddressAndLengthInfo(uint32_t action, uint32_t address, uint32_t length);
    bool sendJumpFlashAPI();
    bool doEraseFlashSections();
    bool sendEraseSectionsCommand();
    bool waitForEraseSectionFinished();
    bool sendFinish();
    // One object write; true when it went through and no stop is requested.
    bool send(const FlashObjectAddress& object, std::vector<uint8_t> bytes);
    bool sendAction(uint32_t action) { return send(FlashTelegram::kActionObject, actionImages_.at(action)); }
    virtual void prepareSendData(std::vector<uint8_t>& bytes) const { (void)bytes; }
    // The number of erased sections (0 to 10) from the drive's erase state.
    virtual bool readErasedSectionCount(int32_t& count);
    // Asks for the erase state and reads its size bytes; false when the read fails.
    bool readEraseState(uint8_t* bytes, int32_t size);
    static int32_t erasedOf(uint32_t notErasedMask);
    // A failed telegram: keeps the fieldbus error and sets flash error 23.
    void recordTelegramFailure();
    bool stopRequested() const { return stopRequested_; }

    FieldbusProtocol& fieldbusProtocol_;
    const int32_t deviceAddress_;
    // Byte images of the values; the DeviceNet variant replaces them.
    std::vector<std::vector<uint8_t>> actionImages_; // by action code, 1 to 8
    std::vector<uint8_t> flashRequestImage_;
    std::vector<uint8_t> sectionMaskImage_;
    std::vector<uint8_t> testWordImage_;
    std::atomic<int32_t> errorCode_;

private:
    FlashProcess& process() { return *runProcess_; }
    bool failed();

    std::atomic<bool> stopRequested_{false};
    std::chrono::milliseconds eraseWaitLimit_ = FlashTelegram::kEraseWaitLimit;
    mutable std::mutex mutex_;
    std::weak_ptr<FlashProcess> flashProcess_; // guarded by mutex_; the process holds the protocol
    std::shared_ptr<FlashProcess> runProcess_; // for one run, on the worker
    int32_t lastErrorCode_ = 0;                // guarded by mutex_
    corvane::WString lastErrorString_;         // guarded by mutex_
};

} // namespace Nexolink

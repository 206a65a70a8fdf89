#include "flashtools/flashprotocol/FlashProtocol.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "flashtools/FlashState.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include <bit>
#include <thread>

namespace Nexolink {

using namespace FlashTelegram;

namespace {

bool busy(const std::shared_ptr<FlashProcess>& process)
{
    if (!process) return false;
    const int32_t endState = process->getFlashProcessState().getEndState();
    return process->isRunning() || endState == FlashEndState::RUNNING ||
           endState == FlashEndState::USER_CANCEL_IN_PROGRESS;
}

} // namespace

FlashProtocol::FlashProtocol(FieldbusProtocol& fieldbusProtocol, int32_t deviceAddress)
    : fieldbusProtocol_(fieldbusProtocol), deviceAddress_(deviceAddress), errorCode_(kGenericFailureCode)
{
    actionImages_.resize(ACTION_FINISH + 1);
    for (uint32_t action = ACTION_API_ADDRESS; action <= ACTION_FINISH; ++action)
        actionImages_[action] = {0, 0, 0, static_cast<uint8_t>(action)};
    flashRequestImage_ = {0, 0, static_cast<uint8_t>(ACTION_FLASH_REQUEST >> 8),
                          static_cast<uint8_t>(ACTION_FLASH_REQUEST & 0xFF)};
    sectionMaskImage_ = {0, 0, static_cast<uint8_t>(kSectionMask >> 8), static_cast<uint8_t>(kSectionMask & 0xFF)};
    testWordImage_ = {static_cast<uint8_t>(kTestWord >> 24), static_cast<uint8_t>(kTestWord >> 16),
                      static_cast<uint8_t>(kTestWord >> 8), static_cast<uint8_t>(kTestWord)};
}

void FlashProtocol::setFlashProcess(const std::shared_ptr<FlashProcess>& process)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy(flashProcess_.lock()) || busy(process)) throw FlashException(FlashError::PROCESS_BUSY);
    flashProcess_ = process;
    stopRequested_ = false;
}

std::shared_ptr<FlashProcess> FlashProtocol::getFlashProcess() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return flashProcess_.lock();
}

std::shared_ptr<FlashProcess> FlashProtocol::getCurrentFlashProcess() const
{
    return getFlashProcess();
}

int32_t FlashProtocol::getFlashState() const
{
    const auto process = getCurrentFlashProcess();
    return process ? process->getFlashProcessState().getFlashState() : FlashState::NO_FLASH;
}

int32_t FlashProtocol::getLastErrorCode()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastErrorCode_;
}

corvane::WString FlashProtocol::getLastErrorString()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastErrorString_;
}

bool FlashProtocol::valueToBytes(uint32_t value, uint8_t* buffer, int32_t size) const
{
    if (size <= 0) return false;
    for (int32_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    return true;
}

bool FlashProtocol::failed()
{
    runProcess_.reset();
    if (errorCode_ != 0) throw FlashException::fromErrorCode(errorCode_);
    return false;
}

bool FlashProtocol::flash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData)
{
    runProcess_ = getFlashProcess();
    if (!runProcess_) throw FlashException(FlashError::NO_FLASH_PROCESS);
    // A run that ends without a flash error of its own (a stop) reports none of an earlier run.
    errorCode_ = kGenericFailureCode;
    // Exceptions of the images come before any telegram.
    const SegmentList& api = flashApiData->getSegments();
    const SegmentList& firmware = flashData->getSegments();
    process().setFlashState(FlashState::STARTING, false, true);
    if (!doPrepair() || stopRequested_) return failed();
    if (!sendFlashRequest() || stopRequested_) return failed();
    process().setFlashState(FlashState::APIPREPAIRED, false, true);
    process().setFlashState(FlashState::APISENDING, true, true);
    if (!sendSegments(ACTION_API_ADDRESS, ACTION_API_DATA, api)) return failed();
    process().setFlashState(FlashState::APISEND, false, true);
    if (stopRequested_ || !sendJumpFlashAPI()) return failed();
    process().setFlashState(FlashState::APIFINISHED, false, true);
    if (stopRequested_ || !doEraseFlashSections() || stopRequested_) return failed();
    process().setFlashState(FlashState::FLASHDATASENDING, false, true);
    if (!sendSegments(ACTION_FLASH_ADDRESS, ACTION_FLASH_DATA, firmware)) return failed();
    process().setFlashState(FlashState::FLASHDATASEND, false, true);
    if (!sendFinish()) return failed();
    process().setFlashState(FlashState::FINISHED, false, true);
    runProcess_.reset();
    return true;
}

bool FlashProtocol::doPrepair()
{
    CORVANE_TRACE("doPrepair");
    if (!setTestMode()) return false;
    process().setFlashState(FlashState::PREPAIRED, false, true);
    return !stopRequested_;
}

bool FlashProtocol::setTestMode()
{
    return send(kTestModeObject, testWordImage_);
}

bool FlashProtocol::sendFlashRequest()
{
    CORVANE_TRACE("sendFlashRequest");
    if (!send(kFlashRequestObject, flashRequestImage_)) return false;
    process().setFlashState(FlashState::REQUESTED, false, true);
    std::this_thread::sleep_for(kDrivePause);
    return !stopRequested_;
}

bool FlashProtocol::sendSegments(uint32_t addressAction, uint32_t dataAction, const SegmentList& segments)
{
    std::size_t total = 0;
    for (const SegmentData& segment : segments) total += segment.getSize();
    process().setMinorStepCount(static_cast<int32_t>(total));
    const int32_t maxLength = fieldbusProtocol_.getMaxDataLength() & ~1; // whole words
    if (maxLength <= 0 && total > 0) return false;
    for (const SegmentData& segment : segments) {
        uint32_t address = segment.getAddress();
        for (const SegmentBlock& block : segment.getBlocks()) {
            uint32_t chunkAddress = address;
            for (int32_t offset = 0; offset < block.length; offset += maxLength) {
                const int32_t n = std::min(maxLength, block.length - offset);
                if (!sendAddressAndLengthInfo(addressAction, chunkAddress, static_cast<uint32_t>(n / 2))) return false;
                if (!sendAction(dataAction)) return false;
                std::vector<uint8_t> chunk(block.data.begin() + offset, block.data.begin() + offset + n);
                if (!send(kActionDataObject, std::move(chunk))) return false;
                process().advanceMinorStep(n);
                chunkAddress += static_cast<uint32_t>(maxLength / 2);
            }
            address += static_cast<uint32_t>(block.length / 2);
        }
    }
    return true;
}

bool FlashProtocol::sendAddressAndLengthInfo(uint32_t action, uint32_t address, uint32_t length)
{
    if (!sendAction(action)) return false;
    std::vector<uint8_t> info(8);
    valueToBytes(length, info.data(), 4);
    valueToBytes(address, info.data() + 4, 4);
    return send(kActionDataObject, std::move(info));
}

bool FlashProtocol::sendJumpFlashAPI()
{
    if (!sendAction(JumpFlashAPI)) return false;
    std::this_thread::sleep_for(kDrivePause);
    return true;
}

bool FlashProtocol::doEraseFlashSections()
{
    if (!sendAction(ACTION_ERASE_SECTIONS) || !send(kActionDataObject, sectionMaskImage_)) return false;
    process().setFlashState(FlashState::ERASESECTIONCOMMANDSEND, false, true);
    if (stopRequested_) return false;
    process().setFlashState(FlashState::ERASINGSECTIONS, kSectionCount);
    if (!waitForEraseSectionFinished()) return false;
    process().setFlashState(FlashState::ERASEDALLSECTIONS, false, true);
    return !stopRequested_;
}

bool FlashProtocol::waitForEraseSectionFinished()
{
    const auto deadline = std::chrono::steady_clock::now() + eraseWaitLimit_;
    int32_t count = 0;
    while (true) {
        if (!readErasedSectionCount(count)) return false;
        process().setMinorStep(count);
        if (count >= kSectionCount) return true;
        if (stopRequested_) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            // The drive answers but never finishes: a flash error of its own.
            errorCode_ = FlashExceptionTranslator::getInstance().getErrorCode(FlashError::ERASE_TIMED_OUT);
            CORVANE_TRACE("the erase did not end in time");
            return false;
        }
        std::this_thread::sleep_for(kErasePollInterval);
    }
}

bool FlashProtocol::readEraseState(uint8_t* bytes, int32_t size)
{
    // The query's own result is not looked at: the read that follows decides.
    // A failed query keeps its error as any failed write does, so a failed
    // read then ends the flash with that error; with the generic failure
    // when no write failed.
    sendAction(ACTION_ERASE_STATE);
    return fieldbusProtocol_.readData(deviceAddress_, kActionDataObject.index, kActionDataObject.subindex, bytes,
                                      size) == 1 &&
           fieldbusProtocol_.getLastErrorCode() == 0;
}

bool FlashProtocol::readErasedSectionCount(int32_t& count)
{
    uint8_t state[2] = {};
    if (!readEraseState(state, 2)) return false;
    count = erasedOf(static_cast<uint32_t>(state[0] | state[1] << 8));
    return true;
}

int32_t FlashProtocol::erasedOf(uint32_t notErasedMask)
{
    return kSectionCount - std::popcount(notErasedMask & kSectionMask);
}

bool FlashProtocol::sendFinish()
{
    return sendAction(ACTION_FINISH);
}

bool FlashProtocol::send(const FlashObjectAddress& object, std::vector<uint8_t> bytes)
{
    prepareSendData(bytes);
    const int32_t result = fieldbusProtocol_.sendData(deviceAddress_, object.index, object.subindex, bytes.data(),
                                                      static_cast<int32_t>(bytes.size()));
    if (result != 0 && fieldbusProtocol_.getLastErrorCode() == 0) return !stopRequested_;
    CORVANE_TRACE(corvane::WString("send ") + corvane::toString(object.index) + "." +
                  corvane::toString(object.subindex) + " failed");
    recordTelegramFailure();
    return false;
}

void FlashProtocol::recordTelegramFailure()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastErrorCode_ = fieldbusProtocol_.getLastErrorCode();
        lastErrorString_ = fieldbusProtocol_.getLastErrorString();
    }
    errorCode_ = FlashExceptionTranslator::getInstance().getErrorCode(FlashError::TELEGRAM_FAILED);
}

} // namespace Nexolink

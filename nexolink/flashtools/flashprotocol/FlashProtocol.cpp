/*
 * Flashes a drive by a fixed sequence of telegrams: test mode, flash request, flash-API segments,
 * jump, section erase with polling, firmware segments, finish. setFlashProcess must have bound a
 * process before flash runs; the binding is a weak reference, which flash turns into a strong one
 * for the length of the run. Steps return false on a failure or a stop, and flash hands that to
 * failed, which throws from errorCode_. send judges each telegram it sends and leaves the fieldbus
 * error in the last-error fields, which mutex_ guards together with the binding.
 */
#include "flashtools/flashprotocol/FlashProtocol.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "flashtools/FlashState.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include "FlashStepTrace.h"

#include <bit>
#include <thread>

namespace Nexolink {

using namespace FlashTelegram;
using corvane::WString;

namespace {

// A process whose cancel is still in progress counts as busy even if isRunning already answers
// false. No process is not busy, so a first binding passes.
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
    // Indexed by the action value itself, so the vector reaches up to and including ACTION_FINISH;
    // entries below ACTION_API_ADDRESS stay empty. Each image is four bytes with the high byte
    // first: an action of value 5 would be 0, 0, 0, 5.
    actionImages_.resize(ACTION_FINISH + 1);
    for (uint32_t action = ACTION_API_ADDRESS; action <= ACTION_FINISH; ++action)
        actionImages_[action] = {0, 0, 0, static_cast<uint8_t>(action)};
    flashRequestImage_ = {0, 0, static_cast<uint8_t>(ACTION_FLASH_REQUEST >> 8),
                          static_cast<uint8_t>(ACTION_FLASH_REQUEST & 0xFF)};
    sectionMaskImage_ = {0, 0, static_cast<uint8_t>(kSectionMask >> 8), static_cast<uint8_t>(kSectionMask & 0xFF)};
    testWordImage_ = {static_cast<uint8_t>(kTestWord >> 24), static_cast<uint8_t>(kTestWord >> 16),
                      static_cast<uint8_t>(kTestWord >> 8), static_cast<uint8_t>(kTestWord)};
}

// Both the process bound so far and the new one must be idle, else PROCESS_BUSY is thrown and the
// old binding stays. Check and replacement share one lock, so two callers cannot both pass the
// check and overwrite each other.
void FlashProtocol::setFlashProcess(const std::shared_ptr<FlashProcess>& process)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy(flashProcess_.lock()) || busy(process)) throw FlashException(FlashError::PROCESS_BUSY);
    flashProcess_ = process;
    // A stop meant for the previous run would otherwise end the next one at its first check.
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

// NO_FLASH stands both for never bound and for a bound process that has since been destroyed, as
// the binding does not keep it alive.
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

// Writes the value with its high byte first: 0x1234 in four bytes gives 00 00 12 34. The buffer
// must have room for size bytes; a size of zero or less writes nothing and returns false.
bool FlashProtocol::valueToBytes(uint32_t value, uint8_t* buffer, int32_t size) const
{
    if (size <= 0) return false;
    for (int32_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    return true;
}

// The common exit of a run that did not succeed. It returns false only when errorCode_ is 0; any
// other code leaves as a FlashException, so callers of flash must expect a throw rather than a
// false result.
bool FlashProtocol::failed()
{
    if (errorCode_ != 0) throw FlashException::fromErrorCode(errorCode_);
    return false;
}

// Both files must be set, as they are dereferenced without a check. The order is part of the
// procedure: the API segments go out before the jump, and the erase has ended before the first
// firmware segment is sent. A new step has to return through failed as the others do, or its error
// code is never thrown.
bool FlashProtocol::flash(std::shared_ptr<FlashData> flashData, std::shared_ptr<FlashApiData> flashApiData)
{
    runProcess_ = getFlashProcess();
    if (!runProcess_) throw FlashException(FlashError::NO_FLASH_PROCESS);
    // The process is held for this run only, however it ends.
    struct RunEnd {
        std::shared_ptr<FlashProcess>& process;
        ~RunEnd() { process.reset(); }
    } runEnd{runProcess_};
    // A plainly wrong result otherwise: a run that ends without a flash
    // error of its own (a stop) would report the telegram failure of an
    // earlier run of this device, with that run's fieldbus error.
    errorCode_ = kGenericFailureCode;
    process().setFlashState(FlashState::STARTING, false, true);
    if (!doPrepair() || stopRequested_) return failed();
    if (!sendFlashRequest() || stopRequested_) return failed();
    process().setFlashState(FlashState::APIPREPAIRED, false, true);
    process().setFlashState(FlashState::APISENDING, true, true);
    if (!sendApiData(*flashApiData)) return failed();
    process().setFlashState(FlashState::APISEND, false, true);
    if (stopRequested_ || !sendJumpFlashAPI()) return failed();
    process().setFlashState(FlashState::APIFINISHED, false, true);
    if (stopRequested_ || !doEraseFlashSections() || stopRequested_) return failed();
    process().setFlashState(FlashState::FLASHDATASENDING, false, true);
    if (!sendFlashData(*flashData)) return failed();
    process().setFlashState(FlashState::FLASHDATASEND, false, true);
    if (!sendFinish()) return failed();
    process().setFlashState(FlashState::FINISHED, false, true);
    if (stopRequested_) return failed();
    return true;
}

// The result is false also when test mode was set but a stop came in meanwhile, so flash sends no
// request then.
bool FlashProtocol::doPrepair()
{
    const FlashStepTrace step(__FILE__, [] { return WString("doPrepair"); });
    if (!setTestMode()) return step.result(false);
    process().setFlashState(FlashState::PREPAIRED, false, true);
    return step.result(!stopRequested_);
}

bool FlashProtocol::setTestMode()
{
    const FlashStepTrace step(__FILE__, [] { return WString("setTestMode"); });
    return step.result(send(kTestModeObject, testWordImage_));
}

bool FlashProtocol::sendFlashRequest()
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendFlashRequest"); });
    if (!send(kFlashRequestObject, flashRequestImage_)) return step.result(false);
    process().setFlashState(FlashState::REQUESTED, false, true);
    // The pause runs its full length even when a stop arrives; the check after it then ends the
    // step.
    std::this_thread::sleep_for(kDrivePause);
    return step.result(!stopRequested_);
}

bool FlashProtocol::sendApiData(FlashApiData& flashApiData)
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendApiData"); });
    return step.result(sendSegments(ACTION_API_ADDRESS, ACTION_API_DATA, flashApiData.getSegments()));
}

bool FlashProtocol::sendFlashData(FlashData& flashData)
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendFlashData"); });
    return step.result(sendSegments(ACTION_FLASH_ADDRESS, ACTION_FLASH_DATA, flashData.getSegments()));
}

// Sends each block in chunks, each announced by its address and length before its data. Sizes and
// offsets count bytes, drive addresses count 16-bit words, hence the halving. With a largest
// length of 65, cut to 64, a 150-byte block at 0x1000 goes out as 64, 64 and 22 bytes at 0x1000,
// 0x1020 and 0x1040, with lengths of 32, 32 and 11 words; the next block of the segment starts at
// 0x104B.
bool FlashProtocol::sendSegments(uint32_t addressAction, uint32_t dataAction, const SegmentList& segments)
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendSegments"); });
    std::size_t total = 0;
    for (const SegmentData& segment : segments) total += segment.getSize();
    // The minor steps of a transfer are bytes, so the advances by n below add up to this total.
    process().setMinorStepCount(static_cast<int32_t>(total));
    // Chunks of whole words: an odd largest telegram would put every later
    // chunk's bytes at the wrong words (corrupted data in the drive), and a
    // protocol without data telegrams (largest 0) would send empty chunks
    // for ever (a hang only a kill ends).
    const int32_t maxLength = fieldbusProtocol_.getMaxDataLength() & ~1;
    // With nothing to send, a missing data length is no failure.
    if (maxLength <= 0 && total > 0) return step.result(false);
    for (const SegmentData& segment : segments) {
        uint32_t address = segment.getAddress();
        for (const SegmentBlock& block : segment.getBlocks()) {
            uint32_t chunkAddress = address;
            for (int32_t offset = 0; offset < block.length; offset += maxLength) {
                const int32_t n = std::min(maxLength, block.length - offset);
                if (!sendAddressAndLengthInfo(addressAction, chunkAddress, static_cast<uint32_t>(n / 2)))
                    return step.result(false);
                if (!sendAction(dataAction)) return step.result(false);
                std::vector<uint8_t> chunk(block.data.begin() + offset, block.data.begin() + offset + n);
                // No separate stop check is needed in this loop: send returns false once a stop is
                // requested, even if its telegram got through.
                if (!send(kActionDataObject, std::move(chunk))) return step.result(false);
                process().advanceMinorStep(n);
                chunkAddress += static_cast<uint32_t>(maxLength / 2);
            }
            address += static_cast<uint32_t>(block.length / 2);
        }
    }
    return step.result(true);
}

bool FlashProtocol::sendAddressAndLengthInfo(uint32_t action, uint32_t address, uint32_t length)
{
    const FlashStepTrace step(__FILE__, [&] {
        return "sendAddressAndLengthInfo(address " + corvane::toHexString(address) + ", length " +
               corvane::toStringUnsigned(length) + " words)";
    });
    if (!sendAction(action)) return step.result(false);
    // The length comes first, then the address, four bytes each with the high byte first. For 32
    // words at 0x1020 this is 00 00 00 20 00 00 10 20.
    std::vector<uint8_t> info(8);
    valueToBytes(length, info.data(), 4);
    valueToBytes(address, info.data() + 4, 4);
    return step.result(send(kActionDataObject, std::move(info)));
}

bool FlashProtocol::sendJumpFlashAPI()
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendJumpFlashAPI"); });
    if (!sendAction(JumpFlashAPI)) return step.result(false);
    std::this_thread::sleep_for(kDrivePause);
    return step.result(true);
}

bool FlashProtocol::doEraseFlashSections()
{
    const FlashStepTrace step(__FILE__, [] { return WString("doEraseFlashSections"); });
    if (!sendEraseSectionsCommand()) return step.result(false);
    process().setFlashState(FlashState::ERASESECTIONCOMMANDSEND, false, true);
    if (stopRequested_) return step.result(false);
    // The section count is the value at which the wait below ends, so its polled counts run
    // towards it as minor steps.
    process().setFlashState(FlashState::ERASINGSECTIONS, kSectionCount);
    if (!waitForEraseSectionFinished()) return step.result(false);
    process().setFlashState(FlashState::ERASEDALLSECTIONS, false, true);
    return step.result(!stopRequested_);
}

bool FlashProtocol::sendEraseSectionsCommand()
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendEraseSectionsCommand"); });
    // The mask is sent only when the action got through.
    return step.result(sendAction(ACTION_ERASE_SECTIONS) && send(kActionDataObject, sectionMaskImage_));
}

// Polls at least once, however short the limit. Completion is tested before the stop and the
// deadline, so an erase found finished on the last poll still succeeds.
bool FlashProtocol::waitForEraseSectionFinished()
{
    const FlashStepTrace step(__FILE__, [] { return WString("waitForEraseSectionFinished"); });
    // The wait's bound: the time limit, and the user's stop.
    const auto deadline = std::chrono::steady_clock::now() + eraseWaitLimit_;
    int32_t count = 0;
    while (true) {
        const bool read = readErasedSectionCount(count);
        // A failed read leaves count untouched, so the progress repeats the last known value
        // instead of falling back.
        process().setMinorStep(count);
        if (count >= kSectionCount || !read) return step.result(read);
        if (stopRequested_) return step.result(false);
        if (std::chrono::steady_clock::now() >= deadline) {
            // The drive answers but never finishes: a flash error of its own.
            errorCode_ = FlashExceptionTranslator::getInstance().getErrorCode(FlashError::ERASE_TIMED_OUT);
            CORVANE_TRACE("the erase did not end in time");
            return step.result(false);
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
    // A read answered with an error code is no erase state: taken as one,
    // its bytes would count sections as erased (a failure reported as success).
    return fieldbusProtocol_.readData(deviceAddress_, kActionDataObject.index, kActionDataObject.subindex, bytes,
                                      size) == 1 &&
           fieldbusProtocol_.getLastErrorCode() == 0;
}

bool FlashProtocol::readErasedSectionCount(int32_t& count)
{
    uint8_t state[2] = {};
    if (!readEraseState(state, 2)) return false;
    // This answer has its low byte first, unlike the images sent: bytes 01 02 give the mask
    // 0x0201.
    count = erasedOf(static_cast<uint32_t>(state[0] | state[1] << 8));
    return true;
}

// A set bit marks a section not yet erased; bits outside kSectionMask are ignored. Three bits left
// within the mask give kSectionCount - 3, and a mask of 0 means that all are done.
int32_t FlashProtocol::erasedOf(uint32_t notErasedMask)
{
    return kSectionCount - std::popcount(notErasedMask & kSectionMask);
}

bool FlashProtocol::sendFinish()
{
    const FlashStepTrace step(__FILE__, [] { return WString("sendFinish"); });
    return step.result(sendAction(ACTION_FINISH));
}

// Takes the bytes by value because prepareSendData may change them, while the stored images must
// stay as they are for later sends. Success needs both a non-zero result and a fieldbus error code
// of 0. A stop after a good telegram returns false but records no failure, so errorCode_ keeps its
// value.
bool FlashProtocol::send(const FlashObjectAddress& object, std::vector<uint8_t> bytes)
{
    FlashStepTrace step(__FILE__, [&] {
        return "send(index " + corvane::toString(object.index) + ", subindex " + corvane::toString(object.subindex) +
               ")";
    });
    const std::size_t imageLength = bytes.size();
    prepareSendData(bytes);
    const int32_t result = fieldbusProtocol_.sendData(deviceAddress_, object.index, object.subindex, bytes.data(),
                                                      static_cast<int32_t>(bytes.size()));
    if (step.tracing())
        step.setResultDetail(": " + corvane::toString(static_cast<int32_t>(bytes.size())) +
                             " bytes sent, image length " + corvane::toString(static_cast<int32_t>(imageLength)));
    if (result != 0 && fieldbusProtocol_.getLastErrorCode() == 0) return step.result(!stopRequested_);
    recordTelegramFailure();
    return step.result(false);
}

void FlashProtocol::recordTelegramFailure()
{
    // The copy lets the trace run after the lock is released, so threads asking for the last error
    // do not wait for it.
    WString text;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastErrorCode_ = fieldbusProtocol_.getLastErrorCode();
        lastErrorString_ = fieldbusProtocol_.getLastErrorString();
        text = lastErrorString_;
    }
    CORVANE_TRACE(corvane::toString(errorCode_) + ": " + text);
    errorCode_ = FlashExceptionTranslator::getInstance().getErrorCode(FlashError::TELEGRAM_FAILED);
}

} // namespace Nexolink

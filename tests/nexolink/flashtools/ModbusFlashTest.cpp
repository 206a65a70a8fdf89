// A firmware download over Modbus RTU end to end: flash process, flash
// protocol, Modbus protocol, serial transport and a pseudo-terminal to the
// simulated drive's flash target; the files are made with srec_cat.
#include "FlashRun.h"
#include "FlashTestFolders.h"
#include "ModbusRtuLink.h"
#include "fixtures/rtu/PortFolder.h"

#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashState.h"
#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>

#include "FileTrace.h"

#include "common/NumberText.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Nexolink {
namespace {

using testing::FaultRow;
using testing::FlashRun;

constexpr int kCom = 7;

// Modbus RTU as it is, with a look at each block read once its answer is in
// (the flash protocol reads only the erase state this way); it can also
// report a read as done while it holds an error code.
class WatchedModbusRtu : public FieldbusProtocolModbusRtu {
public:
    using FieldbusProtocolModbusRtu::FieldbusProtocolModbusRtu;
    int32_t readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer, int32_t length) override
    {
        int32_t result = FieldbusProtocolModbusRtu::readData(address, index, subindex, buffer, length);
        if (const int32_t code = readErrorCode.load()) {
            std::fill(buffer, buffer + length, uint8_t{'0'}); // every section erased
            setLastErrorCode(code);
            result = 1;
        }
        if (afterRead) afterRead();
        return result;
    }
    std::function<void()> afterRead; // on the flash's thread
    std::atomic<int32_t> readErrorCode{0};
};

class ModbusFlash : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive_.setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, qoma::sim::RtuSettings{});
        ports_.link(kCom, rtu_->devicePath());
        ASSERT_TRUE(testing::connectModbusRtu(fieldbus_, kCom));
        protocol_ = std::make_shared<FlashProtocolModbusRtu>(fieldbus_, 1);
    }
    void TearDown() override
    {
        run_.process->waitForEnd(FlashRun::kWait);
        fieldbus_.closeInterface();
    }

    int32_t flash() { return run_.flash(protocol_); }
    void setFlashFaults(const qoma::sim::FlashFaults& flash) { testing::setFlashFaults(drive_, flash); }

    qoma::testing::PortFolder ports_;
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    WatchedModbusRtu fieldbus_{0};
    std::shared_ptr<FlashProtocolModbusRtu> protocol_;
    FlashRun run_; // last: its process ends before the protocols go
};

TEST_F(ModbusFlash, TheDriveHoldsTheFirmwareByteForByte)
{
    ASSERT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    const auto target = drive_.flashTarget();
    EXPECT_EQ(target.finishedDownloads(), 1u);
    const SegmentList& segments = run_.firmware->getSegments();
    ASSERT_EQ(segments.back().getAddress(), ChecksumAdder::CHECKSUM_ADDRESS);
    EXPECT_EQ(target.firmwareImage(), FlashRun::imageOf(segments)) << "checksum segment included";
    EXPECT_EQ(target.apiImage(), FlashRun::imageOf(run_.api->getSegments()));
    EXPECT_EQ(run_.process->getFlashProcessState().getFlashState(), FlashState::FINISHED);
}

// Reads the protocol's flash state at every flash state the process publishes.
class ProtocolStateReader : public corvane::EventDispatcherListener<corvane::FlashProcessEvent> {
public:
    explicit ProtocolStateReader(const FlashProtocol& protocol) : protocol_(protocol) {}
    void handleEvent(corvane::FlashProcessEvent& event) override
    {
        if (event.reason != corvane::FlashProcessEvent::FLASH_STATE_SET) return;
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.emplace_back(event.state.getFlashState(), protocol_.getFlashState());
    }
    std::vector<std::pair<int32_t, int32_t>> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    const FlashProtocol& protocol_;
    std::mutex mutex_;
    std::vector<std::pair<int32_t, int32_t>> seen_; // the process's state, the protocol's
};

// The protocol answers with its bound process and that process's flash state,
// step by step.
TEST_F(ModbusFlash, TheProtocolTellsItsCurrentProcessAndItsFlashState)
{
    EXPECT_EQ(protocol_->getCurrentFlashProcess(), nullptr);
    EXPECT_EQ(protocol_->getFlashState(), FlashState::NO_FLASH);
    ProtocolStateReader reader(*protocol_);
    run_.process->FlashProcessEventDispatcher::attach(&reader);
    ASSERT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    run_.process->FlashProcessEventDispatcher::detach(&reader);
    EXPECT_EQ(protocol_->getCurrentFlashProcess(), run_.process);
    EXPECT_EQ(protocol_->getFlashProcess(), run_.process);
    EXPECT_EQ(protocol_->getFlashState(), FlashState::FINISHED);
    const auto seen = reader.seen();
    ASSERT_FALSE(seen.empty());
    for (const auto& [processState, protocolState] : seen) EXPECT_EQ(protocolState, processState);
    EXPECT_EQ(seen.front().first, FlashState::STARTING);
    EXPECT_EQ(seen.back().first, FlashState::FINISHED);
}

// The erase-state query's own result is not looked at: after a refused query
// the state is still read (which this drive refuses without a query), and
// the flash ends in the query's error.
TEST_F(ModbusFlash, ARefusedEraseQueryIsStillFollowedByTheRead)
{
    setFlashFaults(testing::exceptionOn(18));
    drive_.clearAccessLog();
    EXPECT_EQ(flash(), FlashEndState::STOPPED);
    EXPECT_EQ(run_.exceptions.last.load(), FlashError::TELEGRAM_FAILED);
    const auto log = drive_.accessLog();
    const auto refused = std::find_if(log.begin(), log.end(), [](const qoma::sim::AccessRecord& r) {
        return r.kind == qoma::sim::AccessKind::Write && r.index == 4 && r.subindex == 13 && r.exceptionCode != 0;
    });
    ASSERT_NE(refused, log.end());
    const auto read = std::find_if(refused, log.end(), [](const qoma::sim::AccessRecord& r) {
        return r.kind == qoma::sim::AccessKind::Read && r.index == 4 && r.subindex == 14;
    });
    EXPECT_NE(read, log.end()) << "the erase state was not read after the refused query";
}

// A read that comes back with an error code is no erase state, though it
// reports itself done and its bytes say every section is erased: the flash
// ends there (in the generic failure, as no write failed) and no firmware
// telegram follows.
TEST_F(ModbusFlash, AnEraseStateReadWithAnErrorCodeIsNoEraseState)
{
    fieldbus_.readErrorCode = 0x0B; // gateway: no answer from the target
    EXPECT_EQ(flash(), FlashEndState::STOPPED);
    fieldbus_.readErrorCode = 0;
    EXPECT_EQ(run_.exceptions.lastCode.load(), kGenericFailureCode);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
    EXPECT_NE(run_.process->getFlashProcessState().getFlashState(), FlashState::FLASHDATASENDING);
    EXPECT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
}

// The trace's name of the address and length step of the first API chunk:
// its address in hexadecimal and its length in words.
std::string firstApiChunkStep(const FlashRun& run)
{
    const SegmentData& api = run.api->getSegments().front();
    return "sendAddressAndLengthInfo(address " +
           corvane::toHexString(static_cast<uint32_t>(api.getAddress())).toNarrow() + ", length " +
           std::to_string(std::min<int32_t>(246, api.getSize()) / 2) + " words)";
}

// Every step of a flash writes its name as it begins and its result before
// its exit; a send names its object and the bytes it sent with the image's
// length, the address and length information its address in hexadecimal and
// its length in words.
TEST_F(ModbusFlash, EveryStepTracesItsNameAndItsResult)
{
    std::vector<std::string> lines;
    {
        const testing::FileTrace trace("FlashProtocol.cpp");
        ASSERT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
        lines = trace.lines();
    }
    const std::string firstChunk = firstApiChunkStep(run_);
    const std::string steps[] = {"doPrepair",        "setTestMode",          "sendFlashRequest",
                                 "sendApiData",      "sendSegments",         "sendJumpFlashAPI",
                                 "doEraseFlashSections", "sendEraseSectionsCommand", "waitForEraseSectionFinished",
                                 "sendFlashData",    "sendFinish",           "send(index 1, subindex 11)",
                                 "send(index 1, subindex 26)",               firstChunk};
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        const std::size_t entered = testing::FileTrace::at(lines, step + " entered");
        const std::size_t exit = testing::FileTrace::at(lines, step + " exit");
        ASSERT_LT(entered, lines.size());
        ASSERT_LT(exit, lines.size());
        const auto result = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(entered), lines.end(),
                                         [&](const std::string& line) {
                                             return line.rfind(step, 0) == 0 && line.size() > step.size() &&
                                                    line.compare(line.size() - 7, 7, " = true") == 0;
                                         });
        ASSERT_NE(result, lines.end());
        EXPECT_LT(static_cast<std::size_t>(result - lines.begin()), exit);
    }
    EXPECT_LT(testing::FileTrace::at(lines, "send(index 1, subindex 11): 4 bytes sent, image length 4 = true"), lines.size());
    EXPECT_LT(testing::FileTrace::at(lines, "send(index 4, subindex 14): 8 bytes sent, image length 8 = true"), lines.size());
    EXPECT_LT(testing::FileTrace::at(lines, firstChunk + " = true"), lines.size());
}

// A refused telegram: its send, the step that sent it and the steps around
// it end their trace with false, those before with true, and the steps after
// it are not begun.
struct FailedTraceRow {
    const char* name;
    qoma::sim::FlashFaults faults;
    std::vector<std::string> lines; // "{first chunk}": the first API chunk's address and length step
    std::string notEntered;
};

void PrintTo(const FailedTraceRow& row, std::ostream* out)
{
    *out << row.name;
}

class ModbusFlashFailedTrace : public ModbusFlash, public ::testing::WithParamInterface<FailedTraceRow> {};

TEST_P(ModbusFlashFailedTrace, EndsTheFailedStepsWithFalse)
{
    setFlashFaults(GetParam().faults);
    std::vector<std::string> lines;
    {
        const testing::FileTrace trace("FlashProtocol.cpp");
        ASSERT_EQ(flash(), FlashEndState::STOPPED);
        lines = trace.lines();
    }
    const std::string firstChunk = firstApiChunkStep(run_);
    for (std::string line : GetParam().lines) {
        if (const std::size_t at = line.find("{first chunk}"); at != std::string::npos)
            line.replace(at, std::string("{first chunk}").size(), firstChunk);
        EXPECT_LT(testing::FileTrace::at(lines, line), lines.size()) << line;
    }
    EXPECT_EQ(testing::FileTrace::at(lines, GetParam().notEntered), lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ModbusFlashFailedTrace,
    ::testing::Values(
        FailedTraceRow{"TheFlashRequest",
                       testing::exceptionOn(2),
                       {"send(index 1, subindex 26): 4 bytes sent, image length 4 = false", "sendFlashRequest = false",
                        "doPrepair = true"},
                       "sendApiData entered"},
        // Test word, request, then the first API chunk's address action.
        FailedTraceRow{"TheFirstChunksAddressAction",
                       testing::exceptionOn(3),
                       {"send(index 4, subindex 13): 4 bytes sent, image length 4 = false", "{first chunk} = false",
                        "sendSegments = false", "sendApiData = false", "sendFlashRequest = true"},
                       "sendJumpFlashAPI entered"},
        // Test word, request, then the first API chunk's address action and
        // its address and length information.
        FailedTraceRow{"TheFirstChunksAddressAndLength",
                       testing::exceptionOn(4),
                       {"send(index 4, subindex 14): 8 bytes sent, image length 8 = false", "{first chunk} = false",
                        "sendSegments = false", "sendApiData = false", "sendFlashRequest = true"},
                       "sendJumpFlashAPI entered"}),
    [](const ::testing::TestParamInfo<FailedTraceRow>& info) { return std::string(info.param.name); });

class ModbusFlashFaults : public ModbusFlash, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(ModbusFlashFaults, EndInTheirFlashErrorAndANewFlashSucceeds)
{
    run_.failsThenSucceeds(protocol_, drive_, GetParam());
}

using testing::exceptionOn;
using testing::neverErased;
using testing::silentOn;
using testing::wrongTestWord;

INSTANTIATE_TEST_SUITE_P(
    Drive, ModbusFlashFaults,
    ::testing::Values(FaultRow{"ExceptionOnTheFlashRequest", exceptionOn(2), FlashError::TELEGRAM_FAILED},
                      FaultRow{"ExceptionInTheFirmware", exceptionOn(40), FlashError::TELEGRAM_FAILED},
                      FaultRow{"SilenceInTheApi", silentOn(5), FlashError::TELEGRAM_FAILED},
                      FaultRow{"EraseThatNeverEnds", neverErased(), FlashError::ERASE_TIMED_OUT},
                      // Test word, request, three API chunks of four, jump, erase command and mask: the query.
                      FaultRow{"ExceptionOnTheEraseStateQuery", exceptionOn(18), FlashError::TELEGRAM_FAILED},
                      // A failed read of the erase state ends the flash in the code held: no write
                      // failed, so the generic failure.
                      FaultRow{"ExceptionOnTheEraseStateRead", exceptionOn(19), FlashError::NO_USABLE_DEVICE,
                               kGenericFailureCode},
                      FaultRow{"WrongTestWord", wrongTestWord(), FlashError::TELEGRAM_FAILED}),
    testing::faultRowName);

struct StopRow {
    const char* name;
    int32_t state; // the flash state at which the user cancels
};
void PrintTo(const StopRow& row, std::ostream* out)
{
    *out << row.name;
}

class ModbusFlashStops : public ModbusFlash, public ::testing::WithParamInterface<StopRow> {};

// The erase never ends and its wait is long, so only the stop request can end
// a run that is waiting for it; the other rows stop between telegrams.
TEST_P(ModbusFlashStops, EndUserStoppedAndANewFlashSucceeds)
{
    setFlashFaults(neverErased());
    protocol_->setEraseWaitLimit(std::chrono::seconds(30));
    testing::StopAtState stopper(*run_.process, GetParam().state);
    run_.process->FlashProcessEventDispatcher::attach(&stopper);
    EXPECT_EQ(flash(), FlashEndState::USER_STOPPED);
    run_.process->FlashProcessEventDispatcher::detach(&stopper);
    EXPECT_NE(run_.exceptions.last.load(), FlashError::ERASE_TIMED_OUT);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
    setFlashFaults({});
    EXPECT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive_.flashTarget().firmwareImage(), FlashRun::imageOf(run_.firmware->getSegments()));
}

// A stop ends the run in the generic failure, also after an earlier run of
// the same protocol failed in a telegram: that run's error is not this one's
// (a cancelled flash would otherwise report a telegram failure it never had).
TEST_F(ModbusFlash, AStopAfterAFailedRunReportsNoErrorOfThatRun)
{
    setFlashFaults(testing::exceptionOn(2));
    ASSERT_EQ(flash(), FlashEndState::STOPPED);
    ASSERT_EQ(run_.exceptions.last.load(), FlashError::TELEGRAM_FAILED);
    setFlashFaults({});
    testing::StopAtState stopper(*run_.process, FlashState::APISENDING);
    run_.process->FlashProcessEventDispatcher::attach(&stopper);
    EXPECT_EQ(flash(), FlashEndState::USER_STOPPED);
    run_.process->FlashProcessEventDispatcher::detach(&stopper);
    EXPECT_EQ(run_.exceptions.lastCode.load(), kGenericFailureCode);
    EXPECT_EQ(run_.exceptions.last.load(), FlashError::NO_USABLE_DEVICE);
}

// The last look at the stop request comes after the finish: a cancel made
// while the last flash state is published ends the run stopped by the user.
TEST_F(ModbusFlash, ACancelAtTheLastStateEndsTheRunStopped)
{
    testing::StopAtState stopper(*run_.process, FlashState::FINISHED);
    run_.process->FlashProcessEventDispatcher::attach(&stopper);
    EXPECT_EQ(flash(), FlashEndState::USER_STOPPED);
    run_.process->FlashProcessEventDispatcher::detach(&stopper);
    EXPECT_EQ(run_.exceptions.lastCode.load(), kGenericFailureCode);
}

// A cancel that comes while an erase-state answer is read (the user's click
// lands between two queries) ends the wait at once: no further telegram goes
// out, and the run ends stopped by the user, not in an erase time-out.
TEST_F(ModbusFlash, ACancelWhileTheEraseIsPolledEndsTheWaitAtOnce)
{
    setFlashFaults(neverErased());
    protocol_->setEraseWaitLimit(std::chrono::seconds(30));
    constexpr int kStopAtQuery = 3;
    int queries = 0;
    std::size_t telegramsAtTheStop = 0;
    fieldbus_.afterRead = [&] {
        if (++queries != kStopAtQuery) return;
        telegramsAtTheStop = drive_.accessLog().size();
        run_.process->stop();
    };
    EXPECT_EQ(flash(), FlashEndState::USER_STOPPED);
    fieldbus_.afterRead = nullptr;
    EXPECT_EQ(queries, kStopAtQuery);
    EXPECT_NE(run_.exceptions.last.load(), FlashError::ERASE_TIMED_OUT);
    EXPECT_EQ(drive_.flashTarget().erasePolls(), unsigned{kStopAtQuery});
    EXPECT_EQ(drive_.accessLog().size(), telegramsAtTheStop) << "a telegram went out after the cancel";
}

INSTANTIATE_TEST_SUITE_P(User, ModbusFlashStops,
                         ::testing::Values(StopRow{"AfterTheFlashRequest", FlashState::REQUESTED},
                                           StopRow{"WhileTheApiIsSent", FlashState::APISENDING},
                                           StopRow{"WhileTheEraseIsAwaited", FlashState::ERASINGSECTIONS}),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Nexolink

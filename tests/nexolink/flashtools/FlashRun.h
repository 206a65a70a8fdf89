#pragma once
// What the end-to-end flash tests share: a firmware and a flash API made with
// srec_cat, a flash process that runs them through a flash protocol, the
// flash errors it published, and the image a drive should hold afterwards.

#include "FlashTestFiles.h"

#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashProcess.h"
#include "flashtools/flashprotocol/FlashProtocol.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/FlashTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace Nexolink::testing {

class ExceptionNumbers : public corvane::EventDispatcherListener<corvane::FlashExceptionEvent> {
public:
    void handleEvent(corvane::FlashExceptionEvent& event) override
    {
        lastCode = event.exception.getErrorCode();
        last = event.exception.getNumber();
    }
    std::atomic<int32_t> last{-1};
    std::atomic<int32_t> lastCode{0};
};

// Cancels the process when it reaches one flash state, from inside its event.
class StopAtState : public corvane::EventDispatcherListener<corvane::FlashProcessEvent> {
public:
    StopAtState(FlashProcess& process, int32_t state) : process_(process), state_(state) {}
    void handleEvent(corvane::FlashProcessEvent& event) override;

private:
    FlashProcess& process_;
    const int32_t state_;
};

// The flash target's fault switches, one at a time.
qoma::sim::FlashFaults exceptionOn(unsigned telegram);
qoma::sim::FlashFaults silentOn(unsigned telegram);
qoma::sim::FlashFaults neverErased();
qoma::sim::FlashFaults wrongTestWord();

// Switches the drive's flash faults on (an empty set: off).
void setFlashFaults(qoma::sim::DriveCore& drive, const qoma::sim::FlashFaults& flash);

// A fault switch of the drive and the flash error it ends in (with that
// error code when one is given; else the number's own).
struct FaultRow {
    const char* name;
    qoma::sim::FlashFaults faults;
    int32_t number;
    std::optional<int32_t> code = std::nullopt;
};
void PrintTo(const FaultRow& row, std::ostream* out);
std::string faultRowName(const ::testing::TestParamInfo<FaultRow>& info);

class FlashRun {
public:
    static constexpr std::chrono::seconds kWait{60};

    // Makes the files; a failure of srec_cat fails the test.
    FlashRun();
    ~FlashRun();
    FlashRun(const FlashRun&) = delete;
    FlashRun& operator=(const FlashRun&) = delete;

    // Runs one flash through the protocol to its end; the final end state.
    int32_t flash(const std::shared_ptr<FlashProtocol>& protocol);
    // The drive's image of the segments (byte address = word address * 2).
    static qoma::sim::FlashTarget::Image imageOf(const SegmentList& segments);
    // With the row's fault the flash ends STOPPED in the row's flash error and
    // the drive has no finished download; without it a new flash succeeds.
    void failsThenSucceeds(const std::shared_ptr<FlashProtocol>& protocol, qoma::sim::DriveCore& drive,
                           const FaultRow& row);

    std::shared_ptr<FlashProcess> process = std::make_shared<FlashProcess>();
    ExceptionNumbers exceptions;
    std::shared_ptr<FlashData> firmware;
    std::shared_ptr<FlashApiData> api;

private:
    void srecCat(std::vector<std::string> arguments);

    TempFolder folder_;
};

} // namespace Nexolink::testing

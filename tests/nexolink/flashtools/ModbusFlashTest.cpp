// A firmware download over Modbus RTU end to end: flash process, flash
// protocol, Modbus protocol, serial transport and a pseudo-terminal to the
// simulated drive's flash target; the files are made with srec_cat.
#include "FlashTestFiles.h"
#include "FlashTestFolders.h"
#include "ToolProcess.h"
#include "fixtures/rtu/PortFolder.h"

#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashProcess.h"
#include "flashtools/FlashState.h"
#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"
#include "hardware/HardwareInterfaceModbusRs485Dll.h"
#include "protocols/FieldbusProtocolModbusRtu.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>

namespace Nexolink {
namespace {

constexpr int kCom = 7;
constexpr auto kWait = std::chrono::seconds(60);

bool connect(FieldbusProtocol& protocol, int com) {
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i->getUniqueId() == com; });
    if (found == list.end()) return false;
    GenericParameters settings;
    settings.setString(0, corvane::WString("N"));
    settings.setString(1, corvane::WString("8"));
    settings.setString(2, corvane::WString("1"));
    (*found)->setParameters(settings);
    (*found)->setBaudrate(115200);
    protocol.setHardwareInterface(*found);
    return protocol.openInterface(1) == 1;
}

class ExceptionNumbers : public corvane::EventDispatcherListener<corvane::FlashExceptionEvent> {
public:
    void handleEvent(corvane::FlashExceptionEvent& event) override { last = event.exception.getNumber(); }
    std::atomic<int32_t> last{-1};
};

// Cancels the process when it reaches one flash state, from inside its event.
class StopAtState : public corvane::EventDispatcherListener<corvane::FlashProcessEvent> {
public:
    StopAtState(FlashProcess& process, int32_t state) : process_(process), state_(state) {}
    void handleEvent(corvane::FlashProcessEvent& event) override {
        if (event.reason == corvane::FlashProcessEvent::FLASH_STATE_SET && event.state.getFlashState() == state_)
            process_.stop();
    }

private:
    FlashProcess& process_;
    const int32_t state_;
};

class ModbusFlash : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, qoma::sim::RtuSettings{});
        ports_.link(kCom, rtu_->devicePath());
        ASSERT_TRUE(connect(fieldbus_, kCom));
        protocol_ = std::make_shared<FlashProtocolModbusRtu>(fieldbus_, 1);
        process_->FlashExceptionEventDispatcher::attach(&exceptions_);
        makeFiles();
    }
    void TearDown() override {
        process_->waitForEnd(kWait);
        process_->FlashExceptionEventDispatcher::detach(&exceptions_);
        fieldbus_.closeInterface();
    }

    void srecCat(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "srec_cat");
        const auto result = testing::runTool(arguments, folder_.path());
        ASSERT_TRUE(result.ended && result.exitCode == 0) << result.output;
    }
    // A firmware of two binaries and a flash API of one, as srec_cat writes them.
    void makeFiles() {
        std::mt19937 random(7);
        const auto binary = [&](const char* name, std::size_t size) {
            std::string bytes(size, '\0');
            for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
            qoma::testing::writeText((folder_.path() / name).string(), bytes);
        };
        binary("a.bin", 3000);
        binary("b.bin", 602);
        binary("api.bin", 700);
        const auto at = [&](const char* name) { return (folder_.path() / name).string(); };
        srecCat({at("a.bin"), "-binary", "-offset", "0x1000", at("b.bin"), "-binary", "-offset", "0x8000", "-o",
                 at("fw.srec"), "-motorola", "2"});
        srecCat({at("api.bin"), "-binary", "-offset", "0x200", "-o", at("api.srec"), "-motorola", "2"});
        firmware_ = FlashDataFactory::create(
            testing::writeFlashFile(folder_, "image.fw", "#FAPI=X1\n" + qoma::testing::readBytes(at("fw.srec"))));
        api_ = FlashApiDataFactory::create(
            testing::writeFlashFile(folder_, "X1.api", qoma::testing::readBytes(at("api.srec"))));
    }

    // Runs one flash to its end; the final end state.
    int32_t flash() {
        protocol_->setFlashProcess(process_);
        process_->startFlash(firmware_, api_, protocol_);
        if (!process_->waitForEnd(kWait)) {
            ADD_FAILURE() << "the flash did not end";
            process_->stop();  // so that the fixture does not wait for it again
        }
        return process_->getFlashProcessState().getEndState();
    }
    static qoma::sim::FlashTarget::Image imageOf(const SegmentList& segments) {
        qoma::sim::FlashTarget::Image image;
        for (const SegmentData& segment : segments) {
            uint32_t byte = segment.getAddress() * 2;
            for (const SegmentBlock& block : segment.getBlocks())
                for (int32_t k = 0; k < block.length; ++k) image[byte++] = block.data[static_cast<std::size_t>(k)];
        }
        return image;
    }
    void setFlashFaults(const qoma::sim::FlashFaults& flash) {
        qoma::sim::FaultSwitches faults;
        faults.flash = flash;
        drive_.setFaults(faults);
    }

    testing::TempFolder folder_;
    qoma::testing::PortFolder ports_;
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    FieldbusProtocolModbusRtu fieldbus_{0};
    std::shared_ptr<FlashProtocolModbusRtu> protocol_;
    std::shared_ptr<FlashProcess> process_ = std::make_shared<FlashProcess>();
    ExceptionNumbers exceptions_;
    std::shared_ptr<FlashData> firmware_;
    std::shared_ptr<FlashApiData> api_;
};

TEST_F(ModbusFlash, TheDriveHoldsTheFirmwareByteForByte) {
    ASSERT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    const auto target = drive_.flashTarget();
    EXPECT_EQ(target.finishedDownloads(), 1u);
    const SegmentList& segments = firmware_->getSegments();
    ASSERT_EQ(segments.back().getAddress(), ChecksumAdder::CHECKSUM_ADDRESS);
    EXPECT_EQ(target.firmwareImage(), imageOf(segments)) << "checksum segment included";
    EXPECT_EQ(target.apiImage(), imageOf(api_->getSegments()));
    EXPECT_EQ(process_->getFlashProcessState().getFlashState(), FlashState::FINISHED);
}

struct FaultRow {
    const char* name;
    qoma::sim::FlashFaults faults;
    int32_t number;  // the flash error
};
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class ModbusFlashFaults : public ModbusFlash, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(ModbusFlashFaults, EndInTheirFlashErrorAndANewFlashSucceeds) {
    setFlashFaults(GetParam().faults);
    protocol_->setEraseWaitLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(flash(), FlashEndState::STOPPED);
    EXPECT_EQ(exceptions_.last.load(), GetParam().number);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
    setFlashFaults({});
    EXPECT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive_.flashTarget().firmwareImage(), imageOf(firmware_->getSegments()));
}

qoma::sim::FlashFaults exceptionOn(unsigned n) { qoma::sim::FlashFaults f; f.exceptionOnTelegram = n; return f; }
qoma::sim::FlashFaults silentOn(unsigned n) { qoma::sim::FlashFaults f; f.silenceOnTelegram = n; return f; }
qoma::sim::FlashFaults neverErased() { qoma::sim::FlashFaults f; f.eraseNeverEnds = true; return f; }
qoma::sim::FlashFaults wrongTestWord() { qoma::sim::FlashFaults f; f.wrongTestWord = true; return f; }

INSTANTIATE_TEST_SUITE_P(
    Drive, ModbusFlashFaults,
    ::testing::Values(FaultRow{"ExceptionOnTheFlashRequest", exceptionOn(2), FlashError::TELEGRAM_FAILED},
                      FaultRow{"ExceptionInTheFirmware", exceptionOn(40), FlashError::TELEGRAM_FAILED},
                      FaultRow{"SilenceInTheApi", silentOn(5), FlashError::TELEGRAM_FAILED},
                      FaultRow{"EraseThatNeverEnds", neverErased(), FlashError::ERASE_TIMED_OUT},
                      // Test word, request, three API chunks of four, jump, erase command and mask, query: the read.
                      FaultRow{"ExceptionOnTheEraseStateRead", exceptionOn(19), FlashError::TELEGRAM_FAILED},
                      FaultRow{"WrongTestWord", wrongTestWord(), FlashError::TELEGRAM_FAILED}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

struct StopRow {
    const char* name;
    int32_t state;  // the flash state at which the user cancels
};
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class ModbusFlashStops : public ModbusFlash, public ::testing::WithParamInterface<StopRow> {};

// The erase never ends and its wait is long, so only the stop request can end
// a run that is waiting for it; the other rows stop between telegrams.
TEST_P(ModbusFlashStops, EndUserStoppedAndANewFlashSucceeds) {
    setFlashFaults(neverErased());
    protocol_->setEraseWaitLimit(std::chrono::seconds(30));
    StopAtState stopper(*process_, GetParam().state);
    process_->FlashProcessEventDispatcher::attach(&stopper);
    EXPECT_EQ(flash(), FlashEndState::USER_STOPPED);
    process_->FlashProcessEventDispatcher::detach(&stopper);
    EXPECT_NE(exceptions_.last.load(), FlashError::ERASE_TIMED_OUT);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
    setFlashFaults({});
    EXPECT_EQ(flash(), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive_.flashTarget().firmwareImage(), imageOf(firmware_->getSegments()));
}

INSTANTIATE_TEST_SUITE_P(User, ModbusFlashStops,
                         ::testing::Values(StopRow{"AfterTheFlashRequest", FlashState::REQUESTED},
                                           StopRow{"WhileTheApiIsSent", FlashState::APISENDING},
                                           StopRow{"WhileTheEraseIsAwaited", FlashState::ERASINGSECTIONS}),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Nexolink

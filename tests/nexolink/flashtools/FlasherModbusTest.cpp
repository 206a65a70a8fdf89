// A firmware download through the flasher's COM interface end to end: the
// files made with srec_cat, a device on Modbus RTU over a pseudo-terminal to
// the simulated drive, every event followed on the test's apartment, and the
// drive's image compared with the file's.
#include "FlashRun.h"
#include "FlashTestFolders.h"
#include "FlasherDoubles.h"
#include "ModbusRtuLink.h"
#include "ToolProcess.h"
#include "fixtures/rtu/PortFolder.h"

#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/flasher/DeviceFlashStarter.h"
#include "flashtools/flasher/FlasherServices.h"
#include "flashtools/flashprotocol/FlashProtocolFactory.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include "com/Bstr.h"
#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Nexolink {
namespace {

using corvane::WString;
using qoma::com::Bstr;
using qoma::com::ComPtr;
using testing::FlasherEventLog;
using testing::FlashRun;

// The same number links the pseudo-terminal in ports_ and opens it in connectModbusRtu, so the two
// uses must stay equal.
constexpr int kCom = 7;
constexpr int32_t kAddress = 1;
// Kept equal to the "#KOMP=2B" line that makeFiles writes; SetUp stores it in the drive's object
// 1/7, so the compatibility check passes unless a test redefines that object.
constexpr uint32_t kCompatibility = 0x2B;

// A drive reached through its fieldbus protocol, as the component's device is.
class ModbusDevice : public FlashableDevice {
public:
    // Fieldbus and protocol share one reference, so the fieldbus must outlive the device. The
    // fixture ensures this by declaring fieldbus_ before device_.
    explicit ModbusDevice(FieldbusProtocol& fieldbus)
        : fieldbus_(fieldbus), protocol_(FlashProtocolFactory::create(WString("ModbusRS485"), fieldbus, kAddress))
    {}

    // Each run gets the same protocol object, so a flash after a cancelled one also shows that the
    // protocol can be used again.
    std::shared_ptr<FlashProcess> startFlash(std::shared_ptr<FlashData> flashData,
                                             std::shared_ptr<FlashApiData> flashApiData,
                                             const BeforeStart& beforeStart) override
    {
        return starter_.start(protocol_, std::move(flashData), std::move(flashApiData), beforeStart);
    }
    // True means only that the request was passed on. How the run ends is learnt from its events.
    bool cancelFlash() override
    {
        starter_.cancel();
        return true;
    }
    int32_t getFlashCompatibilityValue() override
    {
        int32_t value = 0;
        // Anything but one value read gives 0, so a failed read looks the same as a drive that
        // holds 0.
        return fieldbus_.readParameter(kAddress, 2, 1, 7, value) == 1 ? value : 0;
    }
    // Without a process there is nothing to wait for and the answer is true. Otherwise the wait is
    // bounded by kWait and its result is passed on.
    bool waitForEnd()
    {
        const auto process = starter_.process();
        return !process || process->waitForEnd(FlashRun::kWait);
    }

private:
    FieldbusProtocol& fieldbus_;
    std::shared_ptr<FlashProtocol> protocol_;
    DeviceFlashStarter starter_;
};

class FlasherModbus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::loadShippedErrorTexts();
        // The name is kept outside the fixture and so outlasts a single test; TearDownTestSuite
        // takes it back. It must equal the folder name used in makeFiles, as the finder looks for
        // the API file there.
        setFlasherProtocolNameSource([] { return WString("ModbusRS485"); });
    }
    static void TearDownTestSuite() { setFlasherProtocolNameSource({}); }

    void SetUp() override
    {
        drive_.setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        drive_.define(1, 7, qoma::sim::ObjectEntry{kCompatibility, 2});
        rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, qoma::sim::RtuSettings{});
        // The device path exists only once the front end is built, and the link must be in place
        // before connectModbusRtu opens the port.
        ports_.link(kCom, rtu_->devicePath());
        // A failure here leaves SetUp at once with device_ still null, which is why TearDown tests
        // the pointer.
        ASSERT_TRUE(testing::connectModbusRtu(fieldbus_, kCom, kAddress));
        device_ = std::make_unique<ModbusDevice>(fieldbus_);
        // A raw pointer is handed over, so device_ keeps the ownership and has to live longer than
        // comDevice_.
        comDevice_ = testing::comDeviceOf(device_.get());
        makeFiles();
        ComPtr<IFlasherApiFileFinder> finder;
        ASSERT_EQ(flasher_->getFlasherApiFileFinder(finder.put()), S_OK);
        ASSERT_EQ(finder->put_PATH(Bstr(folder_.path().string().c_str()).get()), S_OK);
    }
    void TearDown() override
    {
        // The run may still be sending on the fieldbus, for instance after a failed assertion, so
        // its end is awaited before the interface closes.
        if (device_) device_->waitForEnd();
        fieldbus_.closeInterface();
    }

    // The tool's name goes in front of the arguments. A run that does not end, or ends with
    // another exit code than 0, fails the test and shows the tool's output.
    void srecCat(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "srec_cat");
        const auto result = testing::runTool(arguments, folder_.path());
        ASSERT_TRUE(result.ended && result.exitCode == 0) << result.output;
    }
    // A firmware of two binaries whose header names the flash API X1, and X1
    // in the protocol's folder.
    void makeFiles()
    {
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        std::mt19937 random(11);
        const auto at = [&](const char* name) { return (folder_.path() / name).string(); };
        for (const auto& [name, size] : {std::pair{"a.bin", 2600}, {"b.bin", 402}, {"api.bin", 500}}) {
            std::string bytes(static_cast<std::size_t>(size), '\0');
            for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
            qoma::testing::writeText(at(name), bytes);
        }
        // The 2600 bytes of a.bin cover 0x1000 to 0x1A27 and the 402 bytes of b.bin cover 0x8000
        // to 0x8191. The gap makes the download handle data that is not contiguous.
        srecCat({at("a.bin"), "-binary", "-offset", "0x1000", at("b.bin"), "-binary", "-offset", "0x8000", "-o",
                 at("fw.srec"), "-motorola", "2"});
        srecCat({at("api.bin"), "-binary", "-offset", "0x200", "-o", at("api.srec"), "-motorola", "2"});
        std::filesystem::create_directories(folder_.path() / "ModbusRS485");
        // The header lines stand before the S-records. X1 must match the API file's name below,
        // and 2B must match kCompatibility.
        firmwareFile_ = testing::writeFlashFile(
            folder_, "image.fw",
            "#FAPI=X1\n#KOMP=2B\n#VERS=3E9\n#PROG=0C\n#DATE=2024-05-01\n" + qoma::testing::readBytes(at("fw.srec")));
        apiFile_ = testing::writeFlashFile(folder_, "ModbusRS485/X1.api", qoma::testing::readBytes(at("api.srec")));
    }
    static SegmentList segmentsOf(const std::shared_ptr<FlashData>& data) { return data->getSegments(); }

    // S_OK tells only that the run has started: the cancel test gets it although its erase never
    // ends. Callers go on with pumpTo to see the end.
    HRESULT flash() { return flasher_->flashDevice(comDevice_.get(), 1); }
    // Events reach the log on the test's own thread, so it has to pump while it waits. The end
    // state can be logged before the process is through, hence the second wait.
    void pumpTo(LONG endState)
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return log_->hasEndState(endState); })) << "end state " << endState;
        ASSERT_TRUE(device_->waitForEnd());
    }
    // Both files are parsed afresh instead of using the flasher's loaded data, so the drive is
    // compared with what the files hold.
    void expectTheFirmwareOnTheDrive()
    {
        std::shared_ptr<FlashData> firmware = FlashDataFactory::create(firmwareFile_);
        std::shared_ptr<FlashApiData> api = FlashApiDataFactory::create(apiFile_);
        EXPECT_EQ(drive_.flashTarget().firmwareImage(), FlashRun::imageOf(firmware->getSegments()));
        EXPECT_EQ(drive_.flashTarget().apiImage(), FlashRun::imageOf(api->getSegments()));
    }
    std::vector<LONG> majorSteps() const
    {
        std::vector<LONG> steps;
        // The progress is read only after the dispid has matched, since other events, such as the
        // exception event, bring other data.
        for (const auto& call : log_->calls())
            if (call.dispid == DISPID_onFlashProgressMajorStep) steps.push_back(call.progress->flashState);
        return steps;
    }

    // Members are destroyed in reverse order: log, flasher and COM device go before the device,
    // the device before its fieldbus, and the front end before the drive it serves. Keep this
    // order when adding members.
    testing::TempFolder folder_;
    WString firmwareFile_, apiFile_;
    qoma::testing::PortFolder ports_;
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
    FieldbusProtocolModbusRtu fieldbus_{0};
    std::unique_ptr<ModbusDevice> device_;
    ComPtr<IFieldbusDevice> comDevice_;
    ComPtr<IFlasher> flasher_ = testing::makeFlasher();
    ComPtr<FlasherEventLog> log_ = FlasherEventLog::make();
};

TEST_F(FlasherModbus, TheDriveHoldsTheFirmwareAndEveryStepWasFollowed)
{
    testing::Advised advised(flasher_.get(), log_.get());
    ASSERT_EQ(flasher_->setFlashData(Bstr(firmwareFile_.units()).get()), S_OK);
    Bstr text;
    ASSERT_EQ(flasher_->getFlashApiFilename(text.out()), S_OK);
    EXPECT_EQ(testing::textOf(text.get()), apiFile_.toUtf8());
    ComPtr<IFlashDataHeaderInfo> header;
    ASSERT_EQ(flasher_->getFlashDataHeaderInfo(header.put()), S_OK);
    // Header numbers are hexadecimal: 3E9 is 1001, shown as 1.001, and 0C is 12, shown as 1.2.
    header->getVersionString(text.out());
    EXPECT_EQ(testing::textOf(text.get()), "1.001");
    header->getProgVersionString(text.out());
    EXPECT_EQ(testing::textOf(text.get()), "1.2");
    ASSERT_EQ(flasher_->checkCompatibility(comDevice_.get()), S_OK);

    ASSERT_EQ(flash(), S_OK);
    pumpTo(FlashEndState::FINISHED_SUCCESSFULL);
    std::vector<LONG> expected;
    // Counting up relies on the states being consecutive numbers. Comparing whole lists then
    // catches a step that is skipped, repeated or out of order.
    for (LONG state = FlashState::STARTING; state <= FlashState::FINISHED; ++state) expected.push_back(state);
    EXPECT_EQ(majorSteps(), expected);
    const auto calls = log_->calls();
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(),
                            [](const auto& call) { return call.thread == std::this_thread::get_id(); }));
    // A step where minor equals maxMinor shows that the firmware was followed to its last part;
    // minor > 0 rules out a mere 0 of 0.
    const bool firmwareStepsFollowed = std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        return call.dispid == DISPID_onFlashProgressMinorStep &&
               call.progress->flashState == FlashState::FLASHDATASENDING && call.progress->minor > 0 &&
               call.progress->minor == call.progress->maxMinor;
    });
    EXPECT_TRUE(firmwareStepsFollowed);
    EXPECT_EQ(log_->endStates(), (std::vector<LONG>{FlashEndState::RUNNING, FlashEndState::FINISHED_SUCCESSFULL}));
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 1u);
    expectTheFirmwareOnTheDrive();
}

// The erase never ends, so the run is surely still waiting when it is cancelled.
TEST_F(FlasherModbus, ACancelInTheMiddleEndsUserStoppedAndANewFlashSucceeds)
{
    testing::setFlashFaults(drive_, testing::neverErased());
    testing::Advised advised(flasher_.get(), log_.get());
    ASSERT_EQ(flasher_->setFlashData(Bstr(firmwareFile_.units()).get()), S_OK);
    ASSERT_EQ(flash(), S_OK);
    // The cancel must hit the wait for the erase, so the test first pumps until that state has
    // been logged.
    ASSERT_TRUE(testing::pumpUntil([&] {
        const auto steps = majorSteps();
        return std::find(steps.begin(), steps.end(), FlashState::ERASINGSECTIONS) != steps.end();
    }));
    ASSERT_EQ(flasher_->cancelFlash(comDevice_.get()), S_OK);
    EXPECT_TRUE(log_->hasEndState(FlashEndState::USER_CANCEL_IN_PROGRESS)) << "told before cancelFlash returned";
    pumpTo(FlashEndState::USER_STOPPED);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);

    // Default faults let the erase end again; with the old ones the second run would wait just
    // like the first.
    testing::setFlashFaults(drive_, {});
    // Dropping the first run's events makes pumpTo judge the new run alone. The firmware is not
    // set again, as the flasher still holds it.
    log_->clear();
    ASSERT_EQ(flash(), S_OK);
    pumpTo(FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 1u);
    expectTheFirmwareOnTheDrive();
}

TEST_F(FlasherModbus, ADriveThatRefusesATelegramEndsTheRunWithItsErrorAndText)
{
    testing::setFlashFaults(drive_, testing::exceptionOn(40));
    testing::Advised advised(flasher_.get(), log_.get());
    ASSERT_EQ(flasher_->setFlashData(Bstr(firmwareFile_.units()).get()), S_OK);
    // The refusal comes later, in the middle of the download, so the start itself still succeeds
    // and the failure arrives as an event.
    ASSERT_EQ(flash(), S_OK);
    pumpTo(FlashEndState::STOPPED);
    const auto calls = log_->calls();
    const auto failure = std::find_if(calls.begin(), calls.end(),
                                      [](const auto& call) { return call.dispid == DISPID_onFlashException; });
    ASSERT_NE(failure, calls.end());
    EXPECT_EQ(failure->numbers.at(0), 0x0F18);
    EXPECT_EQ(failure->text, FlashException(FlashError::TELEGRAM_FAILED).getText().toUtf8());
    // The code's text, as the event gave it (a line of the fieldbus error
    // follows when the protocol has a text for it).
    Bstr text;
    ASSERT_EQ(flasher_->getErrorText(failure->numbers.at(0), text.out()), S_OK);
    const std::string message = testing::textOf(text.get());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with the event's text.
    EXPECT_EQ(message.rfind(failure->text, 0), 0u) << message;
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
}

TEST_F(FlasherModbus, ADriveOfAnotherFamilyIsRefusedByTheCheck)
{
    // This replaces the 0x2B from SetUp, while the firmware's header still says 2B.
    drive_.define(1, 7, qoma::sim::ObjectEntry{0x2C, 2});
    ASSERT_EQ(flasher_->setFlashData(Bstr(firmwareFile_.units()).get()), S_OK);
    const HRESULT expected = FlashException(FlashError::NOT_COMPATIBLE).getHResult();
    EXPECT_EQ(flasher_->checkCompatibility(comDevice_.get()), expected);
    // Starting a flash makes the same check by itself and returns the failure directly, so there
    // is no end state to pump for.
    EXPECT_EQ(flash(), expected);
    Bstr text;
    flasher_->getErrorText(expected, text.out());
    EXPECT_EQ(testing::textOf(text.get()), FlashException(FlashError::NOT_COMPATIBLE).getText().toUtf8());
    EXPECT_EQ(drive_.flashTarget().finishedDownloads(), 0u);
}

} // namespace
} // namespace Nexolink

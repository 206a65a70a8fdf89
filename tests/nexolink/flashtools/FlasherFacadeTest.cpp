// The flasher facade: loading firmware with the flash-API file its header
// names (in the protocol's folder) or the default one, the change events,
// the compatibility check and the start and cancel of a device's flash.
#include "FlashTestFiles.h"
#include "FlasherDoubles.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/flasher/DeviceFlashStarter.h"
#include "flashtools/flasher/FlasherFacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nexolink {
namespace {

using corvane::FlasherChangeEvent;
using corvane::WString;
using testing::ScriptedDevice;
using testing::TempFolder;
using testing::writeFlashFile;

using testing::kTinyImage;
// Header lines put before the image: they name flash-API file X1 and list the compatibility values
// 1A and 2B, which the tests match as hexadecimal 0x1A and 0x2B.
const std::string kHeader = "#FAPI=X1\n#KOMP=1A\n#KOMP=2B\n";

// Keeps the code of each change event in order of arrival, so that a test can compare the whole
// sequence, including events that must not come.
class ChangeLog : public corvane::EventDispatcherListener<FlasherChangeEvent> {
public:
    void handleEvent(FlasherChangeEvent& event) override { calls.push_back(event.call); }
    std::vector<int32_t> calls;
};

// Turns a call into its FlashException number, or -1 if it returns normally. An exception of
// another type passes through and fails the test.
template <typename Call>
int32_t flashErrorOf(Call call)
{
    try {
        call();
    } catch (const FlashException& error) {
        return error.getNumber();
    }
    return -1;
}

// Each test gets a fresh facade over a temporary folder with three valid files: fw.s19, whose
// header names X1, X1.api in the protocol's folder, and other.api outside it. The listener is
// attached from the start, so a test that cares only about later events clears the list first.
class Facade : public ::testing::Test {
protected:
    Facade()
    {
        facade_.attach(&changes_);
        facade_.getFlashApiFileNameFinder().setPath(testing::fileText(folder_.path()));
        std::filesystem::create_directories(folder_.path() / "ModbusRS485");
        firmware_ = writeFlashFile(folder_, "fw.s19", kHeader + kTinyImage);
        headerApi_ = writeFlashFile(folder_, "ModbusRS485/X1.api", kTinyImage);
        otherApi_ = writeFlashFile(folder_, "other.api", kTinyImage);
    }
    // The listener is declared after the facade and so is destroyed before it; detaching here
    // keeps the facade from holding a pointer to a dead listener.
    ~Facade() override { facade_.detach(&changes_); }

    TempFolder folder_;
    WString protocolName_{"ModbusRS485"};
    // The facade gets a function, not a name, so assigning protocolName_ changes the protocol for
    // later loads. The name is declared first, so it exists before the facade can ask for it.
    FlasherFacade facade_{[this] { return protocolName_; }};
    ChangeLog changes_;
    WString firmware_, headerApi_, otherApi_;
    ScriptedDevice device_;
};

TEST_F(Facade, ANewFacadeHoldsNothing)
{
    EXPECT_FALSE(facade_.hasFlashData());
    EXPECT_FALSE(facade_.hasFlashApiData());
    EXPECT_FALSE(facade_.hasDefaultFlashApiDataFilename());
    EXPECT_TRUE(facade_.getFlashDataFilename().empty());
    EXPECT_TRUE(facade_.getFlashApiFilename().empty());
    EXPECT_TRUE(facade_.getDefaultFlashApiDataFilename().empty());
}

TEST_F(Facade, FirmwareBringsTheApiFileItsHeaderNamesFromTheProtocolsFolder)
{
    // With the search on, header name X1 and protocol ModbusRS485 resolve to ModbusRS485/X1.api
    // under the finder's path. The icon is looked up the same way, with the ending .ico.
    ASSERT_TRUE(facade_.setFlashData(firmware_, true));
    EXPECT_EQ(changes_.calls,
              (std::vector<int32_t>{FlasherChangeEvent::FLASH_DATA_LOADED, FlasherChangeEvent::FLASH_API_DATA_LOADED}));
    EXPECT_EQ(facade_.getFlashDataFilename(), firmware_);
    EXPECT_EQ(facade_.getFlashApiFilename(), headerApi_);
    EXPECT_TRUE(facade_.hasFlashApiData());
    EXPECT_EQ(facade_.getFlashApiDataIconFileName().toUtf8(), (folder_.path() / "ModbusRS485/X1.ico").string());
}

TEST_F(Facade, TheProtocolFolderFollowsTheProtocolOfEachLoad)
{
    auto& finder = facade_.getFlashApiFileNameFinder();
    // Before a load the protocol placeholder is still unresolved in the result.
    EXPECT_NE(finder.getResultApiFileName().toUtf8().find("%PROTOCOL_NAME%"), std::string::npos);
    facade_.setFlashData(firmware_, true);
    protocolName_ = WString("DeviceNetCan");
    // No X1.api exists under DeviceNetCan, so this load leaves the search off. The finder's result
    // still moves to the new protocol's folder.
    facade_.setFlashData(firmware_, false);
    EXPECT_EQ(finder.getResultApiFileName().toUtf8(), (folder_.path() / "DeviceNetCan/X1.api").string());
}

TEST_F(Facade, ADefaultSetBeforeTheFirmwareIsLoadedWithIt)
{
    // With no firmware held, setting the default only records the name and raises its event; the
    // file itself is read when firmware arrives.
    EXPECT_TRUE(facade_.setDefaultFlashApiDataFilename(otherApi_));
    EXPECT_FALSE(facade_.hasFlashApiData());
    // A header without an API name loads nothing by header, but the default.
    facade_.setFlashData(writeFlashFile(folder_, "plain.s19", kTinyImage), true);
    EXPECT_EQ(changes_.calls,
              (std::vector<int32_t>{FlasherChangeEvent::DEFAULT_API_NAME_SET, FlasherChangeEvent::FLASH_DATA_LOADED,
                                    FlasherChangeEvent::FLASH_API_DATA_LOADED}));
    EXPECT_EQ(facade_.getFlashApiFilename(), otherApi_);
}

TEST_F(Facade, FirmwareLoadedWithoutTheSearchKeepsTheHeldApiData)
{
    facade_.setFlashData(firmware_, false);
    facade_.setFlashApiData(otherApi_);
    // The default differs from the held file, so a wrong reload would show both in the file name
    // and as an extra event.
    facade_.setDefaultFlashApiDataFilename(headerApi_);
    changes_.calls.clear();
    facade_.setFlashData(firmware_, false);
    EXPECT_EQ(changes_.calls, std::vector<int32_t>{FlasherChangeEvent::FLASH_DATA_LOADED});
    EXPECT_EQ(facade_.getFlashApiFilename(), otherApi_);
}

TEST_F(Facade, AFileThatCannotBeOpenedKeepsTheOldFirmware)
{
    facade_.setFlashData(firmware_, false);
    changes_.calls.clear();
    // A file that cannot be opened fails before the held firmware is touched, unlike one that
    // opens but does not parse, which costs the old data.
    EXPECT_EQ(flashErrorOf([&] { facade_.setFlashData(WString("/nonexistent/fw.s19"), true); }),
              FlashError::FIRMWARE_FILE_NOT_OPENED);
    EXPECT_TRUE(facade_.hasFlashData());
    EXPECT_EQ(facade_.getFlashDataFilename(), firmware_);
    EXPECT_TRUE(changes_.calls.empty());
}

TEST_F(Facade, AFileThatBreaksTheFormatLeavesNoFirmwareAndNoEvent)
{
    facade_.setFlashData(firmware_, false);
    changes_.calls.clear();
    // The checksum is right: 06+00+00+11+22+33 is 6C, and its complement is 93. The record carries
    // three data bytes, though, which do not fill whole 16-bit words.
    const WString broken = writeFlashFile(folder_, "bad.s19", "S106000011223393\n");
    EXPECT_EQ(flashErrorOf([&] { facade_.setFlashData(broken, true); }), FlashError::FIRMWARE_FILE_FORMAT);
    EXPECT_FALSE(facade_.hasFlashData());
    EXPECT_TRUE(changes_.calls.empty());
}

TEST_F(Facade, MissingInputsStopAFlashBeforeTheDevice)
{
    // Firmware is checked before flash-API data, so the empty facade reports NO_FIRMWARE. An empty
    // default name then counts as no default at all.
    EXPECT_EQ(flashErrorOf([&] { facade_.flashDevice(device_, false); }), FlashError::NO_FIRMWARE);
    facade_.setFlashData(writeFlashFile(folder_, "plain.s19", kTinyImage), true);
    EXPECT_EQ(flashErrorOf([&] { facade_.flashDevice(device_, false); }), FlashError::NO_API_DATA);
    facade_.setDefaultFlashApiDataFilename(WString());
    EXPECT_EQ(flashErrorOf([&] { facade_.flashDevice(device_, false); }), FlashError::NO_API_DATA);
    EXPECT_EQ(device_.starts.load(), 0);
}

TEST_F(Facade, AFlashLoadsTheDefaultApiFileWhenNoneIsHeld)
{
    facade_.setFlashData(writeFlashFile(folder_, "plain.s19", kTinyImage), true);
    facade_.setDefaultFlashApiDataFilename(otherApi_);
    // A broken flash-API file drops the held one.
    const WString broken = writeFlashFile(folder_, "bad.api", "S106000011223393\n");
    EXPECT_EQ(flashErrorOf([&] { facade_.setFlashApiData(broken); }), FlashError::API_FILE_FORMAT);
    ASSERT_FALSE(facade_.hasFlashApiData());
    changes_.calls.clear();
    // The start itself loads the default, which shows as exactly one load event before the
    // device's single start.
    facade_.flashDevice(device_, false);
    EXPECT_EQ(changes_.calls, std::vector<int32_t>{FlasherChangeEvent::FLASH_API_DATA_LOADED});
    EXPECT_EQ(facade_.getFlashApiFilename(), otherApi_);
    EXPECT_EQ(device_.starts.load(), 1);
    EXPECT_TRUE(device_.waitForEnd());
}

// One case of the compatibility check: which inputs are loaded, the value the device reports, and
// the expected answer and error number.
struct CompatibilityRow {
    const char* name;
    bool firmware;
    bool api;
    int32_t deviceValue;
    bool compatible;
    int32_t error; // with throwIfNot; -1: none
};
// GoogleTest finds this by its name and prints the row's name in failure messages.
void PrintTo(const CompatibilityRow& row, std::ostream* out)
{
    *out << row.name;
}

class FacadeCompatibility : public Facade, public ::testing::WithParamInterface<CompatibilityRow> {};

TEST_P(FacadeCompatibility, AnswersOrThrowsByTheFlag)
{
    const CompatibilityRow& row = GetParam();
    if (row.api) facade_.setFlashApiData(otherApi_);
    // The search stays off; otherwise the header would bring in X1.api and the NoApiData row would
    // have flash-API data after all.
    if (row.firmware) facade_.setFlashData(firmware_, false);
    device_.compatibilityValue = row.deviceValue;
    // The same check answers in two ways: without the flag a missing input is a plain false, with
    // it the reason comes as an exception.
    EXPECT_EQ(facade_.checkCompatibility(device_, false), row.compatible);
    EXPECT_EQ(flashErrorOf([&] { facade_.checkCompatibility(device_, true); }), row.error);
    // A checked flash refuses the same way and starts nothing then.
    EXPECT_EQ(flashErrorOf([&] { facade_.flashDevice(device_, true); }), row.error);
    // The two checks above start nothing, so a compatible row counts one start, from flashDevice
    // alone.
    EXPECT_EQ(device_.starts.load(), row.error == -1 ? 1 : 0);
    // The result is not tested, because three of the five rows start no run.
    device_.waitForEnd();
}

// The firmware lists 1A and 2B, and matching either is enough; 2C matches neither. The rows with a
// missing input use 2B, which would match, so their error can only come from that input.
INSTANTIATE_TEST_SUITE_P(
    Rows, FacadeCompatibility,
    ::testing::Values(CompatibilityRow{"SecondListedValue", true, true, 0x2B, true, -1},
                      CompatibilityRow{"FirstListedValue", true, true, 0x1A, true, -1},
                      CompatibilityRow{"UnlistedValue", true, true, 0x2C, false, FlashError::NOT_COMPATIBLE},
                      CompatibilityRow{"NoFirmware", false, true, 0x2B, false, FlashError::NO_FIRMWARE},
                      CompatibilityRow{"NoApiData", true, false, 0x2B, false, FlashError::NO_API_DATA}),
    [](const ::testing::TestParamInfo<CompatibilityRow>& info) { return std::string(info.param.name); });

TEST_F(Facade, AnUncheckedFlashStartsIncompatibleFirmwareAndHandsTheProcessOverBeforeItRuns)
{
    facade_.setFlashData(firmware_, true);
    // 0x77 is not in the header's list, so this run starts only because the check is off.
    device_.compatibilityValue = 0x77;
    int32_t endStateBeforeStart = -1;
    // The callback sees the process while it is not yet running, so a listener attached here
    // misses no state. The initial -1 would remain if the callback were never called.
    const auto process = facade_.flashDevice(device_, false, [&](const std::shared_ptr<FlashProcess>& p) {
        endStateBeforeStart = p->getFlashProcessState().getEndState();
        EXPECT_FALSE(p->isRunning());
    });
    EXPECT_EQ(process, device_.process);
    EXPECT_EQ(endStateBeforeStart, FlashEndState::NOTSTARTED);
    ASSERT_TRUE(device_.waitForEnd());
    EXPECT_EQ(process->getFlashProcessState().getEndState(), FlashEndState::FINISHED_SUCCESSFULL);
    // The run is already over, yet the cancel is still passed on to the device.
    EXPECT_TRUE(facade_.cancelFlash(device_));
    EXPECT_EQ(device_.cancels.load(), 1);
}

TEST_F(Facade, TheIconNeedsAnApiFileThatFitsThePattern)
{
    EXPECT_EQ(flashErrorOf([&] { facade_.getFlashApiDataIconFileName(); }), FlashError::NO_ICON_FILE);
    facade_.setFlashData(firmware_, false);
    // other.api lies directly in the temporary folder, not in the protocol's, so no icon name can
    // be derived from it.
    facade_.setFlashApiData(otherApi_);
    EXPECT_EQ(flashErrorOf([&] { facade_.getFlashApiDataIconFileName(); }), FlashError::NO_ICON_FILE);
}

// A device without a flash protocol gets no process.
TEST(DeviceFlashStarter, WithoutAProtocolRefusesAndMakesNoProcess)
{
    DeviceFlashStarter starter;
    bool called = false;
    EXPECT_EQ(flashErrorOf([&] {
                  // The refusal comes before the callback and before a process is stored, so
                  // process() stays null and a later cancel() must cope with that.
                  starter.start(nullptr, std::make_shared<FlashData>(nullptr), std::make_shared<FlashApiData>(nullptr),
                                [&](const std::shared_ptr<FlashProcess>&) { called = true; });
              }),
              FlashError::NO_FLASH_PROTOCOL);
    EXPECT_FALSE(called);
    EXPECT_EQ(starter.process(), nullptr);
    starter.cancel(); // nothing to stop
}

} // namespace
} // namespace Nexolink

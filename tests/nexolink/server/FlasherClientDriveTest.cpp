// The flasher end to end as a client uses it: created by ProgID, a firmware
// and its flash-API file (made with srec_cat) loaded, the header read, the
// drive connected through the communication manager on Modbus RTU, flashed
// and cancelled with every event followed on the client's apartment, and the
// drive's image compared with the binaries the files were made of. The
// client knows the state numbers and error codes as the type library's
// users do: as numbers.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "nexolink/flashtools/FlasherEventLog.h"
#include "nexolink/flashtools/ToolProcess.h"
#include "nexolink/server/DriveClient.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::IFieldbusDevice;
using Nexolink::IFlashDataHeaderInfo;
using Nexolink::IFlasher;
using Nexolink::IFlasherApiFileFinder;
using Nexolink::testing::FlasherEventLog;
using Image = qoma::sim::FlashTarget::Image;

// Flash states and end states as the progress-state objects report them.
constexpr LONG kStarting = 1, kErasing = 9, kDataSending = 11, kFinished = 13;
constexpr LONG kRunning = 1, kSucceeded = 2, kCancelAsked = 3, kUserStopped = 4;
constexpr LONG kCompatibility = 0x2B;
// Upper limit for each wait on the event log. A run that hangs makes pumpUntil give up, and the
// ASSERT around it fails, instead of blocking the test program.
constexpr std::chrono::seconds kFlashWait{60};

// One block of random bytes: the file it is written to, its length, and the byte address that
// serves both as srec_cat's offset and as the key in the expected image.
struct Binary {
    const char* name;
    uint32_t address;
    std::size_t size;
};
// The two parts lie apart, 0x1000 to 0x1A27 and 0x8000 to 0x8191, so the image map holds 2600 +
// 402 = 3002 bytes. Overlapping parts would make the map smaller than the files and spoil the
// checksum's count of missing bytes.
constexpr Binary kFirmwareParts[] = {{"a.bin", 0x1000, 2600}, {"b.bin", 0x8000, 402}};
constexpr Binary kApiPart = {"api.bin", 0x200, 500};

class FlasherDriveClient : public DriveClient {
protected:
    // The order matters: the drive gets its compatibility value before it is connected, and the
    // files exist before a test can load them. A fatal failure here, also one inside srecCat,
    // keeps the test body from running.
    void SetUp() override
    {
        DriveClient::SetUp();
        drive.setFlashEraseTimePerSection(std::chrono::milliseconds(1));
        // The same value stands as KOMP=2B in the firmware header, so the two agree unless a test
        // redefines this object, as the DriveOfAnotherFamily row does.
        drive.define(1, 7, qoma::sim::ObjectEntry{static_cast<uint32_t>(kCompatibility), 2});
        makeFiles();
        device = connectDrive();
        ASSERT_TRUE(device);
        ASSERT_EQ(create(u"Nexolink.Flasher", flasher), S_OK);
        ComPtr<IFlasherApiFileFinder> finder;
        ASSERT_EQ(flasher->getFlasherApiFileFinder(finder.put()), S_OK);
        Bstr path(utf8ToUtf16(folder));
        // The finder gets the parent folder only. The protocol's folder and the name from the
        // header are added to it, giving ModbusRS485/X1.api below this path.
        ASSERT_EQ(finder->put_PATH(path.get()), S_OK);
    }
    void TearDown() override
    {
        // The run's worker ends before the drive goes: the flasher and the
        // device hold its process, the device's release waits for it.
        advised.reset();
        flasher.reset();
        device.reset();
        DriveClient::TearDown();
    }

    std::string at(const std::string& name) const { return folder + "/" + name; }
    // The tool runs inside the test's folder, and its output is shown if it fails. The ASSERT
    // leaves only this helper, so makeFiles goes on, but the test is already marked as failed.
    void srecCat(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "srec_cat");
        const auto result = Nexolink::testing::runTool(arguments, folder);
        ASSERT_TRUE(result.ended && result.exitCode == 0) << result.output;
    }
    // Random binaries at their addresses, and the image a drive should hold of them.
    Image writeBinaries(std::initializer_list<Binary> parts, std::vector<std::string>& srecArguments)
    {
        Image image;
        // The seed is fixed and the generator is made anew in each call, so every run gets the
        // same files. It also means that api.bin starts the same sequence as a.bin and equals its
        // first 500 bytes.
        std::mt19937 random(5);
        for (const Binary& part : parts) {
            std::string bytes(part.size, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<char>(random() & 0xFF);
                // The image is keyed by absolute byte address, so blocks from several files merge
                // into one map and gaps simply have no entry.
                image[part.address + static_cast<uint32_t>(i)] = static_cast<uint8_t>(bytes[i]);
            }
            // The temporary stream is closed at the end of this statement, so the file is complete
            // on disk before srec_cat reads it.
            std::ofstream(at(part.name), std::ios::binary) << bytes;
            // srec_cat shifts a binary, which starts at address 0, by this offset. The address is
            // passed in decimal, so 0x1000 goes out as 4096.
            srecArguments.insert(srecArguments.end(),
                                 {at(part.name), "-binary", "-offset", std::to_string(part.address)});
        }
        return image;
    }
    // Every firmware carries a checksum last, as the file format defines it:
    // the byte sum of a 262124-byte image whose missing bytes count as FF, at
    // byte address 7EFFE8, the low word first, each word high byte first.
    static void addChecksum(Image& image)
    {
        // The missing bytes are counted without listing them: with 3002 bytes present, 259122 are
        // missing and add 255 each, 66076110 in all. Even a full image of FF sums to 66841620, so
        // 32 bits cannot overflow. The sum must be taken before the checksum bytes enter the map,
        // or they would be counted too.
        uint32_t sum = 255u * (262124u - static_cast<uint32_t>(image.size()));
        for (const auto& [address, byte] : image) sum += byte;
        // For a sum of 0x03F0A1B2 the bytes are A1 B2 03 F0: low word first, high byte first
        // within each word.
        const uint8_t bytes[] = {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum),
                                 static_cast<uint8_t>(sum >> 24), static_cast<uint8_t>(sum >> 16)};
        // Only the expected image gets these four bytes. The srec_cat arguments do not contain
        // them, so the comparison with the drive holds only if they are added on the way there.
        for (uint32_t k = 0; k < 4; ++k) image[0x7EFFE8 + k] = bytes[k];
    }
    // Builds both sides of the later comparison in one go: the files the flasher loads and the
    // images expected on the drive. Both come from the same writeBinaries calls, so a change to
    // the parts reaches both.
    void makeFiles()
    {
        std::vector<std::string> firmware, api;
        firmwareImage = writeBinaries({kFirmwareParts[0], kFirmwareParts[1]}, firmware);
        addChecksum(firmwareImage);
        apiImage = writeBinaries({kApiPart}, api);
        // The width of 2 makes srec_cat write addresses that count 16-bit words: byte address
        // 0x1000 stands in the file as 0x800. Addresses and sizes of the parts must therefore stay
        // even.
        firmware.insert(firmware.end(), {"-o", at("fw.srec"), "-motorola", "2"});
        api.insert(api.end(), {"-o", at("api.srec"), "-motorola", "2"});
        srecCat(firmware);
        srecCat(api);
        std::filesystem::create_directories(at("ModbusRS485"));
        // The firmware file is a text header followed by the S-records. FAPI gives the name of the
        // flash-API file without folder or extension, and the numbers are hexadecimal.
        std::ofstream(at("image.fw"), std::ios::binary) << "#FAPI=X1\n#KOMP=2B\n#VERS=3E9\n#PROG=0C\n#DATE=2024-05-01\n"
                                                        << std::ifstream(at("fw.srec"), std::ios::binary).rdbuf();
        // copy_file throws if the target exists, so each test needs a folder that does not hold
        // this file yet.
        std::filesystem::copy_file(at("api.srec"), at("ModbusRS485/X1.api"));
    }

    // Returns the result instead of asserting it, because the refusal rows expect some loads to
    // fail.
    HRESULT load(const std::string& file)
    {
        Bstr path(utf8ToUtf16(file));
        return flasher->setFlashData(path.get());
    }
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    std::string errorText(HRESULT result)
    {
        Bstr text;
        EXPECT_EQ(flasher->getErrorText(result, text.out()), S_OK);
        return text.utf8();
    }
    // Has to come before flashDevice, since the tests compare the complete list of events from the
    // first step on. The subscription lasts until advised is reset in TearDown.
    void listen() { advised = std::make_unique<Nexolink::testing::Advised>(flasher.get(), log.get()); }
    // The events arrive on this thread, so it must pump messages while it waits; a plain sleep
    // would hold them back. Gives false when kFlashWait runs out.
    bool pumpToEndState(LONG endState)
    {
        return pumpUntil([&] { return log->hasEndState(endState); }, kFlashWait);
    }
    // Searches the whole log, so a step that has already passed counts as reached. After an
    // earlier run the log must be cleared first, or an old entry ends the wait at once.
    bool pumpToMajorStep(LONG state)
    {
        return pumpUntil(
            [&] {
                const auto steps = majorSteps();
                return std::find(steps.begin(), steps.end(), state) != steps.end();
            },
            kFlashWait);
    }
    std::vector<LONG> majorSteps() const
    {
        std::vector<LONG> steps;
        // The dispid is checked before progress is read, so only major-step calls are asked for
        // their flash state.
        for (const auto& call : log->calls())
            if (call.dispid == Nexolink::DISPID_onFlashProgressMajorStep) steps.push_back(call.progress->flashState);
        return steps;
    }
    void setFlashFaults(const qoma::sim::FlashFaults& flash)
    {
        // Starts from a fresh set of switches, so each call replaces all faults of the drive, not
        // only the flash ones. An empty argument puts everything back to its defaults.
        qoma::sim::FaultSwitches faults;
        faults.flash = flash;
        drive.setFaults(faults);
    }
    void expectTheFilesOnTheDrive()
    {
        // Whole maps are compared, so a missing byte, a wrong one and an extra one all fail, the
        // checksum's four bytes included.
        EXPECT_EQ(drive.flashTarget().firmwareImage(), firmwareImage);
        EXPECT_EQ(drive.flashTarget().apiImage(), apiImage);
    }

    Image firmwareImage, apiImage;
    ComPtr<IFieldbusDevice> device;
    ComPtr<IFlasher> flasher;
    // The subscription gets the log as a plain pointer. TearDown resets advised while this member
    // still holds the log.
    ComPtr<FlasherEventLog> log = FlasherEventLog::make();
    std::unique_ptr<Nexolink::testing::Advised> advised;
};

TEST_F(FlasherDriveClient, FlashesTheDriveAndTellsEveryStepOnTheClientsThread)
{
    listen();
    // The text after the ASSERT is evaluated only on failure; the file is then loaded a second
    // time to obtain the error text.
    ASSERT_EQ(load(at("image.fw")), S_OK) << errorText(load(at("image.fw")));
    Bstr text;
    ASSERT_EQ(flasher->getFlashApiFilename(text.out()), S_OK);
    EXPECT_EQ(text.utf8(), at("ModbusRS485/X1.api"));
    LONG held = 0;
    ASSERT_EQ(flasher->hasFlashApiData(&held), S_OK);
    EXPECT_EQ(held, 1) << "the header's flash-API file was not loaded";
    ComPtr<IFlashDataHeaderInfo> header;
    ASSERT_EQ(flasher->getFlashDataHeaderInfo(header.put()), S_OK);
    // The header's VERS=3E9 is 1001 in decimal and is shown as 1.001. In the same way PROG=0C is
    // 12 and is shown as 1.2 below.
    ASSERT_EQ(header->getVersionString(text.out()), S_OK);
    EXPECT_EQ(text.utf8(), "1.001");
    ASSERT_EQ(header->getProgVersionString(text.out()), S_OK);
    EXPECT_EQ(text.utf8(), "1.2");
    LONG value = 0;
    ASSERT_EQ(device->get_flashCompatibilityValue(&value), S_OK);
    EXPECT_EQ(value, kCompatibility);
    ASSERT_EQ(flasher->checkCompatibility(device.get()), S_OK);

    ASSERT_EQ(flasher->flashDevice(device.get(), 1), S_OK);
    ASSERT_TRUE(pumpToEndState(kSucceeded));
    std::vector<LONG> expected;
    // Expects all thirteen states from 1 to 13, each once and in rising order. A skipped, repeated
    // or swapped step fails the comparison.
    for (LONG state = kStarting; state <= kFinished; ++state) expected.push_back(state);
    EXPECT_EQ(majorSteps(), expected);
    EXPECT_EQ(log->endStates(), (std::vector<LONG>{kRunning, kSucceeded}));
    const auto calls = log->calls();
    // all_of also holds for an empty list, but the step and end-state checks above already need
    // entries in the log.
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(),
                            [](const auto& call) { return call.thread == std::this_thread::get_id(); }));
    // The firmware's bytes are counted up to their whole number.
    const bool dataStepsFollowed = std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        // The test for minor above 0 matters: an event reporting 0 of 0 would otherwise pass as a
        // completed count.
        return call.dispid == Nexolink::DISPID_onFlashProgressMinorStep && call.progress->flashState == kDataSending &&
               call.progress->hasMinorSteps == 1 && call.progress->minor > 0 &&
               call.progress->minor == call.progress->maxMinor;
    });
    EXPECT_TRUE(dataStepsFollowed);
    EXPECT_EQ(drive.flashTarget().finishedDownloads(), 1u);
    expectTheFilesOnTheDrive();
    // The device still answers the client after its flash.
    ASSERT_EQ(device->get_Parameter(4, 40, 1, &value), S_OK);
    EXPECT_EQ(value, 7);
}

// The erase never ends, so the run is surely still waiting when it is cancelled.
TEST_F(FlasherDriveClient, ACancelEndsTheRunUserStoppedAndANewFlashSucceeds)
{
    // The fault has to be set before flashDevice so that the run meets it. The lambda is called on
    // the spot and only serves to fill in one field of the struct.
    setFlashFaults([] {
        qoma::sim::FlashFaults flash;
        flash.eraseNeverEnds = true;
        return flash;
    }());
    listen();
    ASSERT_EQ(load(at("image.fw")), S_OK);
    ASSERT_EQ(flasher->flashDevice(device.get(), 1), S_OK);
    ASSERT_TRUE(pumpToMajorStep(kErasing));

    // A second call during a run is refused with its own code and leaves the first run alone,
    // which is still there to be cancelled below.
    const HRESULT busy = flasher->flashDevice(device.get(), 1);
    EXPECT_EQ(busy, static_cast<HRESULT>(0x80040F10));
    EXPECT_EQ(errorText(busy), "The flash process is busy.");

    ASSERT_EQ(flasher->cancelFlash(device.get()), S_OK);
    // Nothing is pumped between the cancel and this check, so the event must have been delivered
    // within the call itself. The final state comes later, through the pump.
    EXPECT_TRUE(log->hasEndState(kCancelAsked)) << "told before cancelFlash returned";
    ASSERT_TRUE(pumpToEndState(kUserStopped));
    EXPECT_EQ(drive.flashTarget().finishedDownloads(), 0u);

    // Without this the next erase would hang as well.
    setFlashFaults({});
    // Both the wait and the exact end-state list look at the whole log. Left uncleared, it would
    // still hold the cancelled run's states in front of the new ones.
    log->clear();
    // No new load is needed: the firmware and its flash-API data are still held after a cancelled
    // run.
    ASSERT_EQ(flasher->flashDevice(device.get(), 1), S_OK);
    ASSERT_TRUE(pumpToEndState(kSucceeded));
    EXPECT_EQ(log->endStates(), (std::vector<LONG>{kRunning, kSucceeded}));
    EXPECT_EQ(drive.flashTarget().finishedDownloads(), 1u);
    expectTheFilesOnTheDrive();
}

// A refused call: its HRESULT, the text the flasher gives for it, and a
// drive left without a download.
class FlasherRefusal;
// The call takes the fixture as an argument because rows are built when the suite is instantiated,
// long before SetUp has made a flasher and a device.
struct RefusalRow {
    const char* name;
    std::function<HRESULT(FlasherRefusal&)> call;
    HRESULT result;
    const char* text; // the start of the text
};

void PrintTo(const RefusalRow& row, std::ostream* out)
{
    *out << row.name;
}

// The using lines make protected members public, because the lambdas in the rows are not members
// of the fixture and could not reach them otherwise.
class FlasherRefusal : public FlasherDriveClient, public ::testing::WithParamInterface<RefusalRow> {
public:
    using FlasherDriveClient::at;
    using FlasherDriveClient::device;
    using FlasherDriveClient::drive;
    using FlasherDriveClient::flasher;
    using FlasherDriveClient::load;
    using FlasherDriveClient::manager;
};

TEST_P(FlasherRefusal, GivesItsResultAndText)
{
    const RefusalRow& row = GetParam();
    const HRESULT result = row.call(*this);
    EXPECT_EQ(result, row.result);
    const std::string text = errorText(result);
    // rfind with position 0 can match only at the start, so this is a prefix check. It leaves room
    // for details after the sentence, such as the name of a file that cannot be opened.
    EXPECT_EQ(text.rfind(row.text, 0), 0u) << text;
    EXPECT_EQ(drive.flashTarget().finishedDownloads(), 0u);
}

HRESULT loadThen(FlasherRefusal& t, const std::function<HRESULT(FlasherRefusal&)>& then)
{
    // A failed load is returned as the row's result, so the mismatch shows the load's own code
    // rather than that of a later call.
    const HRESULT loaded = t.load(t.at("image.fw"));
    return loaded == S_OK ? then(t) : loaded;
}

INSTANTIATE_TEST_SUITE_P(
    Client, FlasherRefusal,
    ::testing::Values(
        RefusalRow{"FlashWithoutFirmware", [](FlasherRefusal& r) { return r.flasher->flashDevice(r.device.get(), 1); },
                   static_cast<HRESULT>(0x80040F0A), "No firmware is loaded."},
        RefusalRow{"MissingFirmwareFile", [](FlasherRefusal& r) { return r.load(r.at("none.fw")); },
                   static_cast<HRESULT>(0x80040F02), "The firmware file cannot be opened."},
        RefusalRow{"DriveOfAnotherFamily",
                   [](FlasherRefusal& r) {
                       // The drive now reports 2C while the firmware header says 2B. The change
                       // comes after SetUp has connected the drive.
                       r.drive.define(1, 7, qoma::sim::ObjectEntry{0x2C, 2});
                       return loadThen(r, [](FlasherRefusal& s) { return s.flasher->flashDevice(s.device.get(), 1); });
                   },
                   static_cast<HRESULT>(0x80040F0B), "The firmware is not compatible with the device."},
        RefusalRow{"NoDevice",
                   [](FlasherRefusal& r) {
                       // The firmware is loaded first, so the null device is the only thing wrong
                       // with the call.
                       return loadThen(r, [](FlasherRefusal& s) { return s.flasher->flashDevice(nullptr, 1); });
                   },
                   static_cast<HRESULT>(0x80040F00), "No usable device for flashing."},
        RefusalRow{"ProtocolWithoutFlashing",
                   [](FlasherRefusal& r) {
                       return loadThen(r, [](FlasherRefusal& s) {
                           Bstr protocol("ModbusTCP");
                           // The protocol is switched only after the load, because the flash-API
                           // file lies in the ModbusRS485 folder and there is none for ModbusTCP
                           // here.
                           EXPECT_EQ(s.manager->put_protocolName(protocol.get()), S_OK);
                           return s.flasher->flashDevice(s.device.get(), 0);
                       });
                   },
                   static_cast<HRESULT>(0x80040F11), "The device's protocol has no flash protocol."}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qoma::testing

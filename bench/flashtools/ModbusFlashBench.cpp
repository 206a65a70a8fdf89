// A firmware download of 256 kB over Modbus RTU at 115200 baud into the
// simulated drive, which keeps the line's timing and erases at once, side by
// side in alternating rounds, each on a line of its own:
// - ours: flash process, flash protocol, Modbus RTU protocol, the serial
//   transport and rtulink;
// - libmodbus sending the same telegrams (the telegram table of a Modbus
//   flash) with the same pauses.
// ratio is the time a download takes over its floor: the telegrams the flash
// sequence prescribes, each request and reply at 11 bits a character with
// the 3.5-character silence after each exchange, plus the sequence's pauses
// (20 ms after the flash request, after the jump into the flash API and
// between two erase-state queries). Goal for ours: at most 1.10.
#include "RtuLine.h"
#include "SRecordText.h"
#include "SideBySide.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "environment/ComponentFolders.h"
#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashProcess.h"
#include "flashtools/FlashState.h"
#include "flashtools/flashprotocol/FlashProtocolModbusRtu.h"
#include "flashtools/flashprotocol/FlashTelegramCodes.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace Nexolink;
using Clock = std::chrono::steady_clock;
namespace telegram = Nexolink::FlashTelegram;

constexpr int kCom = 19;
constexpr std::uint32_t kBaud = 115200;
constexpr std::size_t kFirmwareBytes = 256 * 1024;
constexpr std::size_t kApiBytes = 4 * 1024;
constexpr int kRounds = 3;
constexpr std::chrono::seconds kFlashWait{600};

// Bytes on the wire (CRC included) of a function 16 request with n data
// bytes and of its reply, and of a function 3 request of two registers and
// its reply.
constexpr double writeRequest(double n)
{
    return 9 + n;
}
constexpr double kWriteReply = 8;
constexpr double kReadRequest = 8;
constexpr double kReadReply = 9;
constexpr double kSilence = 3.5;

// Chunks of one image as the flash sequence cuts them: each block into
// pieces of at most the Modbus protocol's longest data.
template <class Each>
void forEachChunk(const SegmentList& segments, Each&& each)
{
    const int32_t longest = FieldbusProtocolModbusBase::kMaxDataLength;
    for (const SegmentData& segment : segments) {
        uint32_t address = segment.getAddress();
        for (const SegmentBlock& block : segment.getBlocks()) {
            for (int32_t at = 0; at < block.length; at += longest) {
                const int32_t n = std::min(longest, block.length - at);
                each(address + static_cast<uint32_t>(at / 2), block.data.data() + at, n);
            }
            address += static_cast<uint32_t>(block.length / 2);
        }
    }
}

// The floor of one download in seconds.
double floorSeconds(const SegmentList& api, const SegmentList& firmware, unsigned eraseQueries)
{
    const double actionWrite = writeRequest(4) + kWriteReply + kSilence;
    double chars = 2 * actionWrite; // test word, flash request
    const auto image = [&](const SegmentList& segments) {
        forEachChunk(segments, [&](uint32_t, const uint8_t*, int32_t n) {
            // The protocol writes whole registers, at least two.
            const double data = std::max<int32_t>(4, (n + 1) / 2 * 2);
            chars += actionWrite + writeRequest(8) + kWriteReply + kSilence + actionWrite + writeRequest(data) +
                     kWriteReply + kSilence;
        });
    };
    image(api);
    chars += actionWrite;     // jump into the flash API
    chars += 2 * actionWrite; // erase command and section mask
    chars += eraseQueries * (actionWrite + kReadRequest + kReadReply + kSilence);
    image(firmware);
    chars += actionWrite; // finish
    const double pauses = std::chrono::duration<double>(telegram::kDrivePause).count() * 2 +
                          std::chrono::duration<double>(telegram::kErasePollInterval).count() * (eraseQueries - 1);
    return chars * 11.0 / kBaud + pauses;
}

// A drive with its flash target, on a line with its timing; it erases at once.
struct FlashDrive : qoma::bench::TimedRtuDrive {
    FlashDrive() : TimedRtuDrive(kBaud) { drive.setFlashEraseTimePerSection(std::chrono::milliseconds(0)); }
};

// One download by our flash process; false when it did not finish.
bool flashByOurs(FlashProtocolModbusRtu& protocol, const std::shared_ptr<FlashData>& firmware,
                 const std::shared_ptr<FlashApiData>& api)
{
    auto process = std::make_shared<FlashProcess>();
    protocol.setFlashProcess(process);
    process->startFlash(firmware, api, std::shared_ptr<FlashProtocolInterface>(&protocol, [](auto*) {}));
    if (!process->waitForEnd(kFlashWait)) {
        process->stop();
        process->waitForEnd(kFlashWait);
        return false;
    }
    return process->getFlashProcessState().getEndState() == FlashEndState::FINISHED_SUCCESSFULL;
}

// libmodbus writing the telegram table of a flash.
class LibmodbusFlasher {
public:
    explicit LibmodbusFlasher(modbus_t* ctx) : ctx_(ctx) {}

    bool flash(const SegmentList& api, const SegmentList& firmware)
    {
        using namespace telegram;
        if (!writeValue(kTestModeObject, kTestWord) || !writeValue(kFlashRequestObject, ACTION_FLASH_REQUEST))
            return false;
        std::this_thread::sleep_for(kDrivePause);
        if (!image(api, ACTION_API_ADDRESS, ACTION_API_DATA) || !writeValue(kActionObject, JumpFlashAPI)) return false;
        std::this_thread::sleep_for(kDrivePause);
        if (!writeValue(kActionObject, ACTION_ERASE_SECTIONS) || !writeValue(kActionDataObject, kSectionMask))
            return false;
        for (;;) {
            if (!writeValue(kActionObject, ACTION_ERASE_STATE)) return false;
            uint16_t state[2] = {};
            if (modbus_read_registers(ctx_, registerOf(kActionDataObject), 2, state) != 2) return false;
            if ((state[1] & kSectionMask) == 0) break;
            std::this_thread::sleep_for(kErasePollInterval);
        }
        return image(firmware, ACTION_FLASH_ADDRESS, ACTION_FLASH_DATA) && writeValue(kActionObject, ACTION_FINISH);
    }

private:
    static int registerOf(const FlashObjectAddress& object) { return object.index * 256 + object.subindex * 2; }
    bool writeRegisters(const FlashObjectAddress& object, const uint16_t* words, int count)
    {
        return modbus_write_registers(ctx_, registerOf(object), count, words) == count;
    }
    bool writeValue(const FlashObjectAddress& object, uint32_t value)
    {
        const uint16_t words[2] = {static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)};
        return writeRegisters(object, words, 2);
    }
    bool image(const SegmentList& segments, uint32_t addressAction, uint32_t dataAction)
    {
        bool ok = true;
        forEachChunk(segments, [&](uint32_t address, const uint8_t* bytes, int32_t n) {
            if (!ok) return;
            const uint32_t words = static_cast<uint32_t>(n / 2);
            const uint16_t info[4] = {static_cast<uint16_t>(words >> 16), static_cast<uint16_t>(words),
                                      static_cast<uint16_t>(address >> 16), static_cast<uint16_t>(address)};
            uint16_t data[128] = {};
            for (int32_t i = 0; i < n; i += 2)
                data[i / 2] = static_cast<uint16_t>(bytes[i] << 8 | (i + 1 < n ? bytes[i + 1] : 0));
            const int count = std::max(2, (n + 1) / 2);
            ok = writeValue(telegram::kActionObject, addressAction) &&
                 writeRegisters(telegram::kActionDataObject, info, 4) &&
                 writeValue(telegram::kActionObject, dataAction) &&
                 writeRegisters(telegram::kActionDataObject, data, count);
        });
        return ok;
    }

    modbus_t* ctx_;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void BM_Flash256kBesideLibmodbus(benchmark::State& state)
{
    setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/"));
    qoma::testing::TempFolder folder("qoma-bench-flash");
    const std::string firmwareFile = folder.directory() + "/image.fw";
    const std::string apiFile = folder.directory() + "/X1.api";
    writeFile(firmwareFile, qoma::bench::sRecordText(kFirmwareBytes, 0x10000, qoma::bench::kFirmwareHeader));
    writeFile(apiFile, qoma::bench::sRecordText(kApiBytes, 0x200));
    std::shared_ptr<FlashData> firmware = FlashDataFactory::create(corvane::WString::fromUtf8(firmwareFile));
    std::shared_ptr<FlashApiData> api = FlashApiDataFactory::create(corvane::WString::fromUtf8(apiFile));
    firmware->readAll();
    api->readAll();

    qoma::testing::PortFolder ports;
    FlashDrive ours, theirs;
    ports.link(kCom, ours.rtu->devicePath());
    const auto transport = qoma::bench::rtuTransport(kCom, kBaud);
    if (!transport) return state.SkipWithError("COM port not listed");
    FieldbusProtocolModbusRtu fieldbus(0);
    fieldbus.setHardwareInterface(transport);
    if (fieldbus.openInterface(1) != 1) return state.SkipWithError("cannot open the line");
    FlashProtocolModbusRtu flashProtocol(fieldbus, 1);

    modbus_t* ctx = modbus_new_rtu(theirs.rtu->devicePath().c_str(), static_cast<int>(kBaud), 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx) modbus_free(ctx);
        return state.SkipWithError("libmodbus set-up failed");
    }
    LibmodbusFlasher libmodbus(ctx);

    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const bool oursFirst = round % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool ourTurn = (turn == 0) == oursFirst;
                FlashDrive& drive = ourTurn ? ours : theirs;
                const unsigned downloadsBefore = drive.drive.flashTarget().finishedDownloads();
                const auto start = Clock::now();
                const bool done = ourTurn ? flashByOurs(flashProtocol, firmware, api)
                                          : libmodbus.flash(api->getSegments(), firmware->getSegments());
                const std::chrono::duration<double> taken = Clock::now() - start;
                const auto target = drive.drive.flashTarget();
                if (!done || target.finishedDownloads() != downloadsBefore + 1) {
                    state.SkipWithError(ourTurn ? "our download failed" : "the libmodbus download failed");
                    break;
                }
                // The drive counts the erase queries of its current download.
                const double floor = floorSeconds(api->getSegments(), firmware->getSegments(), target.erasePolls());
                figures.add(ourTurn ? "ours_ratio" : "libmodbus_ratio", taken.count() / floor);
                if (ourTurn) state.counters["floor_s"] = floor;
            }
        }
    }
    figures.report(state, "flash 256 kB");
    modbus_close(ctx);
    modbus_free(ctx);
    fieldbus.closeInterface();
}

} // namespace

BENCHMARK(BM_Flash256kBesideLibmodbus)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

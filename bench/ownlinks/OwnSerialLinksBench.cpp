// Every parameter of the sample description read from the simulated drive
// over the program's own serial links, each beside its floor: a bare client
// that sends the same frames on the same pseudo-terminal and reads each
// answer up to its known end, nothing more. The two take turns in batches of
// one whole read; per batch: the time of the whole read (ms) and the link's
// time over the floor's of the same round (ratio).
//
// The maker's ASCII protocol: the drive's ASCII front end (no line timing,
// so the floor is the round trip through the system). Modbus RTU: librtulink
// under the program's Modbus link, the drive keeping the line's timing at
// 38400 baud; objects from index 128 on go through the indirect pair 22.10
// and 22.11 on both sides.
#include "SideBySide.h"
#include "core/AppState.h"
#include "link/Modbus.h"
#include "link/RtuLibrary.h"
#include "link/SampleDrive.h"
#include "link/Schicht2ser.h"
#include "link/Schicht4ser.h"
#include "link/TermiosLine.h"
#include "params/ParaListe.h"
#include "params/paraGruppe.h"
#include "params/parameter.h"

#include "fixtures/rtu/PortFolder.h"
#include "qoma/serial/SerialPort.h"
#include "qoma/sim/AsciiFrontEnd.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/RtuRequest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;
using Object = std::pair<qint16, qint16>;
using Bytes = std::vector<std::uint8_t>;

constexpr int kAsciiCom = 31;
constexpr int kRtuCom = 32;
constexpr std::uint8_t kAsciiAddress = 5;
constexpr std::uint8_t kSlave = 1;
constexpr std::uint32_t kRtuBaud = 38400;
constexpr auto kAnswerWait = std::chrono::seconds(2);

// Every object the sample's parameters name, once each.
std::vector<Object> sampleObjects()
{
    gui::ParaListe list;
    if (!list.ladeGdbDatei(guitest::kSampleDatabase + u'/' + guitest::kServoSample)) return {};
    std::set<Object> seen;
    std::vector<Object> objects;
    for (const auto& group : list.paraAlleGrpListe)
        for (const auto& p : group->ParaListe)
            if (seen.insert({p->Index, p->subindex}).second) objects.emplace_back(p->Index, p->subindex);
    return objects;
}

// A bare client's port on a device, raw at a baud rate.
bool openBare(serial::SerialPort& port, const std::filesystem::path& device, std::uint32_t baud, serial::Parity parity)
{
    if (port.open(device) != 0) return false;
    serial::LineSettings line;
    line.baud = baud;
    line.parity = parity;
    if (port.configure(line) != 0) return false;
    port.setTimeouts({});
    return port.purge(true, true) == 0;
}

bool sendAll(serial::SerialPort& port, const void* bytes, std::size_t count)
{
    const auto written = port.write(static_cast<const std::uint8_t*>(bytes), count);
    return written.error == 0 && written.count == count;
}

// Reads up to and with the carriage return; nothing by the deadline: empty.
std::string asciiAnswer(serial::SerialPort& port)
{
    const auto deadline = Clock::now() + kAnswerWait;
    std::string answer;
    char buffer[64];
    while (answer.empty() || answer.back() != '\r') {
        if (port.waitForInput(deadline) != serial::LineWait::Input) return {};
        const auto got = port.readAvailable(reinterpret_cast<std::uint8_t*>(buffer), sizeof buffer);
        if (got.error != 0) return {};
        answer.append(buffer, got.count);
    }
    return answer;
}

// A batch: the whole read's milliseconds; nothing when an access failed.
std::optional<double> timed(const std::function<bool()>& read)
{
    const auto start = Clock::now();
    if (!read()) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One contender: its port opened and closed around each batch, untimed.
struct Side {
    std::function<bool()> open;
    std::function<bool()> read;
    std::function<void()> close;
};

std::optional<double> batch(const Side& side)
{
    if (!side.open()) return std::nullopt;
    const auto ms = timed(side.read);
    side.close();
    return ms;
}

void runSideBySide(benchmark::State& state, const std::string& name, int rounds, const Side& link, const Side& floor)
{
    bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Who goes first changes every round.
            const bool linkFirst = round % 2 == 0;
            const auto a = batch(linkFirst ? link : floor);
            const auto b = batch(linkFirst ? floor : link);
            if (!a || !b) return state.SkipWithError("an access failed");
            const double link = linkFirst ? *a : *b;
            const double floor = linkFirst ? *b : *a;
            figures.add(name + "_ms", link);
            figures.add("floor_ms", floor);
            figures.add("ratio", link / floor);
        }
    }
    figures.report(state, name);
}

void BM_OwnAsciiLinkBesideItsFloor(benchmark::State& state)
{
    const auto objects = sampleObjects();
    if (objects.empty()) return state.SkipWithError("the sample description cannot be read");
    sim::DriveCore drive;
    if (!guitest::driveFromSampleFile(drive, guitest::kServoSample))
        return state.SkipWithError("the sample names no drive");
    sim::AsciiSettings settings;
    settings.address = kAsciiAddress;
    sim::AsciiFrontEnd ascii(drive, settings);
    testing::PortFolder ports;
    ports.link(kAsciiCom, ascii.devicePath());
    const QString lineSettings = QStringLiteral("%1,E,8,1").arg(settings.baud);

    gui::AppState appState;
    gui::TermiosLine line;
    gui::Schicht2ser layer2(appState, line);
    gui::Schicht4ser layer4(appState, layer2);
    const Side link{[&] {
                        return layer2.openComPort(kAsciiCom, lineSettings) &&
                               layer2.checkDeviceAddress(kAsciiAddress).isEmpty();
                    },
                    [&] {
                        bool ok = true;
                        for (const auto& [index, subindex] : objects)
                            ok = !layer4.serReadObj(index, subindex, QString()).isEmpty() && ok;
                        return ok;
                    },
                    [&] { layer2.openComPort(0, QString()); }};
    serial::SerialPort port;
    const auto floorOpen = [&] {
        if (!openBare(port, ascii.devicePath(), settings.baud, serial::Parity::Even)) return false;
        char frame[8];
        const int selection = std::snprintf(frame, sizeof frame, "#%02u\r", unsigned{kAsciiAddress});
        return sendAll(port, frame, static_cast<std::size_t>(selection)) && !asciiAnswer(port).empty();
    };
    const auto floorRead = [&] {
        char frame[24];
        bool ok = true;
        for (const auto& [index, subindex] : objects) {
            std::snprintf(frame, sizeof frame, "02%02X%04X00000000\r", subindex & 0xFF, index & 0xFFFF);
            if (!sendAll(port, frame, 17)) return false;
            const std::string answer = asciiAnswer(port);
            ok = answer.size() == 17 && answer.compare(2, 6, frame + 2, 6) == 0 && ok;
        }
        return ok;
    };
    state.counters["objects"] = static_cast<double>(objects.size());
    runSideBySide(state, "own_ascii", static_cast<int>(state.range(0)), link,
                  {floorOpen, floorRead, [&] { port.close(); }});
}

// Frames of the bare Modbus client.
Bytes readRequest(quint16 reg)
{
    Bytes frame{kSlave, 0x03, static_cast<std::uint8_t>(reg >> 8), static_cast<std::uint8_t>(reg), 0, 2};
    sim::appendRtuCrc(frame);
    return frame;
}

Bytes writeRequest(quint16 reg, std::uint32_t value)
{
    Bytes frame{kSlave,
                0x10,
                static_cast<std::uint8_t>(reg >> 8),
                static_cast<std::uint8_t>(reg),
                0,
                2,
                4,
                static_cast<std::uint8_t>(value >> 24),
                static_cast<std::uint8_t>(value >> 16),
                static_cast<std::uint8_t>(value >> 8),
                static_cast<std::uint8_t>(value)};
    sim::appendRtuCrc(frame);
    return frame;
}

// One transaction: the reply read to its known length (an exception's five
// bytes, else replyBytes); false when it did not come whole or is an exception.
bool transact(serial::SerialPort& port, const Bytes& request, std::size_t replyBytes)
{
    if (!sendAll(port, request.data(), request.size())) return false;
    std::uint8_t reply[16];
    constexpr std::size_t kException = 5;
    if (port.read(reply, kException).count != kException) return false;
    if (reply[1] & 0x80) return false;
    const std::size_t rest = replyBytes - kException;
    return port.read(reply + kException, rest).count == rest && sim::rtuCrcValid(reply, replyBytes);
}

void BM_OwnRtuLinkBesideItsFloor(benchmark::State& state)
{
    const auto objects = sampleObjects();
    if (objects.empty()) return state.SkipWithError("the sample description cannot be read");
    sim::DriveCore drive;
    if (!guitest::driveFromSampleFile(drive, guitest::kServoSample))
        return state.SkipWithError("the sample names no drive");
    sim::RtuSettings settings;
    settings.address = kSlave;
    settings.baud = kRtuBaud;
    settings.lineTiming = true;
    sim::RtuFrontEnd rtu(drive, settings);
    testing::PortFolder ports;
    ports.link(kRtuCom, rtu.devicePath());

    gui::AppState appState;
    appState.gModbusAddress = kSlave;
    appState.gModbusAddrHex = QStringLiteral("01");
    gui::BoundRtuLibrary library{QStringLiteral(QOMA_PROGRAM_DIR)};
    if (!library.bound()) return state.SkipWithError("librtulink cannot be loaded");
    gui::Modbus modbus(appState, library);
    const Side link{[&] { return modbus.openModbusPort(kRtuCom, QStringLiteral("%1,N,8,1").arg(kRtuBaud)); },
                    [&] {
                        bool ok = true;
                        for (const auto& [index, subindex] : objects)
                            ok = !modbus.readModbusObject(index, subindex).isEmpty() && ok;
                        return ok;
                    },
                    [&] { modbus.closeModbusPort(); }};
    const auto indirectAddress = gui::Modbus::registerOf(gui::modbusobj::kIndirectIndex, gui::modbusobj::kIndirectAddressSub);
    const auto indirectValue = gui::Modbus::registerOf(gui::modbusobj::kIndirectIndex, gui::modbusobj::kIndirectValueSub);
    serial::SerialPort port;
    const auto floorOpen = [&] {
        if (!openBare(port, rtu.devicePath(), kRtuBaud, serial::Parity::None)) return false;
        port.setTimeouts({20, 2000, 1000});
        return true;
    };
    const auto floorRead = [&] {
        bool ok = true;
        for (const auto& [index, subindex] : objects) {
            if (index >= gui::modbusobj::kFirstIndirectIndex) {
                const auto address = static_cast<std::uint32_t>(subindex) << 16 | static_cast<std::uint16_t>(index);
                ok = transact(port, writeRequest(*indirectAddress, address), 8) &&
                     transact(port, readRequest(*indirectValue), 9) && ok;
            } else if (const auto reg = gui::Modbus::registerOf(index, subindex)) {
                ok = transact(port, readRequest(*reg), 9) && ok;
            }
        }
        return ok;
    };
    state.counters["objects"] = static_cast<double>(objects.size());
    runSideBySide(state, "own_rtu", static_cast<int>(state.range(0)), link,
                  {floorOpen, floorRead, [&] { port.close(); }});
}

} // namespace

BENCHMARK(BM_OwnAsciiLinkBesideItsFloor)->Arg(11)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OwnRtuLinkBesideItsFloor)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

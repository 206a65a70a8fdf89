// The program's own CANopen and PROFIBUS-DP links reading every parameter of
// the servo sample (the description's objects, one access each) from the
// simulated drive over the stand-in vendor libraries, beside each link's
// floor in the same run: a bare client of the same library, on the same open
// adapter or logged-on master, that sends each request and polls for its
// answer as fast as the library returns (CAN: the SDO upload and the answer
// of its identifier; DP: the request telegram and inputs until they echo its
// object). Batches of the two alternate; each figure is reported as its
// spread (min, median, max), and link_ratio is the link's time over the
// floor's, batch pair by batch pair.
#include "core/AppState.h"
#include "core/StringTable.h"
#include "link/CanLightLibrary.h"
#include "link/ConnectSteps.h"
#include "link/DpLibrary.h"
#include "link/SampleDrive.h"
#include "link/Schicht4.h"
#include "link/Schicht4can.h"
#include "link/Schicht4pbdp.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "params/ParaListe.h"
#include "params/paraGruppe.h"
#include "params/parameter.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include "qoma/sim/VendorBusFrontEnd.h"

#include "SideBySide.h"


#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace qoma;
using Clock = std::chrono::steady_clock;
using Objects = std::vector<std::pair<qint16, qint16>>;

// Pairs of batches; the order within a pair swaps each round.
constexpr int kRounds = 9;
// Target length of one batch, from which the number of passes is derived.
constexpr auto kBatchTime = std::chrono::milliseconds(400);

// The drive on the vendor bus, and the program's side up to its object access.
struct Rig {
    Rig() : bus(drive), window(test.state), list(gui::ParameterContext{&test.state, nullptr}), link(test.state, list),
            steps(test.state, link, list)
    {
        ::setenv("QOMA_SIM_SOCKET", bus.socketPath().c_str(), 1);
        test.state.gUseComponent = false;
        test.state.gParaListe = &list;
        // The list and the link need each other: the link is constructed with the list, so the
        // list can get its object access only here.
        list.setObjectAccess(&link);
        // The drive is filled only once the sample file is installed. A failure does not throw; it
        // leaves ready false, which each benchmark checks before it connects.
        ready = guitest::installSampleFile(test.state.programFolder, guitest::kServoSample) &&
                guitest::driveFromSampleFile(drive, guitest::kServoSample);
    }
    // Runs before the members are destroyed, so the variable is gone before the socket's owner is.
    ~Rig() { ::unsetenv("QOMA_SIM_SOCKET"); }

    // Every object of the description, once.
    Objects objects() const
    {
        // Groups may share an object. insert().second is false for a repeat, so an object found in
        // two groups is read once, at its first place in the list.
        std::set<std::pair<qint16, qint16>> seen;
        Objects all;
        for (const auto& group : list.paraAlleGrpListe)
            for (const auto& p : group->ParaListe)
                if (seen.insert({p->Index, p->subindex}).second) all.emplace_back(p->Index, p->subindex);
        return all;
    }

    bool readAll(const Objects& objects)
    {
        // An empty text counts as a failed read and ends the pass.
        for (const auto& [index, subindex] : objects)
            if (link.readObject(index, subindex, QString()).isEmpty()) return false;
        return true;
    }

    // Members are built in this order and destroyed in reverse. The constructor hands references
    // to earlier members on to later ones, so moving a member above one it uses would break that.
    guitest::TestState test;
    sim::DriveCore drive;
    sim::VendorBusFrontEnd bus;
    guitest::FakeShell window;
    gui::ParaListe list;
    gui::Schicht4 link;
    gui::ConnectSteps steps;
    bool ready = false;
};

// Runs both contenders in alternating batches and reports them.
void sideBySide(benchmark::State& state, const char* label, const std::function<bool()>& link,
                const std::function<bool()>& floor, std::size_t objects)
{
    // Gives the mean microseconds of one pass over all objects. A steady clock never yields a
    // negative time, so -1 can stand for a failed read.
    const auto batch = [](const std::function<bool()>& readAll, int count) -> double {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            if (!readAll()) return -1;
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
    };
    const auto probeStart = Clock::now();
    if (!link() || !floor()) return state.SkipWithError("a read failed");
    // One pass of each contender, halved, is the average pass.
    const std::chrono::duration<double> probe = (Clock::now() - probeStart) / 2;
    // An average pass of 20 ms gives 400 / 20 = 20 passes per batch; one of 500 ms gives 0.8, cut
    // to 0 and raised to 1. Both contenders run the same count, so the slower one's batches last
    // longer.
    const int perBatch = std::max(1, static_cast<int>(std::chrono::duration<double>(kBatchTime) / probe));
    bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Even rounds start with the link, odd ones with the floor, so that a drift in the
            // machine's speed does not always fall on the same side.
            const bool linkFirst = round % 2 == 0;
            const double a = batch(linkFirst ? link : floor, perBatch);
            const double b = batch(linkFirst ? floor : link, perBatch);
            if (a < 0 || b < 0) return state.SkipWithError("a read failed");
            // Undoes the swap: a is whichever ran first.
            const double ours = linkFirst ? a : b;
            const double bare = linkFirst ? b : a;
            figures.add("link_us_per_object", ours / static_cast<double>(objects));
            figures.add("floor_us_per_object", bare / static_cast<double>(objects));
            // Both times cover the same objects, so their number cancels out: 3000 us over 2000 us
            // is 1.5.
            figures.add("link_ratio", ours / bare);
        }
    }
    state.counters["objects"] = static_cast<double>(objects);
    figures.report(state, label);
}

void ownCanBesideItsFloor(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready) return state.SkipWithError("no sample description");
    gui::BoundCanLightLibrary library(QStringLiteral(QOMA_PROGRAM_DIR));
    gui::Schicht4can can(rig.test.state, library);
    gui::VerbindCanLogic dialog(rig.test.state, can, library, rig.steps);
    rig.link.setOwnLink(gui::connectionkind::kCan, &can);
    dialog.Form_Load();
    dialog.Check1_Click(true); // no connection test in between
    dialog.ConnectCANButton_Click();
    // Whether the connect worked is read from the connection kind in the shared state.
    if (rig.test.state.gConnectionKind != gui::connectionkind::kCan) return state.SkipWithError("no CAN connect");
    const Objects objects = rig.objects();
    // Each identifier is a base plus the node number, so frames of another node do not match.
    const quint32 request = gui::Schicht4can::kSdoRequest + static_cast<quint32>(can.gCanNodeId);
    const quint32 answer = gui::Schicht4can::kSdoAnswer + static_cast<quint32>(can.gCanNodeId);
    const auto bare = [&] {
        for (const auto& [index, subindex] : objects) {
            const quint16 onBus = gui::Schicht4can::busIndex(index);
            PcanLightMsg m{};
            m.id = request;
            m.msgType = PCANLIGHT_MSGTYPE_STANDARD;
            m.len = 8;
            // The CANopen upload request: command byte, index low byte first, subindex, the other
            // bytes zero. Bus index 0x2001 with subindex 3 goes out as 40 01 20 03.
            m.data[0] = 0x40;
            m.data[1] = static_cast<quint8>(onBus);
            m.data[2] = static_cast<quint8>(onBus >> 8);
            m.data[3] = static_cast<quint8>(subindex);
            if (library.CAN_Write(can.gCanHardware, m) != PCANLIGHT_OK) return false;
            // Every object gets its own two seconds.
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            PcanLightMsg in{};
            for (;;) {
                // An empty queue and a frame with another identifier are treated alike: poll again
                // at once, with no sleep that would add to the floor.
                if (library.CAN_Read(can.gCanHardware, in) == PCANLIGHT_OK && in.id == answer) break;
                if (Clock::now() > deadline) return false;
            }
        }
        return true;
    };
    sideBySide(state, "own CAN link", [&] { return rig.readAll(objects); }, bare, objects.size());
    // Reached after a failed read too, because sideBySide then returns normally. The library and
    // channel are still alive here.
    dialog.verbindungTrennenCAN(false);
}

void ownDpBesideItsFloor(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready) return state.SkipWithError("no sample description");
    gui::BoundDpLibrary library(QStringLiteral(QOMA_PROGRAM_DIR));
    gui::Schicht4pbdp channel(rig.test.state, library);
    gui::VerbindPbdpLogic dialog(rig.test.state, channel, rig.link, rig.steps);
    rig.link.setOwnLink(gui::connectionkind::kProfibus, &channel);
    dialog.Form_Load();
    dialog.ConnectPBDPButton_Click();
    if (rig.test.state.gConnectionKind != gui::connectionkind::kProfibus)
        return state.SkipWithError("no PROFIBUS-DP connect");
    const Objects objects = rig.objects();
    // The bare client uses the channel's logged-on record.
    const auto bare = [&] {
        // A reference, not a copy: call() takes no telegram, so the request is placed in this
        // record and the inputs are read back from it.
        dpn_interface& record = channel.gPbdpInterface;
        for (const auto& [index, subindex] : objects) {
            // Clears what the previous object's answer left in the buffer.
            std::fill(std::begin(record.user_data), std::end(record.user_data), 0);
            record.user_data[0] = 0x10;
            record.user_data[1] = static_cast<quint8>(subindex);
            // The index goes high byte first here, unlike on CAN: index 300 (0x012C) with subindex
            // 1 fills bytes 1 to 3 with 01 01 2C.
            record.user_data[2] = static_cast<quint8>(static_cast<quint16>(index) >> 8);
            record.user_data[3] = static_cast<quint8>(index);
            // Kept apart because reading the inputs overwrites user_data.
            const std::array<quint8, 4> sent{record.user_data[0], record.user_data[1], record.user_data[2],
                                             record.user_data[3]};
            record.station = static_cast<quint8>(channel.gPbdpSlaveAddress);
            record.length = gui::Schicht4pbdp::kTelegramLength;
            if (channel.call(gui::DpFunction::OutSlv) != 0) return false;
            const auto deadline = Clock::now() + std::chrono::seconds(5);
            for (;;) {
                // The record serves both directions, so station and length are set afresh before
                // every call.
                record.station = static_cast<quint8>(channel.gPbdpSlaveAddress);
                record.length = gui::Schicht4pbdp::kTelegramLength;
                if (channel.call(gui::DpFunction::InSlv) != 0) return false;
                // Until the drive has answered, the inputs can still show the previous object.
                // objects() holds no duplicates, so within a pass neighbouring requests differ and
                // an old echo cannot match.
                if (record.user_data[1] == sent[1] && record.user_data[2] == sent[2] && record.user_data[3] == sent[3])
                    break;
                // Checked after a poll, so the inputs are read at least once per object.
                if (Clock::now() > deadline) return false;
            }
        }
        return true;
    };
    sideBySide(state, "own PROFIBUS-DP link", [&] { return rig.readAll(objects); }, bare, objects.size());
    dialog.verbindungTrennenPBDP(false);
}

} // namespace

// One iteration already holds all rounds: 9 pairs of batches of about 0.4 s, some 7 s in total.
BENCHMARK(ownCanBesideItsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ownDpBesideItsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

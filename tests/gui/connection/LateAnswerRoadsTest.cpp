// Every road of the program's own links, one row each, against a drive that
// answers every other read at once with an answer the link must refuse and
// with its own answer 100 ms later (LateAnswerPeer.h): a read fails or gets
// its own request's answer, never the one of the request before it. Further
// rows send that own answer between one and two time-outs after the request,
// behind a refused answer or behind nothing: it is waited out as long after
// a refused answer as after none. The CANopen link ends at a time-out, and a
// PROFIBUS-DP slave's input shows the answer to the last request it served
// only, so neither has a row with nothing before the late answer. The ASCII
// and Modbus RTU links (the latter through librtulink, whose object read is
// the library's own road) meet a scripted drive on a pseudo-terminal; the
// CANopen and PROFIBUS-DP links a scripted bus behind their library's calls,
// which keeps the same timing.
#include "link/CanLightLibrary.h"
#include "link/DpLibrary.h"
#include "link/Modbus.h"
#include "link/RtuLibrary.h"
#include "link/Schicht2ser.h"
#include "link/Schicht4can.h"
#include "link/Schicht4pbdp.h"
#include "link/Schicht4ser.h"
#include "link/TermiosLine.h"
#include "support/TestState.h"

#include "LibraryReadTotal.h"

#include "fixtures/LateAnswerPeer.h"
#include "fixtures/RowNames.h"
#include "fixtures/rtu/PortFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;
using qoma::test::PrintTo;
using testing::kLateBy;
using testing::refusedFirst;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kCom = 14;
constexpr qint16 kIndex = 28;
constexpr qint16 kSubindex = 2;

// How the own answer of a read refused first comes: kLateBy behind the
// refused answer; or a quarter time-out past the link's time-out, behind a
// refused answer or behind nothing.
enum class Late { BehindARefusal, PastTheTimeoutBehindARefusal, PastTheTimeoutBehindNothing };

milliseconds lateBy(Late late, milliseconds timeout)
{
    return late == Late::BehindARefusal ? kLateBy : timeout * 5 / 4;
}

// The time-outs of the links on a pseudo-terminal: long enough that the late
// answer comes well inside the wait-out however loaded the machine.
constexpr milliseconds kSerialTimeout{400};

std::optional<std::uint32_t> valueOf(const QString& hex8)
{
    if (hex8.isEmpty()) return std::nullopt;
    return hex8.toUInt(nullptr, 16);
}

// A drive on the CAN bus behind the CAN light library, node 127: an upload
// request of the object read is answered as LateAnswerPeer.h says; refused
// first with another object's answer or with a download's confirmation.
class LateCanBus : public CanLightLibrary {
public:
    enum class Refusal { AnotherObject, WriteConfirmation };
    LateCanBus(Refusal refusal, milliseconds lateBy) : refusal_(refusal), lateBy_(lateBy) {}

    quint32 CAN_Init(int, quint16, int, int, quint32, quint16) override { return PCANLIGHT_OK; }
    quint32 CAN_Close(int) override { return PCANLIGHT_OK; }
    quint32 CAN_Write(int, PcanLightMsg& m) override
    {
        if (m.id != Schicht4can::kSdoRequest + kNode || m.data[0] != 0x40) return PCANLIGHT_OK;
        const int n = ++requests_;
        const Clock::time_point start = std::max(Clock::now(), busyUntil_);
        PcanLightMsg own = m;
        own.id = Schicht4can::kSdoAnswer + kNode;
        own.data[0] = 0x43;
        for (int i = 0; i < 4; ++i) own.data[4 + i] = static_cast<quint8>(static_cast<quint32>(n) >> (8 * i));
        busyUntil_ = start;
        if (refusedFirst(n)) {
            PcanLightMsg refused = own;
            if (refusal_ == Refusal::AnotherObject)
                ++refused.data[3];
            else
                refused.data[0] = 0x60;
            due_.push_back({start, refused});
            busyUntil_ = start + lateBy_;
        }
        due_.push_back({busyUntil_, own});
        return PCANLIGHT_OK;
    }
    quint32 CAN_Read(int, PcanLightMsg& m) override
    {
        if (due_.empty() || due_.front().first > Clock::now()) return PCANLIGHT_QRCVEMPTY;
        m = due_.front().second;
        due_.pop_front();
        return PCANLIGHT_OK;
    }

    static constexpr quint32 kNode = 127;

private:
    const Refusal refusal_;
    const milliseconds lateBy_;
    int requests_ = 0;
    Clock::time_point busyUntil_{};
    std::deque<std::pair<Clock::time_point, PcanLightMsg>> due_;
};

// A PROFIBUS-DP slave behind the master library: its input shows the answer
// to the last output telegram it has served, one at a time; a read of the
// object is answered as LateAnswerPeer.h says, refused first with another
// answer code or with another object's answer. A cleared output is answered
// with a cleared input; reads of other objects at once with 0.
class LateDpSlave : public DpLibrary {
public:
    enum class Refusal { AnswerCode, AnotherObject };
    using Telegram = std::array<quint8, 20>;
    LateDpSlave(Refusal refusal, milliseconds lateBy) : refusal_(refusal), lateBy_(lateBy) {}

    quint16 call(DpFunction function, dpn_interface& record) override
    {
        record.slv_state = DPN_SLV_DATA_EXCHANGE;
        record.sys_state = DPN_SYS_OPERATE;
        if (function == DpFunction::OutSlv) {
            Telegram out{};
            std::copy_n(record.user_data, out.size(), out.begin());
            if (out != lastOutput_) serve(out);
            lastOutput_ = out;
        } else if (function == DpFunction::InSlv) {
            Telegram in{};
            for (const auto& [when, telegram] : inputs_)
                if (when <= Clock::now()) in = telegram;
            std::copy(in.begin(), in.end(), record.user_data);
            record.length = static_cast<quint8>(in.size());
        }
        return 0;
    }

private:
    void serve(const Telegram& out)
    {
        const Clock::time_point start = std::max(Clock::now(), busyUntil_);
        busyUntil_ = start;
        Telegram in{};
        if (out[0] == 0) {
            inputs_.push_back({start, in});
            return;
        }
        std::copy_n(out.begin() + 1, 3, in.begin() + 1);
        in[0] = 0x20;
        const bool target = out[1] == kSubindex && (out[2] << 8 | out[3]) == kIndex;
        if (!target) {
            inputs_.push_back({start, in});
            return;
        }
        const int n = ++requests_;
        for (int i = 0; i < 4; ++i) in[7 - i] = static_cast<quint8>(static_cast<quint32>(n) >> (8 * i));
        if (refusedFirst(n)) {
            Telegram refused = in;
            if (refusal_ == Refusal::AnswerCode) {
                refused[0] = 0x30;
            } else {
                ++refused[1];
                std::fill(refused.begin() + 4, refused.begin() + 8, quint8{0xEE});
            }
            inputs_.push_back({start, refused});
            busyUntil_ = start + lateBy_;
        }
        inputs_.push_back({busyUntil_, in});
    }

    const Refusal refusal_;
    const milliseconds lateBy_;
    int requests_ = 0;
    Telegram lastOutput_{};
    Clock::time_point busyUntil_{};
    std::vector<std::pair<Clock::time_point, Telegram>> inputs_;
};

// The pace of a serial row: behind nothing, the own answer comes alone.
testing::LatePace serialPace(Late late)
{
    return {late != Late::PastTheTimeoutBehindNothing, lateBy(late, kSerialTimeout)};
}

void ownAscii(TestState& test, Late late)
{
    testing::PortFolder ports;
    testing::SerialLatePeer drive(testing::asciiReadScript(testing::AsciiRefusal::AbortOfAnotherObject),
                                  serialPace(late));
    ports.link(kCom, drive.devicePath());
    TermiosLine line;
    Schicht2ser layer2{test.state, line};
    Schicht4ser layer4{test.state, layer2};
    layer2.answerTimeout = kSerialTimeout;
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    testing::expectOwnAnswers([&](int) { return valueOf(layer4.serReadObj(kIndex, kSubindex, QString())); });
}

void ownRtu(TestState& test, Late late)
{
    testing::PortFolder ports;
    testing::SerialLatePeer drive(testing::rtuReadScript(), serialPace(late));
    ports.link(kCom, drive.devicePath());
    BoundRtuLibrary library{QStringLiteral(QOMA_PROGRAM_DIR)};
    Modbus modbus{test.state, library};
    test.state.gModbusAddress = 7;
    test.state.gModbusAddrHex = QStringLiteral("07");
    ASSERT_TRUE(modbus.openModbusPort(kCom, QStringLiteral("38400,E,8,1")));
    ASSERT_TRUE(shortenReadTotal(static_cast<std::uint32_t>(kSerialTimeout.count())));
    testing::expectOwnAnswers([&](int) { return valueOf(modbus.readModbusObject(kIndex, kSubindex)); });
    modbus.closeModbusPort();
}

void ownCan(TestState& test, LateCanBus::Refusal refusal, Late late)
{
    constexpr milliseconds kTimeout{300};
    LateCanBus bus(refusal, lateBy(late, kTimeout));
    Schicht4can can{test.state, bus};
    can.gCanNodeId = LateCanBus::kNode;
    can.timeoutMilliseconds = static_cast<qint32>(kTimeout.count());
    testing::expectOwnAnswers([&](int) { return valueOf(can.readObject(kIndex, kSubindex, QString())); });
}

void ownDp(TestState& test, LateDpSlave::Refusal refusal, Late late)
{
    constexpr milliseconds kTimeout{400};
    LateDpSlave slave(refusal, lateBy(late, kTimeout));
    Schicht4pbdp channel{test.state, slave};
    test.state.gConnectionKind = connectionkind::kProfibus;
    channel.gPbdpLoggedOn = true;
    channel.initEnd = [] { return true; };
    channel.timeoutMilliseconds = static_cast<qint32>(kTimeout.count());
    testing::expectOwnAnswers([&](int) { return valueOf(channel.readObject(kIndex, kSubindex, QString())); });
}

struct RoadRow {
    const char* name;
    void (*run)(TestState& test);
};

const RoadRow kRoads[] = {
    {"OwnAsciiAbortOfAnotherObject", [](TestState& test) { ownAscii(test, Late::BehindARefusal); }},
    {"OwnAsciiPastTheTimeoutBehindAnAbortOfAnotherObject",
     [](TestState& test) { ownAscii(test, Late::PastTheTimeoutBehindARefusal); }},
    {"OwnAsciiPastTheTimeoutBehindNothing", [](TestState& test) { ownAscii(test, Late::PastTheTimeoutBehindNothing); }},
    {"OwnRtuThroughRtulinkAnotherRegisterCount", [](TestState& test) { ownRtu(test, Late::BehindARefusal); }},
    {"OwnRtuThroughRtulinkPastTheTimeoutBehindAnotherRegisterCount",
     [](TestState& test) { ownRtu(test, Late::PastTheTimeoutBehindARefusal); }},
    {"OwnRtuThroughRtulinkPastTheTimeoutBehindNothing",
     [](TestState& test) { ownRtu(test, Late::PastTheTimeoutBehindNothing); }},
    {"OwnCanAnotherObject",
     [](TestState& test) { ownCan(test, LateCanBus::Refusal::AnotherObject, Late::BehindARefusal); }},
    {"OwnCanWriteConfirmationToARead",
     [](TestState& test) { ownCan(test, LateCanBus::Refusal::WriteConfirmation, Late::BehindARefusal); }},
    {"OwnCanPastTheTimeoutBehindAnotherObject",
     [](TestState& test) { ownCan(test, LateCanBus::Refusal::AnotherObject, Late::PastTheTimeoutBehindARefusal); }},
    {"OwnDpAnotherAnswerCode",
     [](TestState& test) { ownDp(test, LateDpSlave::Refusal::AnswerCode, Late::BehindARefusal); }},
    {"OwnDpAnotherObject",
     [](TestState& test) { ownDp(test, LateDpSlave::Refusal::AnotherObject, Late::BehindARefusal); }},
    {"OwnDpPastTheTimeoutBehindAnotherAnswerCode",
     [](TestState& test) { ownDp(test, LateDpSlave::Refusal::AnswerCode, Late::PastTheTimeoutBehindARefusal); }},
};

class LateAnswerRoads : public ::testing::TestWithParam<RoadRow> {};

TEST_P(LateAnswerRoads, AReadGetsItsOwnAnswerOrFails)
{
    TestState test;
    GetParam().run(test);
}

INSTANTIATE_TEST_SUITE_P(Roads, LateAnswerRoads, ::testing::ValuesIn(kRoads), qoma::test::RowName{});

} // namespace
} // namespace qoma::guitest

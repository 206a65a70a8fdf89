// The own CANopen and PROFIBUS-DP links take an answer only when it is the
// answer: each connects through its dialog's logic to the simulated drive
// over the stand-in library, and the answers are then made into answers that
// are not the answer, by the drive's fault switches or by a wrapper around
// the library (AnswerTaps.h). Every such answer fails the access; the link
// stays up and its next access gets its own answer.
#include "AnswerTaps.h"
#include "OwnFieldbusFixture.h"
#include "link/CanLightLibrary.h"
#include "link/ConnectSteps.h"
#include "link/DpLibrary.h"
#include "link/VerbindCanLogic.h"
#include "link/VerbindPbdpLogic.h"
#include "qoma/sim/VendorBusFrontEnd.h"
#include "qoma/simvendor/StandInHooks.h"

#include <dlfcn.h>

#include <cstdlib>

namespace qoma::guitest {
namespace {

using namespace qoma::gui;

const QString kProgramDir = QStringLiteral(QOMA_PROGRAM_DIR);
constexpr quint8 kNode = 127;
// A 32-bit object of the servo drive, and its value on the bus.
constexpr std::uint16_t kWideIndex = 50;
constexpr std::uint16_t kWideSub = 11;
constexpr std::uint32_t kWideValue = 12345678;
const QString kWideText = QStringLiteral("00BC614E");

template <typename Function>
Function hook(const char* library, const char* name)
{
    void* handle = ::dlopen((kProgramDir + u'/' + QString::fromLatin1(library)).toUtf8().constData(), RTLD_NOW);
    EXPECT_NE(handle, nullptr) << library;
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

std::string takeLog(const char* library, const char* name)
{
    const auto log = hook<size_t (*)(char*, size_t)>(library, name);
    std::string text(log(nullptr, 0) + 1, '\0');
    log(text.data(), text.size());
    return text.c_str();
}


// Connected through the dialog's logic; the accesses then go through a
// second link over the tap, which keeps the adapter open on a time-out (it
// only counts the loss) so the table's next row finds the link up.
class CanAnswers : public OwnFieldbusFixture {
protected:
    CanAnswers() : library(kProgramDir), can(test.state, library), logic(test.state, can, library, steps),
                   tap(library), tapped(test.state, tap)
    {
        hook<QomaSimPcanLightResetFn>("libpcan_usb.so", "qomasim_pcanlight_reset")();
        link.setOwnLink(connectionkind::kCan, &can);
        logic.Form_Load();
        tapped.timeoutMilliseconds = 150;
        tapped.verbindungTrennenCAN = [this](bool) { ++losses; };
    }

    void connect()
    {
        logic.ConnectCANButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kCan);
        ASSERT_TRUE(drive.write(kWideIndex, kWideSub, kWideValue).ok());
        tapped.gCanNodeId = can.gCanNodeId;
        link.setOwnLink(connectionkind::kCan, &tapped);
        window.errors.clear();
    }

    BoundCanLightLibrary library;
    Schicht4can can;
    VerbindCanLogic logic;
    CanAnswerTap tap;
    Schicht4can tapped;
    int losses = 0;
};

// An answer shorter than its command announces carries bytes the frame
// does not hold: the access fails, whatever the record's other bytes say.
TEST_F(CanAnswers, AnswerShorterThanItsCommandFailsTheAccess)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    const struct {
        const char* what;
        bool write;
        std::uint16_t index;
        std::uint16_t sub;
        std::size_t bytes;
    } rows[] = {
        {"32-bit read, address only", false, kWideIndex, kWideSub, 4},
        {"32-bit read, no bytes", false, kWideIndex, kWideSub, 0},
        {"32-bit read, one byte short", false, kWideIndex, kWideSub, 7},
        {"16-bit read, one byte short", false, 1, 10, 5},
        {"write confirmed without its subindex", true, 38, 3, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        sim::FaultSwitches faults;
        faults.answerBytes = row.bytes;
        drive.setFaults(faults);
        const QString answer = row.write ? link.writeObject(static_cast<qint16>(row.index), static_cast<qint16>(row.sub),
                                                            QStringLiteral("0x5"))
                                         : link.readObject(static_cast<qint16>(row.index),
                                                           static_cast<qint16>(row.sub), QString());
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        EXPECT_TRUE(lastError().contains(QStringLiteral("CAN SDO answer shorter than its command, data bytes: ") +
                                         QString::number(row.bytes)))
            << lastError().toStdString();
        drive.setFaults({});
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    }
    // An abort answer announces its code in bytes 4 to 7: one of 4 to 7
    // bytes is short, and the code the record still holds beyond them is
    // no code of this answer.
    for (const quint8 bytes : {4, 5, 6, 7}) {
        SCOPED_TRACE(bytes);
        tap.rewrite = [bytes](PcanLightMsg& m) {
            if (m.id != Schicht4can::kSdoAnswer + kNode) return;
            m.data[0] = 0x80;
            m.data[4] = 0x11;
            m.data[5] = 0x00;
            m.data[6] = 0x09;
            m.data[7] = 0x06;
            m.len = bytes;
        };
        EXPECT_TRUE(link.readObject(kWideIndex, kWideSub, QString()).isEmpty());
        EXPECT_TRUE(lastError().contains(QStringLiteral("CAN SDO answer shorter than its command, data bytes: ") +
                                         QString::number(bytes)))
            << lastError().toStdString();
        EXPECT_FALSE(lastError().contains(QStringLiteral("06090011"))) << lastError().toStdString();
        tap.clear();
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    }
    // A guarding answer without its state byte.
    tap.rewrite = [](PcanLightMsg& m) {
        if (m.id == Schicht4can::kNodeGuard + kNode) m.len = 0;
    };
    EXPECT_EQ(tapped.readNodeGuardState(), QString());
    tap.clear();
    EXPECT_FALSE(tapped.readNodeGuardState().isEmpty());
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kCan);
}

// The drive's answer with another identifier: another node's SDO answer,
// an emergency or a heartbeat. Put on the bus ahead of the drive's answer,
// each carries the request's object and a value of its own, which the
// access must not take.
TEST_F(CanAnswers, FramesOfOtherIdentifiersAheadOfTheAnswerAreNotItsValue)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    const quint8 lo = 0x32, hi = 0x30, sub = kWideSub; // object 50 travels at 0x3032
    const struct {
        const char* what;
        quint32 id;
    } rows[] = {
        {"another node's SDO answer", Schicht4can::kSdoAnswer + 5},
        {"an emergency of the drive", 0x80 + kNode},
        {"a heartbeat of the drive", Schicht4can::kNodeGuard + kNode},
        {"the drive's own SDO request", Schicht4can::kSdoRequest + kNode},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        tap.ahead = {canFrame(row.id, {0x43, lo, hi, sub, 0xEF, 0xBE, 0xAD, 0xDE})};
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    }
    EXPECT_TRUE(window.errors.isEmpty()) << lastError().toStdString();

    // The node-guard read likewise: an SDO answer ahead of the guarding answer.
    tap.ahead = {canFrame(Schicht4can::kSdoAnswer + kNode, {0x43, lo, hi, sub, 0, 0, 0, 0})};
    const QString state = tapped.readNodeGuardState();
    EXPECT_TRUE(state == QStringLiteral("5") || state == QStringLiteral("133")) << state.toStdString();
    EXPECT_EQ(losses, 0);
}

// A write of an object the description does not list sends the size its
// upload just answered with, not the size of whatever was read before.
TEST_F(CanAnswers, WriteOfAnUnlistedObjectSendsTheSizeItsUploadAnswered)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    constexpr std::uint16_t kUnlisted = 0x2100;
    drive.define(kUnlisted, 1, {0x1234, 2, sim::Access::ReadWrite});
    drive.define(kUnlisted, 2, {0x12, 1, sim::Access::ReadWrite});
    drive.define(kUnlisted, 3, {0x12345678, 4, sim::Access::ReadWrite});
    const struct {
        std::uint16_t sub;
        const char* command;
    } rows[] = {{1, "2B"}, {2, "2F"}, {3, "23"}, {1, "2B"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sub);
        // Read last: a 32-bit object.
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
        takeLog("libpcan_usb.so", "qomasim_pcanlight_call_log");
        EXPECT_EQ(link.writeObject(static_cast<qint16>(kUnlisted), static_cast<qint16>(row.sub), QStringLiteral("0x21")),
                  QStringLiteral("00000021"));
        const std::string calls = takeLog("libpcan_usb.so", "qomasim_pcanlight_call_log");
        EXPECT_NE(calls.find(std::string("CAN_Write(0x67F,0,8,") + row.command + " 00 21 " +
                             (row.sub == 1 ? "01" : row.sub == 2 ? "02" : "03")),
                  std::string::npos)
            << calls;
        EXPECT_EQ(drive.value(kUnlisted, row.sub), 0x21u);
    }
    EXPECT_TRUE(window.errors.isEmpty()) << lastError().toStdString();
}

// The SDO answers that are not the answer of the request, one row each: the
// access fails; once the bus is right again the next access of the object
// gets its own answer (nothing of the row reaches it).
TEST_F(CanAnswers, AnswerThatIsNotTheAnswerFailsTheAccess)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    using Rewrite = std::function<void(PcanLightMsg&)>;
    const auto sdo = [](Rewrite change) {
        return [change](PcanLightMsg& m) {
            if (m.id == Schicht4can::kSdoAnswer + kNode) change(m);
        };
    };
    const struct {
        const char* what;
        bool write;
        Rewrite rewrite;
        bool late;
        const char* report; // in the error list or a box
        int losses;         // a time-out ends the link
    } rows[] = {
        {"another node", false, sdo([](PcanLightMsg& m) { m.id = Schicht4can::kSdoAnswer + 5; }), false, "CAN SDO timeout", 1},
        {"an emergency in its place", false, sdo([](PcanLightMsg& m) { m.id = 0x80 + kNode; }), false, "CAN SDO timeout", 1},
        {"another index", false, sdo([](PcanLightMsg& m) { m.data[1] ^= 0x01; }), false,
         "CAN SDO answer for another object: 0x3033 sub 11", 0},
        {"another index, high byte", false, sdo([](PcanLightMsg& m) { m.data[2] ^= 0x10; }), false,
         "CAN SDO answer for another object: 0x2032 sub 11", 0},
        {"another subindex", false, sdo([](PcanLightMsg& m) { ++m.data[3]; }), false,
         "CAN SDO answer for another object: 0x3032 sub 12", 0},
        {"a read answered as a write", false, sdo([](PcanLightMsg& m) { m.data[0] = 0x60; }), false,
         "CAN SDO access by invalid CCD: 0x60", 0},
        {"a write answered as a read", true, sdo([](PcanLightMsg& m) { m.data[0] = 0x43; }), false,
         "CAN SDO access by invalid CCD: 0x43", 0},
        {"too short", false, sdo([](PcanLightMsg& m) { m.len = 4; }), false, "shorter than its command", 0},
        {"an abort with code 0", false,
         sdo([](PcanLightMsg& m) {
             m.data[0] = 0x80;
             std::fill(m.data + 4, m.data + 8, 0);
         }),
         false, "00000000", 0},
        {"late, after the time-out", false, sdo([](PcanLightMsg& m) { m.data[4] ^= 0xFF; }), true, "CAN SDO timeout", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        forgetReports();
        losses = 0;
        tap.rewrite = row.rewrite;
        tap.holdBack = row.late;
        const QString answer = row.write ? link.writeObject(kWideIndex, kWideSub, QStringLiteral("0x00BC614E"))
                                         : link.readObject(kWideIndex, kWideSub, QString());
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        EXPECT_TRUE(reported(QString::fromLatin1(row.report))) << lastError().toStdString();
        EXPECT_EQ(losses, row.losses);
        // The bus right again; a late answer now waits in the queue.
        tap.rewrite = nullptr;
        tap.holdBack = false;
        tap.releaseLate();
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
        tap.clear();
    }
    EXPECT_EQ(drive.value(kWideIndex, kWideSub), kWideValue);
}

// Connected through the dialog's logic, over the tap.
class DpAnswers : public OwnFieldbusFixture {
protected:
    DpAnswers()
        : library(kProgramDir), tap(library), channel(test.state, tap, [this] { return clock(); }),
          logic(test.state, channel, link, steps)
    {
        hook<QomaSimDplibResetFn>("libdplib.so", "qomasim_dplib_reset")();
        link.setOwnLink(connectionkind::kProfibus, &channel);
        logic.Form_Load();
        // Past the tap's bound the slave answers again, so every wait ends.
        tap.onGiveUp = [this] { bus.setFaults({}); };
    }

    void connect()
    {
        logic.ConnectPBDPButton_Click();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
        ASSERT_TRUE(drive.write(kWideIndex, kWideSub, kWideValue).ok());
        channel.timeoutMilliseconds = 150;
        window.errors.clear();
        test.messages.shown.clear();
    }
    // The real clock, or one that moves on at each look.
    qint64 clock()
    {
        if (stepping) return now += 10;
        return real();
    }

    BoundDpLibrary library;
    DpAnswerTap tap;
    Util::MillisecondClock real = Util::steadyClock();
    bool stepping = false;
    qint64 now = 0;
    Schicht4pbdp channel;
    VerbindPbdpLogic logic;
};

// The parameter channel's answers that are not the answer of the request.
TEST_F(DpAnswers, AnswerThatIsNotTheAnswerFailsTheAccess)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    using Telegram = DpAnswerTap::Telegram;
    const struct {
        const char* what;
        std::function<void(Telegram&)> answer;
        const char* message;
    } rows[] = {
        {"another index, its high byte the same", [](Telegram& in) { in[3] ^= 0x01; }, "Read Val MsgBox SIX: 11 IXH: 0 IXL: 51"},
        {"another index, its high byte", [](Telegram& in) { in[2] ^= 0x01; }, "Read Val MsgBox SIX: 11 IXH: 1 IXL: 50"},
        {"another subindex", [](Telegram& in) { ++in[1]; }, "Read Val MsgBox SIX: 12 IXH: 0 IXL: 50"},
        {"another answer code", [](Telegram& in) { in[0] = 0x30; }, "PBDP parameter channel: incorrect answer code: 0x30"},
        {"no answer code", [](Telegram& in) { in[0] = 0x00; }, "PBDP parameter channel: incorrect answer code: 0x00"},
        {"a refusal with error number 0",
         [](Telegram& in) {
             in[0] = 0x70;
             std::fill(in.begin() + 4, in.begin() + 8, 0);
         },
         "00000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        forgetReports();
        tap.onAnswer = row.answer;
        const QString answer = link.readObject(kWideIndex, kWideSub, QString());
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        EXPECT_TRUE(reported(QString::fromLatin1(row.message))) << lastError().toStdString();
        tap.onAnswer = nullptr;
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    }

    // Input shorter than the channel: no answer, until the time-out.
    forgetReports();
    tap.onAnswer = [](Telegram&) {};
    tap.shortInput = 6;
    EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), QString());
    EXPECT_TRUE(shown(QStringLiteral("Read Val MsgBox SIX: 11 IXH: 0 IXL: 50")));
    tap.clear();
    EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);

    // A write answered with the other size's code (the read before it
    // answered as it should: its answer carries the value held, not the one written).
    forgetReports();
    tap.onAnswer = [](Telegram& in) {
        if (in[4] == 0x00 && in[5] == 0xBC && in[6] == 0x61 && in[7] == 0x4F) in[0] = in[0] == 0x10 ? 0x20 : 0x10;
    };
    EXPECT_EQ(link.writeObject(kWideIndex, kWideSub, QStringLiteral("0x00BC614F")), QString());
    EXPECT_TRUE(reported(QStringLiteral("PBDP parameter channel: incorrect answer code: 0x")));
    tap.clear();
    ASSERT_TRUE(drive.write(kWideIndex, kWideSub, kWideValue).ok());

    // Late: the answer comes after the time-out, while the next request of
    // the object is on its way; that request gets its own answer.
    forgetReports();
    // Another object read last: the request goes out without a read between.
    EXPECT_EQ(link.readObject(1, 10, QString()), QStringLiteral("00000003"));
    tap.holdBack = true;
    tap.onAnswer = [](Telegram& in) { in[7] ^= 0xFF; };
    EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), QString());
    EXPECT_TRUE(shown(QStringLiteral("Expected Values SIX: 11 IXH: 0 IXL: 50")));
    tap.holdBack = false;
    tap.onAnswer = nullptr;
    EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
    tap.clear();
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
}

// A slave that keeps its answer code instead of clearing it, or input that
// comes empty (the record's first byte a 0 that no telegram brought): no
// cleared channel. The clear gives up at its bound with the time-out box,
// and the access fails there: its request is not sent.
TEST_F(DpAnswers, ClearingAChannelThatIsNotClearedEndsAtItsBound)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    stepping = true;
    const struct {
        const char* what;
        std::function<void(dpn_interface&)> input;
        const char* told;
    } rows[] = {
        {"keeps its answer code", [](dpn_interface& record) { record.user_data[0] = 0x20; },
         "Expected Values AK: 0Read Val MsgBox AK: 32"},
        {"empty input",
         [](dpn_interface& record) {
             record.length = 0;
             record.user_data[0] = 0;
         },
         "Expected Values AK: 0Read Val MsgBox AK: 255"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test.messages.shown.clear();
        int clears = 0;
        tap.onClear = [&clears, &row](dpn_interface& record) {
            ++clears;
            row.input(record);
        };
        const int requests = tap.requests;
        EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), QString());
        EXPECT_EQ(tap.requests, requests);
        EXPECT_GT(clears, 1);
        ASSERT_FALSE(test.messages.shown.empty());
        EXPECT_EQ(test.messages.shown.front().title, QStringLiteral("Timeout"));
        EXPECT_EQ(test.messages.shown.front().text, QString::fromLatin1(row.told));
        tap.clear();
    }
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);
    EXPECT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
}

// A slave whose parameter channel drops every request while its input keeps
// showing its last answer (a read of 50.11, a double word). The clear before
// each request is not answered, so every access fails there with the
// clear's time-out box, and no request goes out: the answer standing in the
// channel echoes the object and would pass for a write's acknowledgement or
// a read's value. The link stays, and once the channel moves again the same
// access gets its own answer.
TEST_F(DpAnswers, AStuckChannelFailsEveryAccessBeforeItsRequest)
{
    ASSERT_NO_FATAL_FAILURE(connect());
    const auto write = [this] { return link.writeObject(kWideIndex, kWideSub, QStringLiteral("0x00000007")); };
    const auto read = [this](qint16 index, qint16 subindex) {
        return [this, index, subindex] { return link.readObject(index, subindex, QString()); };
    };
    const struct {
        const char* what;
        bool startUpEnded;
        std::function<QString()> access;
        QString own;        // its answer once the channel moves
        std::uint32_t held; // the object's value after that
    } rows[] = {
        {"a write of the object last read", true, write, QStringLiteral("00000007"), 7},
        {"a write during the master's start-up (its own clear first)", false, write, QStringLiteral("00000007"), 7},
        {"a read of the object last read (a separating read first)", true, read(kWideIndex, kWideSub), kWideText,
         kWideValue},
        {"a read of another object", true, read(1, 10), QStringLiteral("00000003"), kWideValue},
    };
    sim::VendorBusFaults stuck;
    stuck.dpStuckChannel = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(drive.write(kWideIndex, kWideSub, kWideValue).ok());
        // The answer that stands in the channel.
        ASSERT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
        logic.InitEnd = row.startUpEnded;
        forgetReports();
        const int requests = tap.requests;
        bus.setFaults(stuck);
        EXPECT_EQ(row.access(), QString());
        EXPECT_EQ(tap.requests, requests) << "a request went out on a channel not cleared";
        ASSERT_FALSE(test.messages.shown.empty());
        EXPECT_EQ(test.messages.shown.front().title, QStringLiteral("Timeout"));
        EXPECT_EQ(test.messages.shown.front().text, QStringLiteral("Expected Values AK: 0Read Val MsgBox AK: 32"));
        EXPECT_EQ(drive.value(kWideIndex, kWideSub), kWideValue);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kProfibus);

        bus.setFaults({});
        forgetReports();
        EXPECT_EQ(row.access(), row.own);
        EXPECT_EQ(drive.value(kWideIndex, kWideSub), row.held);
        EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
        logic.InitEnd = true;
    }
}

// The clear poll's input read fails (the library's call, or the slave out of
// data exchange): that ends the link as lost, and the access with it;
// nothing more is sent or said for it (no request, no "not logged on").
TEST_F(DpAnswers, AFailedReadOfTheClearPollEndsTheLinkAndTheAccess)
{
    const struct {
        const char* what;
        std::function<void()> arm;
        const char* told;
    } rows[] = {
        {"the library's call fails",
         [] { hook<QomaSimDplibFailFn>("libdplib.so", "qomasim_dplib_fail")("dpn_in_slv", DPN_MODE_ERROR, 1); },
         "DPN_MODE_ERROR"},
        {"the slave leaves data exchange",
         [this] { tap.onClear = [](dpn_interface& record) { record.slv_state = DPN_SLV_NO_ANSWER; }; },
         "DP Slave is not in the productive phase"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(connect());
        forgetReports();
        const int requests = tap.requests;
        row.arm();
        EXPECT_EQ(link.readObject(1, 10, QString()), QString());
        tap.clear();
        EXPECT_EQ(tap.requests, requests);
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_FALSE(channel.gPbdpLoggedOn);
        QStringList told;
        for (const ShownMessage& box : test.messages.shown) told << box.text;
        EXPECT_EQ(told.size(), 2) << told.join(QStringLiteral(" | ")).toStdString();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Error reading input data from the DP Slave\r\n")));
        EXPECT_TRUE(told.first().contains(QString::fromLatin1(row.told))) << told.first().toStdString();
        EXPECT_EQ(told.last().toStdString(), "Connection will be broken");
    }
}

// The read that separates a request from the one before for the same
// object ends the link (here its diagnosis finds the base software unfit),
// though it got its answer: a read gives no value for its object, a write
// goes on to its request, which the logged-off channel refuses.
TEST_F(DpAnswers, ASeparatingReadThatEndsTheLinkEndsTheAccess)
{
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        ASSERT_NO_FATAL_FAILURE(connect());
        // The object last answered, so the next access of it is separated.
        ASSERT_EQ(link.readObject(kWideIndex, kWideSub, QString()), kWideText);
        sim::VendorBusFaults unfit;
        unfit.dpSoftwareMismatch = true;
        bus.setFaults(unfit);
        // The diagnosis looked at whole, as before the start-up's end.
        logic.InitEnd = false;
        // A write reads its object first; then comes the separating read.
        const int separating = tap.requests + (write ? 2 : 1);
        // The separating read's answer says a diagnosis waits.
        tap.onRequestInput = [this, separating](dpn_interface& record) {
            if (tap.requests == separating) record.slv_state = DPN_SLV_DATA_EXCHANGE_DIAG;
        };
        forgetReports();
        const QString answer = write ? link.writeObject(kWideIndex, kWideSub, QStringLiteral("0x00000007"))
                                     : link.readObject(kWideIndex, kWideSub, QString());
        tap.clear();
        bus.setFaults({});
        EXPECT_EQ(answer, QString());
        EXPECT_EQ(tap.requests, separating) << "nothing went out after the separating read";
        EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
        EXPECT_TRUE(reported(QStringLiteral("The base software is not compatible with the Profibus software")));
        int refused = 0;
        for (const ShownMessage& box : test.messages.shown)
            refused += box.text == QStringLiteral("Incorrect command, the DP application is not logged on");
        EXPECT_EQ(refused, write ? 2 : 0);
        EXPECT_EQ(drive.value(kWideIndex, kWideSub), kWideValue);
    }
}

} // namespace
} // namespace qoma::guitest

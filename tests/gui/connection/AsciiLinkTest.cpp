// The program's own ASCII-protocol link: the frames it sends, how it takes
// answers (stray characters, abort, E-flag; stale input dropped, short lines
// rejected, an answer that does not fit its request refused at once), the
// time-out question on a monotonic clock, one exchange at a time when an
// event starts another during the wait; and the real termios port against
// the simulated drive's ASCII front end on a pseudo-terminal.
#include "link/Schicht2ser.h"
#include "link/Schicht4ser.h"
#include "link/SerialLine.h"
#include "link/TermiosLine.h"
#include "support/TestState.h"

#include "core/services/MessageService.h"
#include "fixtures/LateAnswerPeer.h"
#include "fixtures/RowNames.h"
#include "fixtures/StrayInput.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "qoma/sim/AsciiFrontEnd.h"

#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <vector>
#include <functional>
#include <string_view>
#include <thread>

namespace qoma::guitest {
namespace {

using namespace gui;

// A line whose answers the test scripts: each send may be answered by a text
// that arrives at the next receive; what waits on the line before a send is
// apart.
class ScriptedLine : public SerialLine {
public:
    QString open(int, const QString&) override
    {
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool send(const QByteArray& bytes) override
    {
        sent.append(bytes);
        if (opened && !replies.empty()) {
            answers.push_back(replies.front());
            replies.pop_front();
        }
        return opened;
    }
    QByteArray receive(Clock::time_point until) override
    {
        ++receives;
        if (!waiting.isEmpty()) return std::exchange(waiting, {});
        if (duringWait) {
            auto job = std::move(duringWait);
            duringWait = nullptr;
            job();
        }
        if (babble > 0) {
            // A line that keeps sending: a rejected line ended by a carriage return now and then.
            --babble;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QByteArrayLiteral("noise\r");
        }
        if (answers.empty()) {
            // Nothing comes: a port blocks until the time it was given.
            std::this_thread::sleep_until(until);
            return {};
        }
        QByteArray next = answers.front();
        answers.pop_front();
        return next;
    }
    QByteArray discardInput() override { return std::exchange(waiting, {}); }
    std::optional<QString> takeLineError() override { return std::nullopt; }
    bool hungUp() const override { return hangUp; }

    bool opened = true;
    // The other end gone: what a receive then sees.
    bool hangUp = false;
    QList<QByteArray> sent;
    std::deque<QByteArray> answers;
    // What the line answers to each of the next sends, once sent.
    std::deque<QByteArray> replies;
    // Input on the line before the next send.
    QByteArray waiting;
    std::function<void()> duringWait;
    int receives = 0;
    // How many noise lines come before the line falls silent.
    int babble = 0;
};

class AsciiLinkTest : public ::testing::Test {
protected:
    AsciiLinkTest() { layer2.answerTimeout = std::chrono::milliseconds(50); }

    TestState test;
    ScriptedLine line;
    Schicht2ser layer2{test.state, line};
    Schicht4ser layer4{test.state, layer2};
};

TEST_F(AsciiLinkTest, AReadSendsItsFrameAndTakesTheValueFromTheAnswer)
{
    std::vector<bool> pointer; // true: the hourglass, false: the default pointer
    layer2.setWaitCursor = [&pointer](bool busy) { pointer.push_back(busy); };
    line.answers = {"0A02001C", "0000002A\r"};
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    // Until the main window asks for it, the pointer stays as it is.
    EXPECT_TRUE(pointer.empty());
    test.state.gWaitCursorEnabled = true;
    line.answers = {"0A02001C0000002A\r"};
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
    line.sent.clear();
    line.answers = {"0A02001C", "0000002A\r"};
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    ASSERT_EQ(line.sent.size(), 1);
    EXPECT_EQ(line.sent[0], QByteArray("0202001C00000000\r"));

    line.answers = {"090A000100000003\r"};
    EXPECT_EQ(layer4.serWriteObj(1, 10, QStringLiteral("00000003")), QStringLiteral("00000003"));
    EXPECT_EQ(line.sent.back(), QByteArray("090A000100000003\r"));
    EXPECT_TRUE(test.messages.shown.empty());
}

// Input waiting before the request is dropped; of what comes after it, the
// first line that can be an answer (16 characters at its end, or a line
// beginning with "#") is taken and checked at once: a wrong command code or
// a wrong subindex or index fails the access with its relayed message. Only
// shorter lines, and a frame whose value is not hexadecimal, are passed over
// until the time-out.
TEST_F(AsciiLinkTest, TheFirstLineThatCanBeAnAnswerIsTakenAndChecked)
{
    const QString wrongCcs = QStringLiteral("protocol error: wrong ccs received");
    const QString wrongObject = QStringLiteral("ERROR: incorrect index/subindex received");
    const QString timeout = QStringLiteral("Timeout after 0.05 seconds");
    struct Case {
        const char* name;
        QByteArray waiting; // on the line before the request
        QByteArray answer;
        QString value; // empty: refused
        QString told;  // the one box: a relayed message or the time-out question; empty: none
    };
    const Case cases[] = {
        {"TheAnswer", {}, "0A02001C0000002A\r", QStringLiteral("0000002A"), {}},
        // Two stray characters in front: the last 16 are the answer.
        {"StrayCharactersInFront", {}, "xy0A02001C00000007\r", QStringLiteral("00000007"), {}},
        // E-flag clear: still the value.
        {"EFlagClear", {}, "0202001C00000009\r", QStringLiteral("00000009"), {}},
        // Abort: refused, its code to the parameter error report, no box.
        {"Abort", {}, "0F02001C00000605\r", {}, {}},
        {"StaleAnswerWaiting", "0A02001C00000001\r", "0A02001C00000002\r", QStringLiteral("00000002"), {}},
        {"ShortLinesFirst", {}, "?!\r0A02001C\r0A02001C0000000\r0A02001C00000003\r", QStringLiteral("00000003"), {}},
        {"AnotherCommandCode", {}, "0902001C00000001\r0A02001C00000003\r", {}, wrongCcs},
        {"AnAddressEcho", {}, "#05\r0A02001C00000003\r", {}, wrongCcs},
        {"AnotherSubindex", {}, "0A03001C00000001\r0A02001C00000003\r", {}, wrongObject},
        {"AnotherIndex", {}, "0A02001D00000001\r", {}, wrongObject},
        {"ValueNotHex", {}, "0A02001C0000002G\r", {}, timeout},
        {"CutShort", {}, "A02001C0000002A\r", {}, timeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test.messages.shown.clear();
        // A link of its own: no late window of the case before.
        Schicht2ser caseLayer2{test.state, line};
        caseLayer2.answerTimeout = layer2.answerTimeout;
        Schicht4ser caseLayer4{test.state, caseLayer2};
        line.waiting = c.waiting;
        line.answers = {c.answer};
        EXPECT_EQ(caseLayer4.serReadObj(28, 2, QString()), c.value);
        EXPECT_TRUE(line.waiting.isEmpty());
        if (c.told.isEmpty()) {
            EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
        } else {
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_EQ(test.messages.shown[0].text, c.told);
        }
        line.answers.clear();
    }
}

TEST_F(AsciiLinkTest, NoAnswerAsksTheUserAndYesEndsTheLinkAsLost)
{
    int lost = 0;
    layer4.onLinkLost = [&] {
        ++lost;
        return true;
    };
    // The hourglass while waiting, the default pointer for each question.
    test.state.gWaitCursorEnabled = true;
    std::vector<bool> pointer;
    layer2.setWaitCursor = [&pointer](bool busy) { pointer.push_back(busy); };
    std::vector<std::size_t> pointerAtQuestion;
    test.messages.whileShown = [&](const ShownMessage&) { pointerAtQuestion.push_back(pointer.size()); };
    // No: wait once more; Yes: give up.
    test.messages.answers = {answer::kNo, answer::kYes};
    EXPECT_TRUE(layer4.serReadObj(1, 10, QString()).isEmpty());
    EXPECT_EQ(pointer, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(pointerAtQuestion, (std::vector<std::size_t>{2, 4}));
    ASSERT_EQ(test.messages.shown.size(), 2u);
    EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("Timeout"));
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Timeout after 0.05 seconds"));
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(lost, 1);
    // Two waits of 50 ms, each sleeping on the port in looks of 20 ms that
    // let events run between them: a handful of looks, not a spin.
    EXPECT_GE(line.receives, 2);
    EXPECT_LE(line.receives, 12);
}

// After a time-out the answer to the request that timed out may still come.
// An access on the port closed meanwhile waits for nothing; the port opened
// again drops that answer before its next request, so a read of the same
// object takes only its own answer.
TEST_F(AsciiLinkTest, AfterATimeOutTheClosedPortWaitsForNothingAndTheReopenedPortTakesNoLateAnswer)
{
    // Long enough that the steps below all fall inside the late window.
    layer2.answerTimeout = std::chrono::milliseconds(1000);
    layer4.onLinkLost = [] { return true; };
    test.messages.answers = {answer::kYes};
    EXPECT_TRUE(layer4.serReadObj(28, 2, QString()).isEmpty());

    ASSERT_TRUE(layer2.openComPort(0, QString()));
    const int receivesBefore = line.receives;
    EXPECT_TRUE(layer4.serReadObj(28, 2, QString()).isEmpty());
    EXPECT_EQ(line.receives, receivesBefore) << "the closed port was waited on";

    ASSERT_TRUE(layer2.openComPort(3, QStringLiteral("19200,E,8,1")));
    line.answers = {"0A02001C00000005\r"}; // the late answer, on the line now
    line.replies = {"0A02001C00000055\r"}; // the answer to the next request
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("00000055"));
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

TEST_F(AsciiLinkTest, ALineThatKeepsSendingStillTimesOutAndLetsEventsRun)
{
    QObject scope; // the timers of this test end with it
    line.babble = 3000;
    bool eventRan = false;
    QTimer::singleShot(0, &scope, [&] { eventRan = true; });
    test.messages.answers = {answer::kYes};
    EXPECT_TRUE(layer4.serReadObj(28, 2, QString()).isEmpty());
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].title, QStringLiteral("Timeout"));
    // The time-out came while the line was still sending, and the window's
    // events ran meanwhile.
    EXPECT_GT(line.babble, 0);
    EXPECT_TRUE(eventRan);
}

TEST_F(AsciiLinkTest, AnAccessStartedDuringTheWaitIsTurnedAwayNotMixedIn)
{
    QString nested = QStringLiteral("not run");
    line.duringWait = [&] {
        // A timer or a click handled while the first exchange waits.
        nested = layer4.serReadObj(1, 10, QString());
        line.answers.push_back("0A02001C00000005\r");
    };
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("00000005"));
    EXPECT_TRUE(nested.isEmpty());
    // Only the first request went out; the refused one was reported, not shown.
    EXPECT_EQ(line.sent.size(), 1);
    EXPECT_TRUE(test.messages.shown.empty());
}

// The address selection is answered by the first line that begins with "#"
// or carries 16 characters; anything but the frame sent is an error at once.
TEST_F(AsciiLinkTest, TheAddressCheckWakesTheDriveAndComparesTheEcho)
{
    line.answers = {"#05\r"};
    EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    ASSERT_EQ(line.sent.size(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(line.sent[i], QByteArray("#"));
    EXPECT_EQ(line.sent[10], QByteArray("#05\r"));

    // A short line before the echo is rejected.
    line.sent.clear();
    line.answers = {"12\r#12\r"};
    EXPECT_TRUE(layer2.checkDeviceAddress(12).isEmpty());
    EXPECT_EQ(line.sent.back(), QByteArray("#12\r"));

    // Another address, wake-up characters in front, a data frame: each is the
    // answer, and not the echo.
    for (const char* other : {"#13\r", "###12\r", "#120\r", "0A02001C00000012\r"}) {
        SCOPED_TRACE(other);
        // A link of its own: no late window of the case before.
        Schicht2ser caseLayer2{test.state, line};
        caseLayer2.answerTimeout = layer2.answerTimeout;
        line.answers = {other, "#12\r"};
        EXPECT_EQ(caseLayer2.checkDeviceAddress(12), QStringLiteral("Error during addressing"));
        line.answers.clear();
    }
    EXPECT_TRUE(test.messages.shown.empty());

    // The echo that comes behind another drive's answer is waited out: the
    // next check, which no drive answers, does not take it for its own.
    line.answers = {"#13\r", "#12\r"};
    EXPECT_EQ(layer2.checkDeviceAddress(12), QStringLiteral("Error during addressing"));
    test.messages.answers = {answer::kYes};
    EXPECT_EQ(layer2.checkDeviceAddress(12), QStringLiteral("ERROR: Timeout"));
}

// A line that can no longer be written to, or that hangs up while the
// answer is awaited, is a lost link: closed first, then told once (by its
// closer, or else by the link's own text); nothing is relayed and no box
// holds the exchange open.
TEST_F(AsciiLinkTest, ALineThatIsGoneEndsTheLinkAsLostAndIsToldOnce)
{
    const QString lostText = QStringLiteral("the link is lost");
    const struct {
        const char* name;
        bool sendFails;
        bool closerTells;
    } cases[] = {{"send fails", true, true},
                 {"hangs up during the wait", false, true},
                 {"send fails, nobody told", true, false},
                 {"hangs up during the wait, nobody told", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test.messages.shown.clear();
        line.opened = !c.sendFails;
        line.hangUp = false;
        if (!c.sendFails) line.duringWait = [this] { line.hangUp = true; };
        int lost = 0;
        std::size_t shownWhenLost = 99;
        layer4.onLinkLost = [&] {
            ++lost;
            shownWhenLost = test.messages.shown.size();
            if (c.closerTells)
                test.state.messages->show(MessageIcon::Critical, QString(), lostText, MessageButtons::Ok);
            return c.closerTells;
        };
        EXPECT_TRUE(layer4.serReadObj(1, 10, QString()).isEmpty());
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(shownWhenLost, 0u);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text,
                  c.closerTells ? lostText : QStringLiteral("ERROR: Sending serial data. Is the port open?"));
        // Ended at once, not after the answer's time-out.
        EXPECT_LE(line.receives, 1);
        line.receives = 0;
    }
}

TEST(SerialSettings, TheSettingsTextIsReadWhole)
{
    const auto parsed = parseSerialSettings(QStringLiteral("19200,E,8,1"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->baud, 19200u);
    EXPECT_EQ(parsed->parity, u'E');
    EXPECT_EQ(parsed->dataBits, 8);
    EXPECT_EQ(parsed->stopBits, 1);
    for (const char* bad :
         {"", "19200", "19200,E,8", "x,E,8,1", "19200,Q,8,1", "19200,E,9,1", "19200,E,8,3", "0,N,8,1", "19200,E,8,1,1"})
        EXPECT_FALSE(parseSerialSettings(QString::fromLatin1(bad))) << bad;
}

// The termios port against the drive's ASCII front end.
class AsciiDriveTest : public ::testing::Test {
protected:
    static constexpr int kCom = 12;
    AsciiDriveTest()
    {
        drive.define(1, 10, {0, 4});
        drive.define(28, 2, {0x2Au, 4});
        settings.address = 5;
        ascii = std::make_unique<sim::AsciiFrontEnd>(drive, settings);
        ports.link(kCom, ascii->devicePath());
    }

    TestState test;
    testing::PortFolder ports;
    sim::DriveCore drive;
    sim::AsciiSettings settings;
    std::unique_ptr<sim::AsciiFrontEnd> ascii;
    TermiosLine line;
    Schicht2ser layer2{test.state, line};
    Schicht4ser layer4{test.state, layer2};
};

TEST_F(AsciiDriveTest, ConnectsReadsAndWritesAtTheDrivesRate)
{
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    EXPECT_EQ(layer4.serWriteObj(1, 10, QStringLiteral("00000003")), QStringLiteral("00000003"));
    EXPECT_EQ(drive.value(1, 10), 3u);
    EXPECT_TRUE(test.messages.shown.empty());
    EXPECT_TRUE(layer2.openComPort(0, QString()));
    EXPECT_FALSE(layer2.isOpen());
}

TEST_F(AsciiDriveTest, AWrongBaudRateOrAddressGetsNoAnswer)
{
    layer2.answerTimeout = std::chrono::milliseconds(200);
    test.messages.answers = {answer::kYes, answer::kYes};
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("9600,E,8,1")));
    EXPECT_EQ(layer2.checkDeviceAddress(5), QStringLiteral("ERROR: Timeout"));
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    EXPECT_EQ(layer2.checkDeviceAddress(6), QStringLiteral("ERROR: Timeout"));
    EXPECT_EQ(test.messages.shown.size(), 2u);
}

// The drive's end of the line gone (its program killed) before a request is
// sent, or while its answer is awaited: the port cannot be written to, or
// hangs up. Either way the link ends as lost at once, with one message and
// without the time-out question.
TEST_F(AsciiDriveTest, ALineWhoseDriveEndIsGoneEndsTheLinkAtOnce)
{
    for (const bool duringTheWait : {false, true}) {
        SCOPED_TRACE(duringTheWait ? "during the wait" : "before the request");
        test.messages.shown.clear();
        if (!ascii) {
            ascii = std::make_unique<sim::AsciiFrontEnd>(drive, settings);
            ports.link(kCom, ascii->devicePath());
        }
        ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
        ASSERT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
        ASSERT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
        int lost = 0;
        layer4.onLinkLost = [&] {
            ++lost;
            return false; // nobody told it: the link's own text is the box
        };
        QObject scope; // the timer ends with the case
        if (duringTheWait) {
            sim::FaultSwitches late;
            late.lateAnswer = std::chrono::milliseconds(1000);
            drive.setFaults(late);
            QTimer::singleShot(0, &scope, [this] { ascii.reset(); });
        } else {
            ascii.reset();
        }
        EXPECT_TRUE(layer4.serReadObj(28, 2, QString()).isEmpty());
        EXPECT_FALSE(ascii);
        EXPECT_EQ(lost, 1);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("ERROR: Sending serial data. Is the port open?"));
        drive.setFaults({});
    }
}

// The drive's end of the line closed (its program killed): the termios port
// sees the hang-up; opened again on a drive that is back, it is a live line.
TEST_F(AsciiDriveTest, ALineOpenedAgainAfterAHangUpIsNotHungUp)
{
    ASSERT_TRUE(line.open(kCom, QStringLiteral("19200,E,8,1")).isEmpty());
    EXPECT_FALSE(line.hungUp());
    ascii.reset();
    EXPECT_TRUE(line.receive(SerialLine::Clock::now() + std::chrono::seconds(5)).isEmpty());
    ASSERT_TRUE(line.hungUp());

    ascii = std::make_unique<sim::AsciiFrontEnd>(drive, settings);
    ports.link(kCom, ascii->devicePath());
    ASSERT_TRUE(line.open(kCom, QStringLiteral("19200,E,8,1")).isEmpty());
    EXPECT_FALSE(line.hungUp());
    EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    EXPECT_FALSE(line.hungUp());
    EXPECT_TRUE(test.messages.shown.empty());
}

// Answers that are not the answer, as the drive sends them on the line: none
// is taken for the answer, and nothing of them reaches the next request,
// which reads its own value. Each access that got no answer of its own says
// so once (the question whether to go on waiting, or the relayed message of
// an answer that does not fit its request), and the link recovers without
// another box. The data frames carry no address, so another drive's answer
// is that of the address selection. An access that times out ends the link
// as lost in the program; here the port stays open (the late window and the
// dropping of stale input must hold), or is opened again as the dialog's
// connect does.
constexpr std::chrono::milliseconds kForeignAnswerTimeout{300};
const char kTimeoutQuestion[] = "Timeout";

// The accesses that get the answers: the address check, an object write
// and then a read (what comes late of the read is the old value of the
// object that the next request reads), or the read alone.
enum class ForeignAccess { AddressCheck, WriteThenRead, Read };

struct ForeignAsciiAnswer {
    const char* name;
    void (*set)(sim::FaultSwitches&);
    sim::AsciiLineFaults line;
    ForeignAccess access;
    // What each access without an answer of its own shows: the time-out
    // question (kTimeoutQuestion), a relayed text, or nothing (nullptr).
    const char* told;
    bool succeeds;  // its own answer comes too, and is taken
    bool reopens;   // the port is opened again before the next request
    bool copyLands; // what the drive sends after its answer is on the line before the next request
};

void noDriveFault(sim::FaultSwitches&) {}

constexpr auto kAddressCheck = ForeignAccess::AddressCheck;
constexpr auto kWriteThenRead = ForeignAccess::WriteThenRead;

const ForeignAsciiAnswer kForeignAsciiAnswers[] = {
    {"AnotherAddress", [](sim::FaultSwitches& f) { f.wrongAddress = true; }, {}, kAddressCheck, nullptr, false, false,
     false},
    {"AnotherCommandCode", [](sim::FaultSwitches& f) { f.wrongFunction = true; }, {}, kWriteThenRead,
     "protocol error: wrong ccs received", false, false, false},
    {"AnotherObject", [](sim::FaultSwitches& f) { f.wrongObject = true; }, {}, kWriteThenRead,
     "ERROR: incorrect index/subindex received", false, false, false},
    {"CutShort", [](sim::FaultSwitches& f) { f.answerBytes = 12; }, {}, kWriteThenRead, kTimeoutQuestion, false, true,
     false},
    {"RefusalWithCodeZero", [](sim::FaultSwitches& f) { f.refuseWithCodeZero = true; }, {}, kWriteThenRead, nullptr,
     false, false, false},
    // Later than the time-out, sooner than twice it.
    {"Late", [](sim::FaultSwitches& f) { f.lateAnswer = kForeignAnswerTimeout * 3 / 2; }, {}, kWriteThenRead,
     kTimeoutQuestion, false, true, false},
    // Later than twice the time-out: it lands before the next request (a
    // request made meanwhile would take it as the answer).
    {"LaterThanTwoTimeouts",
     [](sim::FaultSwitches& f) { f.lateAnswer = kForeignAnswerTimeout * 5 / 2; },
     {},
     ForeignAccess::Read,
     kTimeoutQuestion,
     false,
     false,
     false},
    {"Doubled", [](sim::FaultSwitches& f) { f.answerTwice = true; }, {}, kWriteThenRead, nullptr, true, false, true},
    {"JunkThenSilence", noDriveFault, {400}, kWriteThenRead, kTimeoutQuestion, false, false, false},
};

using qoma::test::PrintTo;

class ForeignAsciiAnswerTest : public AsciiDriveTest, public ::testing::WithParamInterface<ForeignAsciiAnswer> {};

TEST_P(ForeignAsciiAnswerTest, IsNotTakenAndDoesNotReachTheNextRequest)
{
    const ForeignAsciiAnswer& row = GetParam();
    layer2.answerTimeout = kForeignAnswerTimeout;
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    ASSERT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    std::size_t telegrams = 1;
    test.messages.answers = {answer::kYes, answer::kYes};
    sim::FaultSwitches faults;
    row.set(faults);
    drive.setFaults(faults);
    ascii->setLineFaults(row.line);
    // The drive's copy of an answer is on the line before the next request
    // goes out (one still on its way is indistinguishable from the answer).
    std::uint64_t strays = drive.straySends();
    const auto copyLanded = [&] {
        if (!row.copyLands) return true;
        const bool landed = testing::waitForStrayInput(drive, *ascii, strays);
        strays = drive.straySends();
        return landed;
    };
    if (row.access == ForeignAccess::AddressCheck) {
        EXPECT_EQ(layer2.checkDeviceAddress(5).isEmpty(), row.succeeds);
        telegrams += 1;
    } else {
        if (row.access == ForeignAccess::WriteThenRead) {
            EXPECT_EQ(layer4.serWriteObj(1, 10, QStringLiteral("00000003")),
                      row.succeeds ? QStringLiteral("00000003") : QString());
            ASSERT_TRUE(copyLanded());
            telegrams += 1;
        }
        EXPECT_EQ(layer4.serReadObj(28, 2, QString()), row.succeeds ? QStringLiteral("0000002A") : QString());
        telegrams += 1;
    }
    drive.setFaults({});
    ascii->setLineFaults({});
    // Whatever the drive sends for those requests has gone out.
    ASSERT_TRUE(ascii->waitTelegramsDone(telegrams, std::chrono::seconds(20)));
    ASSERT_TRUE(copyLanded());
    const std::size_t told = row.told ? telegrams - 1 : 0;
    EXPECT_EQ(test.messages.shown.size(), told);
    const bool question = row.told && std::string_view(row.told) == kTimeoutQuestion;
    for (const ShownMessage& box : test.messages.shown) {
        if (question)
            EXPECT_EQ(box.title, QStringLiteral("Timeout"));
        else
            EXPECT_EQ(box.text, QString::fromLatin1(row.told));
    }

    // A value the answers so far do not carry.
    ASSERT_TRUE(drive.write(28, 2, 0x55u).ok());
    if (row.reopens) {
        ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
        EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    }
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("00000055"));
    EXPECT_EQ(layer4.serReadObj(1, 10, QString()), QString::asprintf("%08X", drive.value(1, 10).value_or(0xFFFFFFFFu)));
    EXPECT_EQ(test.messages.shown.size(), told);
}

INSTANTIATE_TEST_SUITE_P(Rows, ForeignAsciiAnswerTest, ::testing::ValuesIn(kForeignAsciiAnswers),
                         qoma::test::RowName{});

// The port closed and opened again (the dialog's connect after the link was
// lost) while the answer to a request that timed out may still come: that
// answer, for the very object read next, is not taken for the next one's.
TEST_F(AsciiDriveTest, APortOpenedAgainInsideTheLateWindowTakesOnlyItsOwnAnswer)
{
    layer2.answerTimeout = kForeignAnswerTimeout;
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    ASSERT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    sim::FaultSwitches late;
    late.lateAnswer = kForeignAnswerTimeout * 3 / 2;
    drive.setFaults(late);
    test.messages.answers = {answer::kYes};
    EXPECT_TRUE(layer4.serReadObj(28, 2, QString()).isEmpty());
    drive.setFaults({});
    ASSERT_TRUE(drive.write(28, 2, 0x55u).ok());

    ASSERT_TRUE(layer2.openComPort(0, QString()));
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("00000055"));
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

// A drive scripted on a pseudo-terminal (LateAnswerPeer.h): to every other
// read it sends at once a line that is not the answer (one row each: the
// right command code but another subindex echo, another command code with
// the right echo, or an abort of another object), and its own answer 100 ms
// later. A read refused for the foreign line waits out its own answer, and
// the next read takes only its own; an abort counts as the drive's refusal
// only when it names the object read.
struct LateBehindRow {
    const char* name;
    testing::AsciiRefusal refusal;
    const char* told;
};

const LateBehindRow kLateBehindRows[] = {
    {"WrongEcho", testing::AsciiRefusal::WrongEcho, "ERROR: incorrect index/subindex received"},
    {"WrongCode", testing::AsciiRefusal::WrongCode, "protocol error: wrong ccs received"},
    {"AbortOfAnotherObject", testing::AsciiRefusal::AbortOfAnotherObject, "ERROR: incorrect index/subindex received"},
};

class AsciiLateAnswer : public ::testing::TestWithParam<LateBehindRow> {};

TEST_P(AsciiLateAnswer, AReadRefusedForAForeignLineLeavesNoAnswerForTheNextRead)
{
    TestState test;
    testing::PortFolder ports;
    testing::SerialLatePeer drive(testing::asciiReadScript(GetParam().refusal));
    constexpr int kCom = 12;
    ports.link(kCom, drive.devicePath());
    TermiosLine line;
    Schicht2ser layer2{test.state, line};
    Schicht4ser layer4{test.state, layer2};
    layer2.answerTimeout = std::chrono::milliseconds(300);
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    testing::expectOwnAnswers([&](int) -> std::optional<std::uint32_t> {
        const QString value = layer4.serReadObj(28, 2, QString());
        if (value.isEmpty()) return std::nullopt;
        return value.toUInt(nullptr, 16);
    });
    ASSERT_EQ(test.messages.shown.size(), std::size_t{testing::kLateAnswerReads / 2});
    for (const ShownMessage& box : test.messages.shown) EXPECT_EQ(box.text, QString::fromLatin1(GetParam().told));
}

INSTANTIATE_TEST_SUITE_P(Rows, AsciiLateAnswer, ::testing::ValuesIn(kLateBehindRows), qoma::test::RowName{});

TEST_F(AsciiDriveTest, APortThatCannotBeOpenedIsTold)
{
    EXPECT_FALSE(layer2.openComPort(kCom + 1, QStringLiteral("19200,E,8,1")));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("ERROR: open com port")));
}

} // namespace
} // namespace qoma::guitest

// The program's own ASCII-protocol link: the frames it sends, how it takes
// answers (stray characters, abort, E-flag, wrong echo), the time-out
// question on a monotonic clock, one exchange at a time when an event starts
// another during the wait; and the real termios port against the simulated
// drive's ASCII front end on a pseudo-terminal.
#include "link/Schicht2ser.h"
#include "link/Schicht4ser.h"
#include "link/SerialLine.h"
#include "link/TermiosLine.h"
#include "support/TestState.h"

#include "core/services/MessageService.h"
#include "fixtures/RowNames.h"
#include "fixtures/rtu/PortFolder.h"
#include "qoma/sim/AsciiFrontEnd.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

namespace qoma::guitest {
namespace {

using namespace gui;

// A line whose answers the test scripts: each send may be answered by a text
// that arrives at the next receive.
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
        return opened;
    }
    QByteArray receive(Clock::time_point until) override
    {
        ++receives;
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
    std::optional<QString> takeLineError() override { return std::nullopt; }
    bool hungUp() const override { return hangUp; }

    bool opened = true;
    // The other end gone: what a receive then sees.
    bool hangUp = false;
    QList<QByteArray> sent;
    std::deque<QByteArray> answers;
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
    line.answers = {"0A02001C", "0000002A\r"};
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("0000002A"));
    ASSERT_EQ(line.sent.size(), 1);
    EXPECT_EQ(line.sent[0], QByteArray("0202001C00000000\r"));

    line.answers = {"090A000100000003\r"};
    EXPECT_EQ(layer4.serWriteObj(1, 10, QStringLiteral("00000003")), QStringLiteral("00000003"));
    EXPECT_EQ(line.sent.back(), QByteArray("090A000100000003\r"));
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(AsciiLinkTest, AnswersAreCheckedBeforeTheirValueIsUsed)
{
    struct Case {
        QByteArray answer;
        QString value;        // empty: refused
        QString message;      // a relayed message, if any
        bool reportedAsAbort; // in the parameter error report
    };
    const Case cases[] = {
        // Two stray characters in front: the last 17 are the answer.
        {"xy0A02001C00000007\r", QStringLiteral("00000007"), {}, false},
        // E-flag clear: still the value.
        {"0202001C00000009\r", QStringLiteral("00000009"), {}, false},
        // Abort: the code goes to the parameter error report.
        {"0F02001C00000605\r", {}, {}, true},
        // Another command code.
        {"0902001C00000001\r", {}, QStringLiteral("protocol error: wrong ccs received"), false},
        // Another object echoed: another subindex, another index (its low byte only).
        {"0A03001C00000001\r", {}, QStringLiteral("ERROR: incorrect index/subindex received"), false},
        {"0A02001D00000001\r", {}, QStringLiteral("ERROR: incorrect index/subindex received"), false},
    };
    for (const Case& c : cases) {
        test.messages.shown.clear();
        test.state.gCommError = false;
        line.answers = {c.answer};
        EXPECT_EQ(layer4.serReadObj(28, 2, QString()), c.value) << c.answer.constData();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(test.messages.shown.empty()) << c.answer.constData();
        } else {
            ASSERT_EQ(test.messages.shown.size(), 1u) << c.answer.constData();
            EXPECT_EQ(test.messages.shown[0].text, c.message);
        }
    }
}

TEST_F(AsciiLinkTest, NoAnswerAsksTheUserAndYesEndsTheLinkAsLost)
{
    int lost = 0;
    layer4.onLinkLost = [&] { ++lost; };
    // No: wait once more; Yes: give up.
    test.messages.answers = {answer::kNo, answer::kYes};
    EXPECT_TRUE(layer4.serReadObj(1, 10, QString()).isEmpty());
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

TEST_F(AsciiLinkTest, TheAddressCheckWakesTheDriveAndComparesTheEcho)
{
    line.answers = {"#05\r"};
    EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    ASSERT_EQ(line.sent.size(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(line.sent[i], QByteArray("#"));
    EXPECT_EQ(line.sent[10], QByteArray("#05\r"));

    line.sent.clear();
    line.answers = {"#13\r"};
    EXPECT_EQ(layer2.checkDeviceAddress(12), QStringLiteral("Error during addressing"));
    EXPECT_EQ(line.sent.back(), QByteArray("#12\r"));
}

// A line that can no longer be written to, or that hangs up while the
// answer is awaited, is a lost link: closed first, then told once; nothing
// is relayed and no box holds the exchange open.
TEST_F(AsciiLinkTest, ALineThatIsGoneEndsTheLinkAsLostAndIsToldOnce)
{
    const struct {
        const char* name;
        bool sendFails;
    } cases[] = {{"send fails", true}, {"hangs up during the wait", false}};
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
        };
        EXPECT_TRUE(layer4.serReadObj(1, 10, QString()).isEmpty());
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(shownWhenLost, 0u);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("ERROR: Sending serial data. Is the port open?"));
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
    for (const char* bad : {"", "19200", "19200,E,8", "x,E,8,1", "19200,Q,8,1", "19200,E,9,1", "19200,E,8,3",
                            "0,N,8,1", "19200,E,8,1,1"})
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
        layer4.onLinkLost = [&] { ++lost; };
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

// Answers that are not the answer, as the drive sends them on the line: each
// makes its access fail, never succeed, and nothing of it reaches the next
// request. The data frames carry no address, so another drive's answer is
// that of the address selection; an answer cut short never ends, so it
// times out like a late one (the question answered Yes, the link lost, the
// port opened again as the dialog's connect does).
constexpr std::chrono::milliseconds kForeignAnswerTimeout{300};

struct ForeignAsciiAnswer {
    const char* name;
    void (*set)(sim::FaultSwitches&);
    bool addressSelection; // the access that gets it is the address check
    bool timesOut;
};

const ForeignAsciiAnswer kForeignAsciiAnswers[] = {
    {"AnotherAddress", [](sim::FaultSwitches& f) { f.wrongAddress = true; }, true, false},
    {"AnotherCommandCode", [](sim::FaultSwitches& f) { f.wrongFunction = true; }, false, false},
    {"AnotherObject", [](sim::FaultSwitches& f) { f.wrongObject = true; }, false, false},
    {"CutShort", [](sim::FaultSwitches& f) { f.answerBytes = 12; }, false, true},
    {"RefusalWithCodeZero", [](sim::FaultSwitches& f) { f.refuseWithCodeZero = true; }, false, false},
    // Later than the time-out, sooner than twice it.
    {"Late", [](sim::FaultSwitches& f) { f.lateAnswer = kForeignAnswerTimeout * 3 / 2; }, false, true},
};

using qoma::test::PrintTo;

class ForeignAsciiAnswerTest : public AsciiDriveTest, public ::testing::WithParamInterface<ForeignAsciiAnswer> {};

TEST_P(ForeignAsciiAnswerTest, FailsTheAccessAndDoesNotReachTheNextRequest)
{
    const ForeignAsciiAnswer& row = GetParam();
    layer2.answerTimeout = kForeignAnswerTimeout;
    ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
    ASSERT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    test.messages.answers = {answer::kYes, answer::kYes};
    sim::FaultSwitches faults;
    row.set(faults);
    drive.setFaults(faults);
    if (row.addressSelection) {
        EXPECT_FALSE(layer2.checkDeviceAddress(5).isEmpty());
    } else {
        EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QString());
        EXPECT_EQ(layer4.serWriteObj(1, 10, QStringLiteral("00000003")), QString());
    }
    drive.setFaults({});
    // A value the foreign answers do not carry.
    ASSERT_TRUE(drive.write(28, 2, 0x55u).ok());
    if (row.timesOut) {
        // The dialog's connect after the link was lost.
        ASSERT_TRUE(layer2.openComPort(kCom, QStringLiteral("19200,E,8,1")));
        EXPECT_TRUE(layer2.checkDeviceAddress(5).isEmpty());
    }
    EXPECT_EQ(layer4.serReadObj(28, 2, QString()), QStringLiteral("00000055"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ForeignAsciiAnswerTest, ::testing::ValuesIn(kForeignAsciiAnswers),
                         qoma::test::RowName{});

TEST_F(AsciiDriveTest, APortThatCannotBeOpenedIsTold)
{
    EXPECT_FALSE(layer2.openComPort(kCom + 1, QStringLiteral("19200,E,8,1")));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("ERROR: open com port")));
}

} // namespace
} // namespace qoma::guitest

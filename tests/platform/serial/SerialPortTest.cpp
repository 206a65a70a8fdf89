#include "qoma/serial/SerialPort.h"

#include "fixtures/rtu/LineLooks.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "qoma/serial/LineTermios.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using qoma::serial::LineSettings;
using qoma::serial::LineWait;
using qoma::serial::Parity;
using qoma::serial::SerialPort;
using qoma::serial::Timeouts;
using qoma::testing::PseudoTerminal;
using Bytes = std::vector<std::uint8_t>;

class SerialPortTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(port_.open(pty_.devicePath()), 0); }

    Bytes read(std::size_t count)
    {
        Bytes buffer(count);
        const auto result = port_.read(buffer.data(), buffer.size());
        EXPECT_EQ(result.error, 0);
        buffer.resize(result.count);
        return buffer;
    }

    PseudoTerminal pty_;
    SerialPort port_;
};

TEST_F(SerialPortTest, OpenIsExclusive)
{
    SerialPort second;
    EXPECT_EQ(second.open(pty_.devicePath()), EBUSY);
    EXPECT_EQ(port_.close(), 0);
    EXPECT_EQ(second.open(pty_.devicePath()), 0);
    EXPECT_EQ(SerialPort().open("/nonexistent/tty"), ENOENT);
}

TEST(LineTermiosTest, SettingsBecomeTermiosFlags)
{
    struct Case {
        LineSettings settings;
        speed_t speed;
        tcflag_t set;
        tcflag_t clear;
    };
    const Case cases[] = {
        {{38400, 8, Parity::Even, 2}, B38400, PARENB | CSTOPB | CS8, PARODD | CRTSCTS},
        {{19200, 8, Parity::Odd, 1}, B19200, PARENB | PARODD | CS8, CSTOPB | CRTSCTS},
        {{115200, 8, Parity::None, 1}, B115200, CS8 | CLOCAL | CREAD, PARENB | CSTOPB | CRTSCTS},
        {{9600, 7, Parity::None, 1}, B9600, CS7, PARENB},
    };
    for (const auto& c : cases) {
        termios tio{};
        tio.c_cflag = CRTSCTS | PARODD;
        tio.c_lflag = ICANON | ECHO;
        tio.c_iflag = IXON;
        ASSERT_EQ(qoma::serial::applyLineSettings(c.settings, tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & c.set, c.set);
        EXPECT_EQ(tio.c_cflag & c.clear, 0u);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.set & CSIZE);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(tio.c_iflag & IXON, 0u);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.settings.parity != Parity::None);
    }
    termios tio{};
    EXPECT_EQ(qoma::serial::applyLineSettings({12345, 8, Parity::None, 1}, tio), EINVAL);
    EXPECT_EQ(qoma::serial::applyLineSettings({9600, 8, Parity::None, 3}, tio), EINVAL);
    EXPECT_EQ(qoma::serial::applyLineSettings({9600, 9, Parity::None, 1}, tio), EINVAL);
}

TEST_F(SerialPortTest, ConfigureAppliesSpeedToTheDevice)
{
    ASSERT_EQ(port_.configure({38400, 8, Parity::None, 2}), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(pty_.deviceFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_EQ(tio.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(port_.configure({12345, 8, Parity::None, 1}), EINVAL);
}

TEST_F(SerialPortTest, FormatOnlyChangesSucceedOnAPseudoTerminal)
{
    // A pseudo-terminal always keeps 8 data bits without parity; a change of
    // only those (same speed as before) must still configure the line.
    const LineSettings lines[] = {
        {9600, 8, Parity::None, 1}, {9600, 7, Parity::Even, 1},  {9600, 7, Parity::Even, 1},  {9600, 8, Parity::Odd, 1},
        {9600, 7, Parity::None, 1}, {19200, 7, Parity::Even, 1}, {19200, 7, Parity::Even, 1},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(port_.configure(line), 0) << line.baud << ' ' << line.dataBits;
        termios tio{};
        ASSERT_EQ(tcgetattr(pty_.deviceFd(), &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), line.baud == 9600 ? B9600 : B19200);
        EXPECT_EQ(tio.c_lflag & ICANON, 0u);
    }
    EXPECT_EQ(port_.configure({12345, 7, Parity::Even, 1}), EINVAL);
}

TEST_F(SerialPortTest, ReadReturnsWhenCountArrived)
{
    port_.setTimeouts({20, 2000, 1000});
    pty_.send({1, 2, 3, 4, 5});
    EXPECT_EQ(read(3), (Bytes{1, 2, 3}));
    EXPECT_EQ(read(2), (Bytes{4, 5}));
}

TEST_F(SerialPortTest, ReadEndsAfterTheGapOrTheTotalTimeout)
{
    port_.setTimeouts({10, 200, 1000});
    pty_.send({7, 8});
    EXPECT_EQ(read(10), (Bytes{7, 8})); // the line went silent after two bytes
    EXPECT_EQ(read(10), Bytes{});       // nothing came before the total time-out
}

TEST_F(SerialPortTest, ReadTellsWhenItsLastBytesCame)
{
    // Callers time the line's silence from this moment, so it must lie after
    // the far end sent and a whole gap before a read that ended on silence.
    port_.setTimeouts({50, 2000, 1000});
    const auto sentAt = std::chrono::steady_clock::now();
    pty_.send({7, 8});
    Bytes buffer(10);
    const auto result = port_.read(buffer.data(), buffer.size());
    const auto returnedAt = std::chrono::steady_clock::now();
    ASSERT_EQ(result.count, 2u);
    EXPECT_GE(result.lastDataAt, sentAt);
    EXPECT_LE(result.lastDataAt + 50ms, returnedAt);
}

TEST_F(SerialPortTest, WriteReachesTheFarEndAndPurgeDropsPendingInput)
{
    port_.setTimeouts({10, 200, 1000});
    const Bytes request{0x01, 0x03, 0x00, 0x10};
    const auto written = port_.write(request.data(), request.size());
    EXPECT_EQ(written.error, 0);
    EXPECT_EQ(written.count, request.size());
    EXPECT_EQ(pty_.receive(request.size(), 2000ms), request);

    pty_.send({9, 9, 9});
    ASSERT_TRUE(pty_.waitInputQueued(3, 2000ms));
    ASSERT_EQ(port_.purge(true, false), 0);
    EXPECT_EQ(read(3), Bytes{});
}

// A read takes everything that has come; what it was not asked for waits for
// the next read, keeps the time it came, and is input that a purge discards.
TEST_F(SerialPortTest, BytesReadAheadServeTheNextReadUntilAPurge)
{
    port_.setTimeouts({10, 200, 1000});
    const auto sentAt = std::chrono::steady_clock::now();
    pty_.send({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(pty_.waitInputQueued(6, 2000ms));
    Bytes head(2);
    const auto first = port_.read(head.data(), head.size());
    ASSERT_EQ(first.count, 2u);
    EXPECT_GE(first.lastDataAt, sentAt);
    pty_.send({7});
    ASSERT_TRUE(pty_.waitInputQueued(1, 2000ms));
    Bytes rest(2);
    const auto second = port_.read(rest.data(), rest.size());
    EXPECT_EQ(rest, (Bytes{3, 4}));
    EXPECT_EQ(second.lastDataAt, first.lastDataAt) << "bytes read ahead keep the time they came";
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now()), LineWait::Input);
    ASSERT_EQ(port_.purge(true, false), 0);
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now()), LineWait::TimedOut);
    EXPECT_EQ(read(4), Bytes{});
}

// The wait ends at its time when nothing comes, and at once for input.
TEST_F(SerialPortTest, WaitForInputEndsAtItsTimeOrForInput)
{
    const auto until = std::chrono::steady_clock::now() + 20ms;
    EXPECT_EQ(port_.waitForInput(until), LineWait::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now(), until);
    pty_.send({9});
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now() + 60s), LineWait::Input) << "input ends the wait";
    EXPECT_EQ(read(1), Bytes{9});
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now() - 1s), LineWait::TimedOut) << "a time past only looks";
}

// The wait is timed without the thread's timer slack (which would let it end
// that much late), and the caller's slack is its own again after the wait.
TEST_F(SerialPortTest, WaitForInputRunsWithoutTimerSlackAndGivesTheCallersBack)
{
    constexpr int kCallersSlack = 123456;
    ASSERT_EQ(::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(kCallersSlack), 0, 0, 0), 0);
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> waited{false};
    std::thread look([&] {
        while (waiter.load() == 0) std::this_thread::yield();
        const std::string path = "/proc/" + std::to_string(waiter.load()) + "/timerslack_ns";
        long least = -1;
        while (!waited.load()) {
            std::ifstream file(path);
            long slack = -1;
            if (file >> slack && (least < 0 || slack < least)) least = slack;
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(least, 1) << "the wait ran with the caller's slack";
    });
    waiter.store(static_cast<pid_t>(::gettid()));
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now() + 300ms), LineWait::TimedOut);
    waited.store(true);
    look.join();
    EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), kCallersSlack);
    pty_.send({9});
    EXPECT_EQ(port_.waitForInput(std::chrono::steady_clock::now() + 60s), LineWait::Input);
    EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), kCallersSlack) << "after a wait that input ended";
}

// What has come is taken at once, with no time-out to wait (none is set
// here: a read would wait for all ten bytes); what it was not asked for waits
// for the next call.
TEST_F(SerialPortTest, ReadAvailableTakesWhatHasComeAndReturnsAtOnce)
{
    const auto available = [this](std::size_t count) {
        Bytes buffer(count);
        const auto result = port_.readAvailable(buffer.data(), buffer.size());
        EXPECT_EQ(result.error, 0);
        buffer.resize(result.count);
        return buffer;
    };
    EXPECT_EQ(available(10), Bytes{});
    pty_.send({1, 2, 3, 4, 5});
    ASSERT_TRUE(pty_.waitInputQueued(5, 2000ms));
    EXPECT_EQ(available(2), (Bytes{1, 2}));
    EXPECT_EQ(available(10), (Bytes{3, 4, 5}));
    EXPECT_EQ(available(10), Bytes{});

    // Bytes read ahead outlive a call that they fill, though more has come
    // meanwhile: they come first, the newer input behind them.
    pty_.send({1, 2, 3, 4, 5});
    ASSERT_TRUE(pty_.waitInputQueued(5, 2000ms));
    EXPECT_EQ(available(2), (Bytes{1, 2}));
    pty_.send({6, 7});
    ASSERT_TRUE(pty_.waitInputQueued(2, 2000ms));
    EXPECT_EQ(available(2), (Bytes{3, 4}));
    EXPECT_EQ(available(10), (Bytes{5, 6, 7}));
    EXPECT_EQ(available(10), Bytes{});
}

// How each operation tells a line that is gone: as a hang-up (EIO), never as
// input or as a line that stayed silent, so no caller waits on it or looks
// again. The write looks only while the line takes no more bytes.
struct Operation {
    const char* name;
    bool looks;
    std::function<bool(SerialPort&)> toldHungUp;
};

const Operation kOperations[] = {
    {"waitForInput", true,
     [](SerialPort& port) { return port.waitForInput(std::chrono::steady_clock::now() + 60s) == LineWait::HungUp; }},
    {"read", true,
     [](SerialPort& port) {
         std::uint8_t bytes[4];
         const auto result = port.read(bytes, sizeof bytes);
         return result.hungUp && result.error == EIO && result.count == 0;
     }},
    {"readAvailable", true,
     [](SerialPort& port) {
         std::uint8_t bytes[4];
         const auto result = port.readAvailable(bytes, sizeof bytes);
         return result.hungUp && result.error == EIO;
     }},
    {"write", false,
     [](SerialPort& port) {
         const std::uint8_t bytes[] = {1, 2};
         const auto result = port.write(bytes, sizeof bytes);
         return result.hungUp && result.error == EIO;
     }},
};

// A line whose other end is gone reports itself readable on every look and
// gives nothing.
TEST_F(SerialPortTest, EveryOperationTellsAHungUpLine)
{
    for (const auto& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        PseudoTerminal pty;
        SerialPort port;
        ASSERT_EQ(port.open(pty.devicePath()), 0);
        // A read that took the hang-up for silence ends here, not in a minute.
        port.setTimeouts({0, 3000, 3000});
        pty.hangUp();
        EXPECT_TRUE(operation.toldHungUp(port));
        EXPECT_TRUE(operation.toldHungUp(port)) << "and again: the line stays gone";
    }
}

// A driver may tell a line that is gone by an error or by a descriptor it no
// longer serves, without a hang-up among the events: either is a hang-up too.
TEST_F(SerialPortTest, AnErrorOrAnInvalidLineIsAHangUp)
{
    struct Events {
        const char* name;
        short events;
    };
    for (const Events told : {Events{"POLLERR", POLLERR}, Events{"POLLNVAL", POLLNVAL}}) {
        for (const auto& operation : kOperations) {
            if (!operation.looks) continue;
            SCOPED_TRACE(std::string(told.name) + " to " + operation.name);
            PseudoTerminal pty;
            SerialPort port;
            ASSERT_EQ(port.open(pty.devicePath()), 0);
            ASSERT_EQ(port.configure({9600, 8, Parity::None, 1}), 0); // raw, reads return at once
            port.setTimeouts({0, 3000, 3000});
            qoma::testing::LineLooks looks(pty.devicePath(), {pty.deviceFd()});
            looks.reportAlso(told.events);
            EXPECT_TRUE(operation.toldHungUp(port));
        }
    }
}

// What came before the other end went is input like any other: it is read
// first, and the hang-up is told only behind it.
TEST_F(SerialPortTest, InputInFrontOfAHangUpIsReadFirst)
{
    struct Reading {
        const char* name;
        std::function<void(SerialPort&)> run;
    };
    const Reading readings[] = {
        {"read",
         [](SerialPort& port) {
             Bytes bytes(8);
             const auto result = port.read(bytes.data(), bytes.size());
             bytes.resize(result.count);
             EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
             EXPECT_TRUE(result.hungUp);
         }},
        {"waitForInput",
         [](SerialPort& port) {
             EXPECT_EQ(port.waitForInput(std::chrono::steady_clock::now() + 60s), LineWait::Input);
             Bytes bytes(3);
             const auto result = port.read(bytes.data(), bytes.size());
             bytes.resize(result.count);
             EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
             EXPECT_EQ(port.waitForInput(std::chrono::steady_clock::now() + 60s), LineWait::HungUp);
         }},
    };
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.name);
        PseudoTerminal pty;
        SerialPort port;
        ASSERT_EQ(port.open(pty.devicePath()), 0);
        port.setTimeouts({0, 3000, 3000});
        pty.send({1, 2, 3});
        ASSERT_TRUE(pty.waitInputQueued(3, 2000ms));
        qoma::testing::LineLooks looks(pty.devicePath(), {pty.deviceFd()});
        looks.reportAlso(POLLHUP);
        reading.run(port);
    }
}

// The other end goes while the port waits: the wait ends at once with the
// hang-up, after one more look at most.
TEST_F(SerialPortTest, AWaitEndsWhenTheOtherEndGoesMeanwhile)
{
    struct Wait {
        const char* name;
        std::function<bool(SerialPort&)> toldHungUp;
    };
    const Wait waits[] = {
        {"waitForInput",
         [](SerialPort& port) { return port.waitForInput(std::chrono::steady_clock::now() + 60s) == LineWait::HungUp; }},
        {"read",
         [](SerialPort& port) {
             std::uint8_t bytes[4];
             const auto result = port.read(bytes, sizeof bytes);
             return result.hungUp && result.error == EIO;
         }},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.name);
        PseudoTerminal pty;
        SerialPort port;
        ASSERT_EQ(port.open(pty.devicePath()), 0);
        port.setTimeouts({0, 3000, 3000});
        const qoma::testing::LineLooks looks(pty.devicePath());
        std::thread farEnd([&] {
            while (looks.count() == 0) std::this_thread::yield();
            pty.hangUp();
        });
        EXPECT_TRUE(wait.toldHungUp(port));
        farEnd.join();
        EXPECT_LE(looks.count(), 2u) << "looked again and again at a line that was gone";
    }
}

TEST(SerialPortClosedTest, OperationsOnAClosedPortFail)
{
    SerialPort port;
    std::uint8_t byte = 0;
    EXPECT_EQ(port.readAvailable(&byte, 1).error, EBADF);
    EXPECT_EQ(port.read(&byte, 1).error, EBADF);
    EXPECT_EQ(port.write(&byte, 1).error, EBADF);
    EXPECT_EQ(port.purge(true, true), EBADF);
    EXPECT_EQ(port.configure({}), EBADF);
    EXPECT_EQ(port.close(), 0);
    EXPECT_FALSE(port.takeCommErrors().any());
}

} // namespace

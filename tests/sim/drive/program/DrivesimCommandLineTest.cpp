// qoma-drivesim's command line, by running the program.
#include "DrivesimProcess.h"
#include "fixtures/TempFolder.h"
#include "qoma/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using qoma::testing::DrivesimProcess;

// One command line the program must refuse. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct Refused {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> said; // what the error says, in this order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refused;
// without it a failing row is shown as raw bytes.
void PrintTo(const Refused& row, std::ostream* out)
{
    *out << row.name;
}

class DrivesimRefuses : public testing::TestWithParam<Refused> {
protected:
    // Built anew for each row, so the check for an empty folder sees only what that row's program
    // left behind.
    qoma::testing::TempFolder ports_{"qoma-drivesim-ports"};
};

// Each refusal names the option and what it takes, ends with the usage
// error's code, prints nothing on standard output and links nothing.
TEST_P(DrivesimRefuses, NamesTheOptionAndWhatItTakes)
{
    DrivesimProcess program(GetParam().arguments, ports_.path());
    // No signal is passed: the program has to end by itself, and its exit code is 2.
    EXPECT_EQ(program.finish(), 2);
    // Where the next search begins. It moves past each match, so the parts must appear in the
    // listed order without overlapping.
    std::size_t at = 0;
    for (const auto& part : GetParam().said) {
        at = program.errors().find(part, at);
        EXPECT_NE(at, std::string::npos) << "'" << part << "' in: " << program.errors();
        // After a miss the search starts over from the beginning, so the remaining parts are still
        // looked for; npos plus a length would wrap round to a meaningless position.
        at = at == std::string::npos ? 0 : at + part.size();
    }
    EXPECT_EQ(program.output(), "");
    EXPECT_TRUE(std::filesystem::is_empty(ports_.path()));
}

// Many rows sit just outside a range, and some would pass if the number were cut to a narrower
// type: 4294967421 is 2^32 + 125, which in 32 bits becomes the valid bit rate 125, and 65536 in 16
// bits becomes the valid port 0. The rows with a value attached by "=" check that an empty value
// is not taken as missing silently, and that a flag refuses a value even when valid options follow
// it.
INSTANTIATE_TEST_SUITE_P(
    Options, DrivesimRefuses,
    testing::Values(
        Refused{"BaudBeyond32Bits", {"--baud", "4294967296"}, {"--baud", "50 to 4000000", "4294967296"}},
        Refused{"NegativeBaud", {"--baud", "-5"}, {"--baud", "50 to 4000000"}},
        Refused{"BaudNoLineCanBeSetTo", {"--baud", "12345"}, {"--baud", "12345", "9600, 19200, 38400"}},
        Refused{"ComBeyond64Bits", {"--com", "99999999999999999999"}, {"--com", "1 to 255", "99999999999999999999"}},
        Refused{"ComZero", {"--com", "0"}, {"--com", "1 to 255"}},
        Refused{"CanBitrateBeyond32Bits", {"--can-bitrate", "4294967421"}, {"--can-bitrate", "125, 250, 500, 800, 1000"}},
        Refused{"AddressZero", {"--address", "0"}, {"--address", "1 to 247"}},
        Refused{"AddressInHex", {"--address", "0x10"}, {"--address", "1 to 247", "0x10"}},
        Refused{"TcpPortBeyond16Bits", {"--tcp", "127.0.0.1", "--tcp-port", "65536"}, {"--tcp-port", "0 to 65535"}},
        Refused{"TcpPortWithoutTcp", {"--tcp-port", "1502"}, {"--tcp-port", "--tcp"}},
        Refused{"TcpNotAnAddress", {"--tcp", "localhost"}, {"--tcp", "IPv4 address", "localhost"}},
        Refused{"SameTcpAddressTwice", {"--tcp", "127.0.0.1", "--tcp", "127.0.0.1"}, {"--tcp 127.0.0.1", "twice"}},
        Refused{"AsciiBaudNotARate", {"--ascii-baud", "12345"}, {"--ascii-baud", "9600, 19200"}},
        Refused{"AsciiComBeyondTheRange", {"--ascii-com", "256"}, {"--ascii-com", "1 to 255"}},
        Refused{"FlashEraseBeyondAMinute", {"--flash-erase-ms", "60001"}, {"--flash-erase-ms", "0 to 60000"}},
        Refused{"FlashExceptionOnTelegramZero", {"--flash-exception-on", "0"}, {"--flash-exception-on", "1 to"}},
        Refused{"EepromSaveBeyondTenMinutes", {"--eeprom-save-ms", "600001"}, {"--eeprom-save-ms", "0 to 600000"}},
        Refused{"RefuseWriteWithoutSubindex", {"--refuse-write", "38"}, {"--refuse-write", "INDEX.SUBINDEX", "'38'"}},
        Refused{"RefuseWriteBeyond16Bits", {"--refuse-write", "70000.1"}, {"--refuse-write", "'70000.1'"}},
        Refused{"RefuseReadWithoutSubindex", {"--refuse-read", "48"}, {"--refuse-read", "INDEX.SUBINDEX", "'48'"}},
        Refused{"RefuseReadNotANumber", {"--refuse-read", "48.x"}, {"--refuse-read", "'48.x'"}},
        Refused{"DeviceNetMac64", {"--devicenet-mac", "64"}, {"--devicenet-mac", "0 to 63"}},
        Refused{"FaultHistoryBeyondTheMemory", {"--fault-history", "21"}, {"--fault-history", "0 to 20", "21"}},
        Refused{"WarningWordBeyond16Bits", {"--warning-word", "65536"}, {"--warning-word", "0 to 65535"}},
        Refused{"StopFaultZero", {"--stop-fault", "0"}, {"--stop-fault", "1 to 65535"}},
        Refused{"StopFaultBeyond16Bits", {"--stop-fault", "65536"}, {"--stop-fault", "1 to 65535"}},
        Refused{"StartupMessagesInHex", {"--startup-messages", "0x3"}, {"--startup-messages", "0 to 4294967295", "0x3"}},
        Refused{"ValueMissing", {"--line-timing", "--address"}, {"--address needs a value"}},
        Refused{"UnknownOption", {"--frob", "1"}, {"unknown option '--frob'", "--help"}},
        Refused{"ComAndAsciiComAlike", {"--com", "4", "--ascii-com", "4"}, {"--com", "--ascii-com", "COM4"}},
        Refused{"AttachedAddressZero", {"--address=0"}, {"--address", "1 to 247", "'0'"}},
        Refused{"AttachedValueEmpty", {"--baud="}, {"--baud", "50 to 4000000", "''"}},
        Refused{"AttachedValueOnAFlag", {"--line-timing=1", "--address", "5"}, {"--line-timing takes no value", "'1'"}},
        Refused{"AttachedValueOnTheLastFlag", {"--line-timing=yes"}, {"--line-timing takes no value", "'yes'"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivesimCommandLine, HelpGoesToStandardOutput)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    for (const char* help : {"--help", "-h"}) {
        DrivesimProcess program({help}, ports.path());
        EXPECT_EQ(program.finish(), 0) << help;
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with the usage line.
        EXPECT_EQ(program.output().rfind("usage: qoma-drivesim", 0), 0u) << help;
        for (const char* option : {"--tcp-port", "--com", "--can-bitrate", "--flash-erase-polls", "--eeprom-save-ms", "--refuse-write", "--refuse-read", "--help"})
            EXPECT_NE(program.output().find(option), std::string::npos) << option;
        EXPECT_EQ(program.errors(), "") << help;
    }
}

TEST(DrivesimCommandLine, VersionGoesToStandardOutput)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--version"}, ports.path());
    EXPECT_EQ(program.finish(), 0);
    // regex_match must cover the whole output, so anything before the name or after the single
    // newline fails the test.
    EXPECT_TRUE(std::regex_match(program.output(), std::regex("qoma-drivesim [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << program.output();
    EXPECT_EQ(program.errors(), "");
}

// A value after the option or after "=": the same drive.
TEST(DrivesimCommandLine, StartLineSaysAddressBaudRateAndHowToStop)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    // The first list spells out its type because nested braces alone give the loop no element type
    // to deduce.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--address", "7", "--baud", "19200"}, {"--address=7", "--baud=19200"}}) {
        DrivesimProcess program(arguments, ports.path());
        // Waiting for this line also makes sure the drive has started before SIGINT is sent.
        const auto line = program.lineStartingWith("Modbus RTU: ");
        ASSERT_TRUE(line) << program.errors();
        EXPECT_NE(line->find("/dev/pts/"), std::string::npos) << *line;
        EXPECT_NE(line->find("address 7, 19200 baud"), std::string::npos) << *line;
        EXPECT_NE(line->find("stop with Ctrl+C"), std::string::npos) << *line;
        // Ctrl+C sends SIGINT; exit code 0 shows that the program handles it and ends normally
        // instead of being killed by it.
        EXPECT_EQ(program.finish(SIGINT), 0);
    }
}

// A Modbus RTU read of the program number (object 1.1, two registers) from
// address 1, with its CRC.
std::vector<std::uint8_t> programNumberRequest()
{
    // Unit 1, function 3, first register 0x0102, count 2. The register's high byte is the object's
    // index and its low byte is twice the subindex, since each object takes two 16-bit registers.
    std::vector<std::uint8_t> frame = {1, 0x03, 1, 2, 0, 2};
    std::uint16_t crc = 0xFFFF;
    for (const auto byte : frame) {
        crc ^= byte;
        // The CRC runs least significant bit first. For the first byte, 0xFFFF ^ 1 = 0xFFFE; its
        // low bit is 0, so it shifts to 0x7FFF; that low bit is 1, so the next step gives 0x3FFF ^
        // 0xA001 = 0x9FFE.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    // Modbus RTU sends the CRC low byte first, unlike the registers, which go high byte first.
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// The drive hears a request only at its own baud rate, as a real drive on
// its line: at any other it gives no answer, so a wrong rate can be tried.
TEST(DrivesimCommandLine, ModbusRtuAnswersOnlyAtItsOwnBaudRate)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--baud", "19200"}, ports.path());
    const auto line = program.lineStartingWith("Modbus RTU: ");
    ASSERT_TRUE(line) << program.errors();
    const auto start = line->find("/dev/");
    qoma::serial::SerialPort port;
    // The path runs from "/dev/" up to the next space, which cuts it out of the rest of the start
    // line.
    ASSERT_EQ(port.open(line->substr(start, line->find(' ', start) - start)), 0);
    const auto request = programNumberRequest();
    // Sends the request at the given rate over the port already open and returns what came back,
    // empty when the drive stayed silent. The checks inside are EXPECT because ASSERT returns
    // without a value and cannot be used in a lambda that returns one.
    const auto exchange = [&](std::uint32_t baud, std::uint32_t waitMs) {
        EXPECT_EQ(port.configure({baud, 8, qoma::serial::Parity::None, 2}), 0) << baud;
        port.setTimeouts({50, waitMs, 1000});
        EXPECT_EQ(port.write(request.data(), request.size()).count, request.size());
        // A full answer has 9 bytes: unit, function, byte count, four data bytes and two of CRC.
        // The buffer is then cut to the count really read.
        std::vector<std::uint8_t> answer(9);
        answer.resize(port.read(answer.data(), answer.size()).count);
        return answer;
    };
    // The wrong rates come first, so the good exchange afterwards also shows that unheard requests
    // do not keep the drive from answering. Their wait is short because silence is the expected
    // result and uses it up.
    for (const std::uint32_t other : {9600u, 38400u, 115200u})
        EXPECT_TRUE(exchange(other, 300).empty()) << other << " baud";
    const auto answer = exchange(19200, 5000);
    ASSERT_EQ(answer.size(), 9u);
    // Only the start is compared: unit 1, function 3, and 4 data bytes to follow. The value and
    // the CRC are left unchecked here.
    EXPECT_EQ(std::vector<std::uint8_t>(answer.begin(), answer.begin() + 3), (std::vector<std::uint8_t>{1, 0x03, 4}));
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

// Reads one object (index.subindex, two registers) from a Modbus TCP server
// on loopback: the whole answer, or what came of it.
std::vector<std::uint8_t> readObject(const std::string& address, unsigned port, std::uint8_t index, std::uint8_t subindex)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    std::vector<std::uint8_t> answer;
    // Transaction 9, protocol 0, six bytes to follow, unit 1, function 3, then the register and
    // the count. Object 49.4 becomes register bytes 49 and 8. The subindex must not exceed 127, or
    // its double no longer fits the byte.
    const std::uint8_t request[] = {0, 9, 0, 0, 0, 6, 1, 0x03, index, static_cast<std::uint8_t>(2 * subindex), 0x00, 0x02};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        ::send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request) {
        // 13 bytes make a full answer: a 7-byte header, function, byte count and four data bytes.
        // TCP may deliver them in pieces, so reading goes on until they are complete. A shorter
        // answer, such as an exception, is returned as it is once the wait runs out or the
        // connection closes.
        while (answer.size() < 13) {
            pollfd ready{fd, POLLIN, 0};
            std::uint8_t buffer[64];
            if (::poll(&ready, 1, 5000) != 1) break;
            const auto n = ::recv(fd, buffer, 13 - answer.size(), 0);
            if (n <= 0) break;
            answer.insert(answer.end(), buffer, buffer + n);
        }
    }
    ::close(fd);
    // Empty when connecting or sending failed, so callers notice it by comparing the bytes.
    return answer;
}

std::vector<std::uint8_t> readProgramNumber(const std::string& address, unsigned port)
{
    return readObject(address, port, 1, 1);
}

TEST(DrivesimCommandLine, EveryTcpAddressIsServedOnThePortGiven)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    // Port 0: each address on a free port of its own, printed.
    DrivesimProcess program({"--tcp", "127.0.0.1", "--tcp", "127.0.0.2", "--tcp-port", "0"}, ports.path());
    for (const std::string address : {"127.0.0.1", "127.0.0.2"}) {
        const auto line = program.lineStartingWith("Modbus TCP: " + address + ":");
        ASSERT_TRUE(line) << program.output() << program.errors();
        // The port follows the last colon; stoul stops at the first character that is not a digit,
        // so text after the number does no harm.
        const unsigned port = std::stoul(line->substr(line->rfind(':') + 1));
        EXPECT_NE(port, 0u);
        // The answer repeats transaction 9 and counts 7 bytes after the length field; the value is
        // 0x5301, high byte first.
        EXPECT_EQ(readProgramNumber(address, port),
                  (std::vector<std::uint8_t>{0, 9, 0, 0, 0, 7, 1, 0x03, 4, 0, 0, 0x53, 0x01}))
            << address;
    }
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

// The error memory preloaded from the command line, with the current words.
TEST(DrivesimCommandLine, ThePreloadedErrorMemoryAndWords)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    // 2147483649 is 0x80000001, above the largest signed 32-bit number, so the test also shows
    // that the top bit survives parsing and reading.
    DrivesimProcess program({"--fault-history", "3", "--fault-word", "2147483649", "--warning-word", "8", "--tcp",
                             "127.0.0.1", "--tcp-port", "0"},
                            ports.path());
    const auto line = program.lineStartingWith("Modbus TCP: 127.0.0.1:");
    ASSERT_TRUE(line) << program.output() << program.errors();
    const unsigned port = std::stoul(line->substr(line->rfind(':') + 1));
    // The nine bytes shared by the three answers; withValue() appends the four value bytes to a
    // copy, so the head stays unchanged between checks.
    const std::vector<std::uint8_t> head = {0, 9, 0, 0, 0, 7, 1, 0x03, 4};
    const auto withValue = [&head](std::vector<std::uint8_t> value) {
        auto answer = head;
        answer.insert(answer.end(), value.begin(), value.end());
        return answer;
    };
    // Object 49.4 gives the number of preloaded faults, 28.3 the fault word and 28.4 the warning
    // word, each as four bytes with the highest first.
    EXPECT_EQ(readObject("127.0.0.1", port, 49, 4), withValue({0, 0, 0, 3}));
    EXPECT_EQ(readObject("127.0.0.1", port, 28, 3), withValue({0x80, 0, 0, 1}));
    EXPECT_EQ(readObject("127.0.0.1", port, 28, 4), withValue({0, 0, 0, 8}));
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

} // namespace

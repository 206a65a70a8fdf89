// Replies of a hostile slave to librtulink's reads, writes and direct
// requests, played through a pseudo-terminal linked as a COM port. An input:
//   operation (1)    0 read, 1 write, 2 direct (modulo 3)
//   slave (1), first register (2), register count (2)
//   write: the words (4 each, count / 2 of them)
//   direct: CRC switch (1), reply buffer size (2), text mode (1: 0 the
//           request's bytes as hex digits, else the text as it is),
//           the request (length byte, bytes)
//   replies: flags (1: bit 0 appends the right CRC), length byte, bytes;
//           the first answers the request, the others each later request
//           (the diagnostic read after an exception).
#include "Crc16.h"
#include "HexText.h"
#include "Transactions.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/rtu/PseudoTerminal.h"
#include "rtulink/rtulink.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using qoma::fuzz::FuzzInput;

constexpr std::uint16_t kCom = 7;
// The fastest rate the port takes: the pre-send silence is then a few
// microseconds, and the read time-outs below are what bounds an input.
constexpr std::uint32_t kBaud = 4000000;
constexpr std::uint32_t kReadIntervalMs = 2;
constexpr std::uint32_t kReadTotalMs = 5;
constexpr std::uint32_t kWriteTotalMs = 100;
// Request lengths with their CRC: a read of registers and the diagnostic
// read are 8 bytes, a write 9 and its data.
constexpr std::size_t kReadRequestBytes = 8;
constexpr std::size_t kDiagnosticRequestBytes = 8;
constexpr std::size_t kWriteRequestBytes = 9;
constexpr std::size_t kMaxReplyBuffer = 1100;
constexpr std::size_t kMaxReplies = 4;

// The line and the library's port on it, for the whole run.
struct Line {
    qoma::testing::PortFolder ports;
    qoma::testing::PseudoTerminal pty;
    Line()
    {
        ports.link(kCom, pty.devicePath());
        qoma::fuzz::check(mbOpen(kCom, kBaud, 0) == nullptr, "mbOpen on the pseudo-terminal");
        qoma::fuzz::check(SetTimeout(kReadIntervalMs, kReadTotalMs, kWriteTotalMs) == nullptr, "SetTimeout");
        mbSetErrcodesiniPath(QOMA_FUZZ_DATA_DIR);
    }
    ~Line() { mbClose(); }
};

Line& line()
{
    static Line instance;
    return instance;
}

// The slave's side: waits for each request (its length known in advance),
// then writes the next reply, until the replies run out or it is told to stop.
class Slave {
public:
    Slave(int master, std::size_t firstRequest, std::vector<Bytes> replies)
        : master_(master),
          stop_(::eventfd(0, EFD_CLOEXEC)),
          thread_([this, firstRequest, replies] { run(firstRequest, replies); })
    {}
    // What an earlier input's requests left on the line (the library's
    // requests no reply was scripted for) must not pass for this one's.
    static void flushLine(int master) { ::tcflush(master, TCIFLUSH); }
    ~Slave()
    {
        const std::uint64_t one = 1;
        (void)!::write(stop_, &one, sizeof one);
        thread_.join();
        ::close(stop_);
    }

private:
    // False when told to stop first.
    bool readRequest(std::size_t count)
    {
        std::uint8_t scrap[512];
        while (count > 0) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (fds[1].revents) return false;
            const auto n = ::read(master_, scrap, std::min(count, sizeof scrap));
            if (n <= 0) return false;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void run(std::size_t firstRequest, const std::vector<Bytes>& replies)
    {
        std::size_t expected = firstRequest;
        for (const auto& reply : replies) {
            if (expected == 0 || !readRequest(expected)) return;
            if (!reply.empty() && ::write(master_, reply.data(), reply.size()) < 0) return;
            expected = kDiagnosticRequestBytes;
        }
    }

    int master_;
    int stop_;
    std::thread thread_;
};

std::vector<Bytes> readReplies(FuzzInput& input)
{
    std::vector<Bytes> replies;
    while (!input.empty() && replies.size() < kMaxReplies) {
        const std::uint8_t flags = input.u8();
        Bytes reply = input.piece();
        if (flags & 1) {
            const auto crc = rtulink::calcCrc(reply.data(), reply.size());
            reply.push_back(static_cast<std::uint8_t>(crc & 0xFF));
            reply.push_back(static_cast<std::uint8_t>(crc >> 8));
        }
        replies.push_back(std::move(reply));
    }
    return replies;
}

std::string hexText(const Bytes& bytes)
{
    std::string text;
    rtulink::appendHexDigits(text, bytes.data(), bytes.size());
    return text;
}

void copyText(MbErrorText text)
{
    char copy[256];
    mbStrCpyErrorString(copy, text);
    qoma::fuzz::check(std::memchr(copy, 0, sizeof copy) != nullptr, "error text without its end");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    line();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qoma::fuzz::ResourceGuard resources;
    auto& l = line();
    Slave::flushLine(l.pty.masterFd());
    FuzzInput input(data, size);
    const int operation = input.u8() % 3;
    const std::uint16_t slave = input.u8();
    const std::uint16_t first = input.u16();
    const std::uint16_t count = input.u16();
    std::uint16_t diagnostic = 0;

    if (operation == 0) {
        // Exactly the words the count asks for, so a write past them is seen.
        std::unique_ptr<std::uint32_t[]> words(new std::uint32_t[count / 2]());
        const auto replies = readReplies(input);
        MbErrorText result;
        {
            Slave slaveSide(l.pty.masterFd(), kReadRequestBytes, replies);
            result = mbReadObj(slave, first, count, words.get(), &diagnostic);
        }
        copyText(result);
    } else if (operation == 1) {
        std::unique_ptr<std::uint32_t[]> words(new std::uint32_t[count / 2]());
        for (std::size_t i = 0; i < count / 2u; ++i) words[i] = input.u32();
        // A count the library refuses sends nothing.
        const bool sent = count != 0 && count % 2 == 0 && count <= rtulink::kMaxWriteRegisters;
        const auto replies = readReplies(input);
        MbErrorText result;
        {
            Slave slaveSide(l.pty.masterFd(), sent ? kWriteRequestBytes + 2u * count : 0u, replies);
            result = mbWriteObj(slave, first, count, words.get(), &diagnostic);
        }
        copyText(result);
    } else {
        const std::uint16_t crcSwitch = input.u8();
        const std::size_t replySize = input.u16() % kMaxReplyBuffer;
        const bool asText = input.u8() != 0;
        const Bytes request = input.piece();
        const std::string text = asText ? std::string(request.begin(), request.end()) : hexText(request);
        const auto parsed = rtulink::parseHexRequest(text);
        const std::size_t requestBytes =
            parsed.error == rtulink::HexError::None ? parsed.count + (crcSwitch == 1 ? 2 : 0) : 0;
        const auto replies = readReplies(input);
        std::unique_ptr<char[]> reply(new char[replySize]);
        MbErrorText result;
        {
            Slave slaveSide(l.pty.masterFd(), requestBytes, replies);
            result = mbDirect(text.c_str(), reply.get(), static_cast<std::uint32_t>(replySize), crcSwitch);
        }
        copyText(result);
        if (!result) {
            // Pairs of hex digits up to their zero, or up to the buffer's end
            // when they fill it.
            const std::size_t digits = strnlen(reply.get(), replySize);
            qoma::fuzz::check(digits % 2 == 0, "direct reply of an odd count of digits");
            for (std::size_t i = 0; i < digits; ++i)
                qoma::fuzz::check(std::isxdigit(static_cast<unsigned char>(reply[i])) != 0,
                                  "direct reply with a character that is no hex digit");
        }
    }
    return 0;
}

// The vendor-bus front end spoken to over plain SOCK_SEQPACKET sockets.
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/SdoResponder.h"
#include "qoma/sim/VendorBusFrontEnd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace qoma::sim;

constexpr int kWaitMs = 5000;

// A client whose waits are bounded by poll, so a drive that stops answering makes a test fail
// instead of hang. SOCK_SEQPACKET keeps message boundaries: one send or recv carries one whole
// message.
class BusClient {
public:
    explicit BusClient(const std::filesystem::path& socket)
    {
        // Non-blocking, so a send that finds the queue full after all returns EAGAIN instead of
        // blocking past the poll timeout.
        fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying one byte less than the array holds leaves the zeroed last byte as terminator.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BusClient() { ::close(fd_); }
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    bool connected() const { return connected_; }
    enum class Sent { Yes, Reset, Stuck };
    // Reset means the send failed for good; Stuck means the socket stayed unwritable for a whole
    // kWaitMs, which starts anew after each EAGAIN or EINTR.
    Sent send(const wire::Bytes& message) const
    {
        for (;;) {
            pollfd fd{fd_, POLLOUT, 0};
            if (::poll(&fd, 1, kWaitMs) != 1) return Sent::Stuck;
            // MSG_NOSIGNAL turns a send to a closed peer into an error; otherwise SIGPIPE would
            // end the test process.
            if (::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size()))
                return Sent::Yes;
            if (errno != EAGAIN && errno != EINTR) return Sent::Reset;
        }
    }
    std::optional<wire::Bytes> receive() const
    {
        pollfd fd{fd_, POLLIN, 0};
        if (::poll(&fd, 1, kWaitMs) != 1) return std::nullopt;
        wire::Bytes message(wire::kMaxMessage);
        const auto n = ::recv(fd_, message.data(), message.size(), 0);
        // Zero means the drive closed the connection; like an error or a timeout it gives no
        // message.
        if (n <= 0) return std::nullopt;
        message.resize(static_cast<std::size_t>(n));
        return message;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// An SDO read of object 1.1 from the drive's default node at its default rate.
wire::Bytes readRequest()
{
    wire::CanFrame frame;
    frame.busTiming = wire::busTimingOf(125);
    frame.id = SdoResponder::kRequestBase + 127;
    frame.length = 8;
    const std::uint8_t data[8] = {0x40, 0x01, 0x30, 0x01, 0, 0, 0, 0};
    std::copy(data, data + 8, frame.data);
    return wire::encode(frame);
}

TEST(VendorBusFrontEndTest, AClientThatNeverReadsIsDroppedAndBlocksNoOne)
{
    DriveCore drive;
    VendorBusFrontEnd bus(drive);
    // Connected before the flood starts, so the later exchange shows that an existing client is
    // still served.
    BusClient other(bus.socketPath());
    auto flood = std::make_unique<BusClient>(bus.socketPath());
    ASSERT_TRUE(flood->connected());
    // Sends until the drive drops it or stops reading; the count only bounds the test.
    auto sent = BusClient::Sent::Yes;
    for (int i = 0; i < 1000000 && sent == BusClient::Sent::Yes; ++i) sent = flood->send(readRequest());
    EXPECT_EQ(sent, BusClient::Sent::Reset) << "the drive drops a client whose answers pile up";

    ASSERT_EQ(other.send(readRequest()), BusClient::Sent::Yes);
    const auto answer = other.receive();
    ASSERT_TRUE(answer);
    const auto frame = wire::decodeCanFrame(*answer);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, SdoResponder::kAnswerBase + 127);

    // A drive stuck sending to the flooding client would not stop; closing
    // that client releases it, so the test ends either way.
    auto stopping = std::async(std::launch::async, [&bus] { bus.stop(); });
    // Stopping runs on its own thread so that this wait can give up after kWaitMs and release the
    // drive below.
    const bool stopped = stopping.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    EXPECT_TRUE(stopped);
    if (!stopped) flood.reset();
    stopping.wait();
}

} // namespace

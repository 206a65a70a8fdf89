#include "qoma/sim/VendorBusFrontEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qoma::sim {
namespace {

// A socket left by a drive that ended without cleaning up: nobody listens.
void removeStaleSocket(const sockaddr_un& address)
{
    std::error_code ec;
    if (!std::filesystem::is_socket(address.sun_path, ec))
        return;
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED)
        std::filesystem::remove(address.sun_path, ec);
    ::close(probe);
}

} // namespace

VendorBusFrontEnd::VendorBusFrontEnd(DriveCore& drive, VendorBusSettings settings)
    : drive_(drive), settings_(std::move(settings)), sdo_(drive, settings_.canNode),
      deviceNet_(drive, settings_.deviceNetMac)
{
    socketPath_ = settings_.socketPath;
    if (socketPath_.empty()) {
        std::string folder = (std::filesystem::temp_directory_path() / "qoma-bus-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            throw std::runtime_error("cannot make a folder for the bus socket");
        privateFolder_ = folder;
        socketPath_ = privateFolder_ / "bus";
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.native().size() >= sizeof address.sun_path)
        throw std::invalid_argument("bus socket path too long");
    std::strcpy(address.sun_path, socketPath_.c_str());
    removeStaleSocket(address);
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0)
        throw std::runtime_error("cannot listen on the bus socket " + socketPath_.string());
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0)
        throw std::runtime_error("eventfd failed");
    thread_ = std::thread([this] { serve(); });
}

VendorBusFrontEnd::~VendorBusFrontEnd()
{
    stop();
    ::close(stopEvent_);
    ::close(listener_);
    std::error_code ec;
    std::filesystem::remove(socketPath_, ec);
    if (!privateFolder_.empty())
        std::filesystem::remove(privateFolder_, ec);
}

void VendorBusFrontEnd::stop()
{
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopEvent_, &one, sizeof one);
    thread_.join();
}

void VendorBusFrontEnd::setFaults(const VendorBusFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

unsigned VendorBusFrontEnd::answersSent() const
{
    std::lock_guard lock(mutex_);
    return answers_;
}

bool VendorBusFrontEnd::waitForAnswers(unsigned count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return answered_.wait_for(lock, timeout, [&] { return answers_ >= count; });
}

void VendorBusFrontEnd::countAnswer()
{
    std::lock_guard lock(mutex_);
    ++answers_;
    answered_.notify_all();
}

void VendorBusFrontEnd::serve()
{
    std::vector<int> clients;
    for (;;) {
        std::vector<pollfd> fds = {{stopEvent_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (int c : clients)
            fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                clients.push_back(client);
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            wire::Bytes message(wire::kMaxMessage + 1);
            const auto n = ::recv(fds[i].fd, message.data(), message.size(), MSG_DONTWAIT);
            if (n > 0) {
                message.resize(static_cast<std::size_t>(n));
                handle(fds[i].fd, message);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                ::close(fds[i].fd);
                clients.erase(std::find(clients.begin(), clients.end(), fds[i].fd));
            }
        }
    }
    for (int c : clients)
        ::close(c);
}

void VendorBusFrontEnd::handle(int client, const wire::Bytes& message)
{
    VendorBusFaults busFaults;
    {
        std::lock_guard lock(mutex_);
        busFaults = faults_;
    }
    if (auto frame = wire::decodeCanFrame(message)) {
        if (frame->busTiming != wire::busTimingOf(settings_.canKbit))
            return;
        auto answer = sdo_.answer(*frame, busFaults.sdoAbortCode);
        if (!answer)
            return;
        const auto faults = drive_.faults();
        if (faults.answerBytes)
            answer->length = static_cast<std::uint8_t>(std::min<std::size_t>(*faults.answerBytes, answer->length));
        if (faults.wrongAddress && !faults.noAnswer) {
            wire::CanFrame foreign;
            foreign.busTiming = frame->busTiming;
            foreign.id = 0x700 + (sdo_.node() % 127) + 1;
            foreign.length = 1;
            foreign.data[0] = 0x05;  // heartbeat: operational
            ::send(client, wire::encode(foreign).data(), 16, MSG_NOSIGNAL);
        }
        reply(client, wire::encode(*answer), faults);
        return;
    }
    if (auto open = wire::decodeDnOpen(message)) {
        if (open->baudKbit != settings_.deviceNetKbit || open->macId != deviceNet_.macId())
            return;
        reply(client, wire::encodeOpenAnswer(!busFaults.deviceNet.refuseConnection), drive_.faults());
        return;
    }
    if (auto request = wire::decodeDnRequest(message)) {
        if (request->baudKbit != settings_.deviceNetKbit || request->macId != deviceNet_.macId())
            return;
        auto answer = deviceNet_.answer(*request, busFaults.deviceNet);
        const auto faults = drive_.faults();
        if (faults.answerBytes && *faults.answerBytes < answer.data.size())
            answer.data.resize(*faults.answerBytes);
        reply(client, wire::encode(answer), faults);
    }
}

void VendorBusFrontEnd::reply(int client, const wire::Bytes& message, const FaultSwitches& faults)
{
    if (!drive_.takeAnswer() || faults.noAnswer)
        return;
    if (faults.lateAnswer.count() > 0 && !waitFor(faults.lateAnswer))
        return;
    ::send(client, message.data(), message.size(), MSG_NOSIGNAL);
    countAnswer();
}

bool VendorBusFrontEnd::waitFor(std::chrono::milliseconds delay)
{
    pollfd fd{stopEvent_, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(delay.count())) == 0;
}

} // namespace qoma::sim

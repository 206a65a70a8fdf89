/*
 * Puts a simulated drive on CAN, DP and DeviceNet through one Unix socket on which each packet is
 * one bus message. The constructor defines the objects the links need, binds the socket and only
 * then starts serving. From there receive() reads a packet, handle() finds the protocol that
 * decodes it and builds the answer, and reply() sends it, delays it or drops it as the drive's
 * fault switches say. The bus faults and the answer count are shared with callers on other threads
 * and are guarded by mutex_.
 */
#include "qoma/sim/VendorBusFrontEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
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
    // A path that is no socket is left alone, so a mistyped path cannot delete an ordinary file;
    // bind() then fails on it.
    if (!std::filesystem::is_socket(address.sun_path, ec)) return;
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0) return;
    // A refused connection means the file exists but nobody listens. After a successful connect or
    // another error the file stays, and bind() reports the address as taken.
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED)
        std::filesystem::remove(address.sun_path, ec);
    ::close(probe);
}

} // namespace

// The protocol members read settings_ and not the parameter, which has been moved from by then.
// This needs settings_ to be declared before them in the class.
VendorBusFrontEnd::VendorBusFrontEnd(DriveCore& drive, VendorBusSettings settings, SocketLimits limits)
    : SocketServer(limits),
      drive_(drive),
      settings_(std::move(settings)),
      sdo_(drive, settings_.canNode),
      deviceNet_(drive, settings_.deviceNetMac),
      dp_(drive, settings_.dpStation)
{
    defineLinkObjects();
    socketPath_ = settings_.socketPath;
    if (socketPath_.empty()) {
        std::string folder = (std::filesystem::temp_directory_path() / "qoma-bus-XXXXXX").string();
        if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a folder for the bus socket");
        privateFolder_ = folder;
        socketPath_ = privateFolder_ / "bus";
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero that strcpy writes: with a sun_path of 108
    // bytes the longest path is 107 characters.
    if (socketPath_.native().size() >= sizeof address.sun_path) throw std::invalid_argument("bus socket path too long");
    std::strcpy(address.sun_path, socketPath_.c_str());
    removeStaleSocket(address);
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (listener >= 0) ::close(listener);
        throw std::runtime_error("cannot listen on the bus socket " + socketPath_.string());
    }
    serve(listener);
}

VendorBusFrontEnd::~VendorBusFrontEnd()
{
    // Stops serving while the members handle() uses still exist; they are destroyed before the
    // SocketServer base.
    stop();
    std::error_code ec;
    std::filesystem::remove(socketPath_, ec);
    // remove() deletes a folder only when it is empty, so the socket inside has to go first.
    if (!privateFolder_.empty()) std::filesystem::remove(privateFolder_, ec);
}

void VendorBusFrontEnd::defineLinkObjects()
{
    // An object the drive already holds keeps its value and limits; only absent ones are defined
    // here.
    if (!drive_.value(kGuardTimeIndex, 0)) drive_.define(kGuardTimeIndex, 0, {0, 2, Access::ReadWrite, 0, 0xFFFF});
    if (!drive_.value(kLifeTimeFactorIndex, 0))
        drive_.define(kLifeTimeFactorIndex, 0, {0, 1, Access::ReadWrite, 0, 0xFF});
    if (!drive_.value(kDpFirmwareIndex, kDpFirmwareSub))
        drive_.define(kDpFirmwareIndex, kDpFirmwareSub, {kDpFirmwareVersion, 4, Access::ReadOnly});
    if (!drive_.value(kDpVersionIndex, kDpVersionSub))
        drive_.define(kDpVersionIndex, kDpVersionSub, {kDpVersion, 2, Access::ReadOnly});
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

// The count runs from construction, not from this call, so a total already reached returns true at
// once. False means the timeout passed first.
bool VendorBusFrontEnd::waitForAnswers(unsigned count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return answered_.wait_for(lock, timeout, [&] { return answers_ >= count; });
}

void VendorBusFrontEnd::answerSent()
{
    std::lock_guard lock(mutex_);
    ++answers_;
    answered_.notify_all();
}

bool VendorBusFrontEnd::receive(Client& client)
{
    // One byte more than the largest message, so an overlong packet shows by its size and is not
    // cut to a length that looks valid.
    wire::Bytes message(wire::kMaxMessage + 1);
    const auto n = ::recv(client.fd, message.data(), message.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    if (n <= 0) return false;
    message.resize(static_cast<std::size_t>(n));
    handle(client, message);
    return true;
}

// The first decoder that accepts the message decides. A wrong bit rate, timing or station gets
// silence, not an error, as on a real bus.
void VendorBusFrontEnd::handle(Client& client, const wire::Bytes& message)
{
    VendorBusFaults busFaults;
    {
        std::lock_guard lock(mutex_);
        busFaults = faults_;
    }
    if (auto frame = wire::decodeCanFrame(message)) {
        if (frame->busTiming != wire::busTimingOf(settings_.canKbit)) return;
        auto answer = sdo_.answer(*frame, busFaults.sdoAbortCode);
        if (!answer) return;
        const auto faults = drive_.faults();
        // The switch can shorten an answer but not lengthen it: 3 turns 8 bytes into 3, while 12
        // leaves them at 8.
        if (faults.answerBytes)
            answer->length = static_cast<std::uint8_t>(std::min<std::size_t>(*faults.answerBytes, answer->length));
        if (faults.wrongAddress && !faults.noAnswer) {
            wire::CanFrame foreign;
            foreign.busTiming = frame->busTiming;
            // Yields another node's number within 1 to 127: node 5 gives 0x706, and node 127 wraps
            // round to 0x701.
            foreign.id = 0x700 + (sdo_.node() % 127) + 1;
            foreign.length = 1;
            foreign.data[0] = 0x05; // heartbeat: operational
            send(client, wire::encode(foreign), Clock::now());
        }
        reply(client, wire::encode(*answer), faults);
        return;
    }
    if (auto remote = wire::decodeCanRemote(message)) {
        if (remote->busTiming != wire::busTimingOf(settings_.canKbit) || remote->id != kGuardBase + sdo_.node()) return;
        wire::CanFrame guard;
        guard.busTiming = remote->busTiming;
        guard.id = remote->id;
        guard.length = 1;
        guard.data[0] = static_cast<std::uint8_t>(guardToggle_ | kGuardOperational);
        // The toggle bit flips for each guard request answered here, even when reply() then holds
        // the answer back.
        guardToggle_ ^= 0x80;
        reply(client, wire::encode(guard), drive_.faults());
        return;
    }
    if (auto cycle = wire::decodeDpExchange(message)) {
        if (cycle->station != dp_.station()) return;
        const auto faults = drive_.faults();
        wire::DpExchangeAnswer answer;
        answer.station = cycle->station;
        answer.cycle = cycle->cycle;
        answer.newDiagnosis = busFaults.dpNewDiagnosis;
        // The exchange takes place before reply() decides about sending, so the outputs reach dp_
        // even if the master gets no answer.
        answer.input = dp_.exchange(cycle->output, faults.wrongAddress, busFaults.dpStuckChannel);
        reply(client, wire::encode(answer), faults);
        return;
    }
    if (auto station = wire::decodeDpDiagnosisRequest(message)) {
        if (*station != dp_.station()) return;
        reply(client, wire::encode(wire::DpDiagnosisAnswer{*station, dp_.diagnosis(busFaults.dpSoftwareMismatch)}),
              drive_.faults());
        return;
    }
    if (auto open = wire::decodeDnOpen(message)) {
        if (open->baudKbit != settings_.deviceNetKbit || open->macId != deviceNet_.macId()) return;
        reply(client, wire::encodeOpenAnswer(!busFaults.deviceNet.refuseConnection), drive_.faults());
        return;
    }
    if (auto request = wire::decodeDnRequest(message)) {
        if (request->baudKbit != settings_.deviceNetKbit || request->macId != deviceNet_.macId()) return;
        auto respond = deviceNet_.respond(*request, busFaults.deviceNet);
        if (!respond) return;
        auto& answer = *respond;
        const auto faults = drive_.faults();
        if (faults.answerBytes && *faults.answerBytes < answer.data.size()) answer.data.resize(*faults.answerBytes);
        reply(client, wire::encode(answer), faults);
    }
}

void VendorBusFrontEnd::reply(Client& client, wire::Bytes message, const FaultSwitches& faults)
{
    // takeAnswer() stands first so that it is called for suppressed answers too.
    if (!drive_.takeAnswer() || faults.noAnswer) return;
    send(client, std::move(message), Clock::now() + faults.lateAnswer, true);
}

} // namespace qoma::sim

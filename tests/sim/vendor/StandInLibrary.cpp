/*
 * Gives the tests their surroundings: a loaded library, a bus for it to connect to, and a list of
 * its exports. The bus and the library meet through one environment variable that holds a socket
 * path. SimulatedBus points it at a simulated drive, and BusPeer points it at its own socket for
 * as long as it lives. A peer is therefore created before the library connects; then it accepts
 * the connection and sends frames.
 */
#include "StandInLibrary.h"

#include "qoma/sim/VendorWire.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qoma::test {

StandInLibrary::StandInLibrary(const std::string& fileName) : path_(std::string(QOMA_PROGRAM_DIR) + "/" + fileName)
{
    // RTLD_NOW makes an unresolved symbol fail the load here rather than at a later call. A failed
    // load leaves handle_ null, which loaded() reports.
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
}

StandInLibrary::~StandInLibrary()
{
    if (handle_) ::dlclose(handle_);
}

void* StandInLibrary::symbol(const char* name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::set<std::string> exportedNames(const std::string& path)
{
    std::set<std::string> names;
    // The quotes allow spaces in the path; the path itself must not contain a single quote.
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A defined symbol's line has an address, a type and a name; a line with fewer fields is
        // skipped.
        if (fields >> address >> type >> name) names.insert(name);
    }
    ::pclose(pipe);
    return names;
}

// drive is declared before frontEnd, so it already exists when frontEnd takes it.
SimulatedBus::SimulatedBus(sim::VendorBusSettings settings) : frontEnd(drive, std::move(settings))
{
    ::setenv(sim::VendorBusFrontEnd::kSocketVariable, frontEnd.socketPath().c_str(), 1);
}

SimulatedBus::~SimulatedBus()
{
    ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
}

BusPeer::BusPeer()
{
    // mkdtemp replaces the XXXXXX in place, so the string must be writable.
    std::string folder = (std::filesystem::temp_directory_path() / "qoma-peer-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return;
    folder_ = folder;
    const std::string path = folder_ + "/bus";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the terminating zero needs a byte.
    if (path.size() >= sizeof address.sun_path) return;
    std::strcpy(address.sun_path, path.c_str());
    // SOCK_SEQPACKET keeps message boundaries, so each send arrives as one whole record.
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0)
        return;
    if (const char* previous = std::getenv(sim::VendorBusFrontEnd::kSocketVariable)) {
        // Remembered so that the destructor can put back the path of a SimulatedBus that outlives
        // this peer.
        hadSocket_ = true;
        previousSocket_ = previous;
    }
    ::setenv(sim::VendorBusFrontEnd::kSocketVariable, path.c_str(), 1);
}

BusPeer::~BusPeer()
{
    if (hadSocket_)
        ::setenv(sim::VendorBusFrontEnd::kSocketVariable, previousSocket_.c_str(), 1);
    else
        ::unsetenv(sim::VendorBusFrontEnd::kSocketVariable);
    if (connection_ >= 0) ::close(connection_);
    if (listener_ >= 0) ::close(listener_);
    std::error_code ignored;
    // The overload with an error code does not throw when a file can't be removed, which matters
    // in a destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool BusPeer::accept()
{
    constexpr int kConnectWaitMs = 5000;
    pollfd fd{listener_, POLLIN, 0};
    // accept4 alone could block for ever, so poll waits first, for at most five seconds.
    if (listener_ < 0 || ::poll(&fd, 1, kConnectWaitMs) != 1) return false;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
}

// Sends one frame with a single data byte. Needs accept() first and returns false without a
// connection, or if the record was not sent whole.
bool BusPeer::sendCan(std::uint16_t busTiming, std::uint32_t id)
{
    sim::wire::CanFrame frame;
    frame.busTiming = busTiming;
    frame.id = id;
    frame.length = 1;
    frame.data[0] = 0x05;
    const auto bytes = sim::wire::encode(frame);
    return connection_ >= 0 &&
           ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

} // namespace qoma::test

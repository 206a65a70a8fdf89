/*
 * Adds two optional ways to reach the same simulated drive: an ASCII line on a pseudo-terminal and
 * a vendor-bus socket. parse gathers the settings, start creates the front ends from them,
 * printPaths reports what is running, and stop ends it and takes the link away. Settings parsed
 * after start have no effect on front ends that already exist. The pointers and asciiLink_ record
 * what was started, so printPaths and stop skip the rest.
 */
#include "ExtraFrontEnds.h"

#include "PseudoTerminal.h"
#include "qoma/serial/PortMap.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qoma::sim {
namespace {

// Accepts a text only if strtol consumes it to the end, so "12x" gives nothing. The empty text
// needs its own test, since there strtol also stops at the terminator and would pass as 0.
std::optional<long> number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end)
        return std::nullopt;
    return value;
}

bool kbitRate(long value)
{
    return wire::busTimingOf(static_cast<std::uint32_t>(value)) != 0;
}

} // namespace

const char* ExtraFrontEnds::usage()
{
    return "  --ascii            also serve the maker's ASCII protocol on a pseudo-terminal (E,7,1)\n"
           "  --ascii-address N  its drive address, 1 to 31 (default 1)\n"
           "  --ascii-baud N     the only baud rate it answers at (default 19200)\n"
           "  --ascii-com N      also link its device as COMN in the port folder\n"
           "  --bus PATH         also serve the stand-in CAN and DeviceNet libraries on the socket PATH\n"
           "                     (give it to them as QOMA_SIM_SOCKET)\n"
           "  --can-node N       CANopen node, 1 to 127 (default 127)\n"
           "  --can-bitrate K    CAN bit rate in kbit/s (default 125)\n"
           "  --devicenet-mac N  DeviceNet MAC id, 0 to 63 (default 63)\n"
           "  --devicenet-baud K DeviceNet baud rate in kbit/s: 125, 250 or 500 (default 125)\n";
}

bool ExtraFrontEnds::parse(int argc, char** argv, int& i)
{
    const std::string arg = argv[i];
    if (arg == "--ascii") {
        ascii_ = true;
        return true;
    }
    // The options from here on take a value, so one at the end of the line is rejected.
    if (i + 1 >= argc)
        return false;
    const char* text = argv[i + 1];
    // Empty for a text that is no number, such as a socket path; the numeric options below then
    // fail their test.
    const auto value = number(text);
    bool ok = false;
    if (arg == "--bus" && text[0]) {
        busPath_ = text;
        ok = true;
    } else if (arg == "--ascii-address" && value && *value >= 1 && *value <= 31) {
        asciiSettings_.address = static_cast<std::uint8_t>(*value);
        ok = true;
    } else if (arg == "--ascii-baud" && value && *value > 0 && speedOf(static_cast<std::uint32_t>(*value))) {
        asciiSettings_.baud = static_cast<std::uint32_t>(*value);
        ok = true;
    } else if (arg == "--ascii-com" && value && *value > 0) {
        // Giving a COM number is enough to start the ASCII front end, even without --ascii.
        asciiCom_ = value;
        ok = true;
    } else if (arg == "--can-node" && value && *value >= 1 && *value <= 127) {
        busSettings_.canNode = static_cast<std::uint8_t>(*value);
        ok = true;
    } else if (arg == "--can-bitrate" && value && kbitRate(*value)) {
        busSettings_.canKbit = static_cast<std::uint32_t>(*value);
        ok = true;
    } else if (arg == "--devicenet-mac" && value && *value >= 0 && *value <= 63) {
        busSettings_.deviceNetMac = static_cast<std::uint8_t>(*value);
        ok = true;
    } else if (arg == "--devicenet-baud" && value && (*value == 125 || *value == 250 || *value == 500)) {
        busSettings_.deviceNetKbit = static_cast<std::uint32_t>(*value);
        ok = true;
    }
    // i moves only when the value was taken; after a failure it still points at the option.
    if (ok)
        ++i;
    return ok;
}

// Address, baud and node options alone start nothing: the ASCII side needs --ascii or --ascii-com,
// the bus side needs --bus.
void ExtraFrontEnds::start(DriveCore& drive)
{
    if (ascii_ || asciiCom_) {
        asciiFrontEnd_ = std::make_unique<AsciiFrontEnd>(drive, asciiSettings_);
        if (asciiCom_) {
            const auto folder = serial::defaultPortFolder();
            const auto name = "COM" + std::to_string(*asciiCom_);
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            // The link is made under a second name, such as COM3.new for COM3, and then renamed.
            // The rename replaces an existing COM3 in one step, so a program opening it never
            // finds the name absent.
            const auto temporary = folder / (name + ".new");
            // Clears a leftover of an earlier run, because create_symlink fails when the name
            // exists.
            std::filesystem::remove(temporary, ec);
            std::filesystem::create_symlink(asciiFrontEnd_->devicePath(), temporary, ec);
            // ec now holds the result of create_symlink, which also fails when the folder could
            // not be created, so the earlier results need no test.
            if (!ec)
                std::filesystem::rename(temporary, folder / name, ec);
            if (ec)
                throw std::runtime_error("cannot link " + (folder / name).string() + ": " + ec.message());
            // Set only once the link is in place, so stop does not remove a link that this object
            // failed to make.
            asciiLink_ = folder / name;
        }
    }
    if (busPath_) {
        busSettings_.socketPath = *busPath_;
        busFrontEnd_ = std::make_unique<VendorBusFrontEnd>(drive, busSettings_);
    }
}

// Reports the settings actually used, so it belongs after start; before that it prints nothing.
void ExtraFrontEnds::printPaths() const
{
    if (asciiFrontEnd_)
        std::printf("Maker ASCII: %s (address %u, %u baud)\n", asciiFrontEnd_->devicePath().c_str(),
                    static_cast<unsigned>(asciiSettings_.address), static_cast<unsigned>(asciiSettings_.baud));
    if (!asciiLink_.empty())
        std::printf("Maker ASCII linked as: %s\n", asciiLink_.c_str());
    if (busFrontEnd_)
        std::printf("Vendor bus: %s (QOMA_SIM_SOCKET; CANopen node %u at %u kbit/s, DeviceNet MAC %u at %u kbit/s)\n",
                    busFrontEnd_->socketPath().c_str(), static_cast<unsigned>(busSettings_.canNode),
                    static_cast<unsigned>(busSettings_.canKbit), static_cast<unsigned>(busSettings_.deviceNetMac),
                    static_cast<unsigned>(busSettings_.deviceNetKbit));
}

void ExtraFrontEnds::stop()
{
    if (asciiFrontEnd_)
        asciiFrontEnd_->stop();
    if (busFrontEnd_)
        busFrontEnd_->stop();
    if (!asciiLink_.empty()) {
        // With the error code, a link that is already gone does not make stopping throw.
        std::error_code ec;
        std::filesystem::remove(asciiLink_, ec);
    }
}

} // namespace qoma::sim

/*
 * Turns command-line options into settings for two optional front ends and runs them on one
 * DriveCore. parse() is called once per option and only records values; start() then builds what
 * was asked for, so it must come after the last option. printPaths() and stop() act on whichever
 * objects start() created and skip the others.
 */
#include "AsciiAndBusFrontEnds.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qoma::sim {

const char* AsciiAndBusFrontEnds::usage()
{
    // The ranges and defaults here are plain text, separate from the checks in parse() and the
    // defaults in the settings, so a change to one needs the same change here.
    return "  --ascii            also serve the maker's ASCII protocol on a pseudo-terminal (E,7,1)\n"
           "  --ascii-address N  its drive address, 1 to 31 (default 1)\n"
           "  --ascii-baud N     the only baud rate it answers at: 1200, 2400, 4800, 9600, 19200,\n"
           "                     38400, 57600 or 115200 (default 19200)\n"
           "  --ascii-com N      also link its device as COMN (1 to 255) in the port folder\n"
           "  --bus PATH         also serve the stand-in CAN, DeviceNet and PROFIBUS-DP libraries on the\n"
           "                     socket PATH\n"
           "                     (give it to them as QOMA_SIM_SOCKET)\n"
           "  --can-node N       CANopen node, 1 to 127 (default 127)\n"
           "  --can-bitrate K    CAN bit rate in kbit/s: 5, 10, 20, 50, 100, 125, 250, 500, 800 or 1000\n"
           "                     (default 125)\n"
           "  --devicenet-mac N  DeviceNet MAC id, 0 to 63 (default 63)\n"
           "  --devicenet-baud K DeviceNet baud rate in kbit/s: 125, 250 or 500 (default 125)\n"
           "  --dp-address N     PROFIBUS-DP slave address, 0 to 125 (default 3)\n";
}

bool AsciiAndBusFrontEnds::parse(Arguments& arguments)
{
    // An unknown option returns false before any value is taken, so the caller can still try it
    // elsewhere. An option given twice keeps its last value.
    const std::string& option = arguments.option();
    if (option == "--ascii")
        ascii_ = true;
    else if (option == "--bus")
        busPath_ = arguments.text();
    else if (option == "--ascii-address")
        asciiSettings_.address = static_cast<std::uint8_t>(arguments.number(1, 31));
    else if (option == "--ascii-baud")
        asciiSettings_.baud = arguments.oneOf(asciiBaudRates());
    else if (option == "--ascii-com")
        asciiCom_ = arguments.number(1, PortLink::kMaxComNumber);
    else if (option == "--can-node")
        busSettings_.canNode = static_cast<std::uint8_t>(arguments.number(1, 127));
    else if (option == "--can-bitrate")
        busSettings_.canKbit = arguments.oneOf(wire::canKbitRates());
    else if (option == "--devicenet-mac")
        busSettings_.deviceNetMac = static_cast<std::uint8_t>(arguments.number(0, 63));
    else if (option == "--dp-address")
        busSettings_.dpStation = static_cast<std::uint8_t>(arguments.number(0, 125));
    else if (option == "--devicenet-baud")
        busSettings_.deviceNetKbit = arguments.oneOf({125, 250, 500});
    else
        return false;
    // "--bus=" reaches this with an empty path, because text() accepts an empty value after the
    // equals sign.
    if (busPath_ && busPath_->empty()) throw ArgumentError("--bus needs a path");
    return true;
}

void AsciiAndBusFrontEnds::start(DriveCore& drive)
{
    // --ascii-com is enough to start the ASCII front end, but --ascii-address or --ascii-baud
    // alone only change settings and start nothing.
    if (ascii_ || asciiCom_) {
        asciiFrontEnd_ = std::make_unique<AsciiFrontEnd>(drive, asciiSettings_);
        // The link points at the pseudo-terminal's device path, which exists only once the front
        // end has been built.
        if (asciiCom_) asciiLink_ = makePortLink("--ascii-com", *asciiCom_, asciiFrontEnd_->devicePath());
    }
    // Without --bus the CAN, DeviceNet and PROFIBUS-DP options are checked and stored but have no
    // effect.
    if (busPath_) {
        busSettings_.socketPath = *busPath_;
        busFrontEnd_ = std::make_unique<VendorBusFrontEnd>(drive, busSettings_);
    }
}

void AsciiAndBusFrontEnds::printPaths() const
{
    if (asciiFrontEnd_)
        std::printf("Maker ASCII: %s (address %u, %u baud)\n", asciiFrontEnd_->devicePath().c_str(),
                    static_cast<unsigned>(asciiSettings_.address), static_cast<unsigned>(asciiSettings_.baud));
    if (asciiLink_) std::printf("Maker ASCII linked as: %s\n", asciiLink_->path().c_str());
    if (busFrontEnd_)
        std::printf("Vendor bus: %s (QOMA_SIM_SOCKET; CANopen node %u at %u kbit/s, DeviceNet MAC %u at %u kbit/s, "
                    "PROFIBUS-DP slave %u)\n",
                    busFrontEnd_->socketPath().c_str(), static_cast<unsigned>(busSettings_.canNode),
                    static_cast<unsigned>(busSettings_.canKbit), static_cast<unsigned>(busSettings_.deviceNetMac),
                    static_cast<unsigned>(busSettings_.deviceNetKbit), static_cast<unsigned>(busSettings_.dpStation));
}

void AsciiAndBusFrontEnds::stop()
{
    // The front ends are stopped but not destroyed, so their paths can still be asked for; the
    // link goes last, once nothing is served behind it.
    if (asciiFrontEnd_) asciiFrontEnd_->stop();
    if (busFrontEnd_) busFrontEnd_->stop();
    asciiLink_.reset();
}

} // namespace qoma::sim

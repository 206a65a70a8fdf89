// qoma-drivesim: serves the simulated drive as a Modbus RTU slave on a
// pseudo-terminal, and on the further links its options ask for, until it is
// interrupted, terminated or its terminal hangs up.
#include "Arguments.h"
#include "AsciiAndBusFrontEnds.h"
#include "ErrorMemoryOptions.h"
#include "DriveStateOptions.h"
#include "FlashOptions.h"
#include "ParameterMemoryOptions.h"
#include "PortLink.h"
#include "qoma/sim/DescriptionFile.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "qoma/serial/BaudRate.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace qoma::sim;

constexpr const char* kProgram = "qoma-drivesim";
// The baud rates the line timing takes (those termios knows on Linux).
constexpr std::uint32_t kLowestBaud = 50;
constexpr std::uint32_t kHighestBaud = 4000000;
// Exit status 2 means the command line was refused, 1 that the drive could not be started or
// served. Help, version and a stop by signal end with 0.
constexpr int kUsageError = 2;
constexpr int kStartError = 1;

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: qoma-drivesim [options]\n"
                 "Serves a simulated drive as a Modbus RTU slave on a pseudo-terminal until Ctrl+C,\n"
                 "SIGTERM or SIGHUP.\n"
                 "  --address N        Modbus address of the drive, 1 to 247 (default 1); it also answers\n"
                 "                     248 and carries out a write to 0 without an answer\n"
                 "  --baud N           the only baud rate it answers at, as a real drive, and the one the\n"
                 "                     line timing uses: 50 to 4000000, a rate termios knows (default 38400)\n"
                 "  --line-timing      answer no sooner than a real line at that baud rate\n"
                 "  --com N            also link the device as COMN (1 to 255) in the port folder; an\n"
                 "                     existing COMN is refused and left alone, but for a killed drive's\n"
                 "                     stale link to a pseudo-terminal, which is replaced\n"
                 "  --tcp IP           also serve Modbus TCP on the IPv4 address IP (may be repeated)\n"
                 "  --tcp-port N       its port, 0 to 65535 (default 502, which needs the privilege to\n"
                 "                     bind it; 0 takes a free port and prints it)\n"
                 "  --description FILE the object dictionary from this device description file (.gdb);\n"
                 "                     a name qomaPPPPP0_VVVVV.gdb also sets program number and version\n"
                 "                     (default: the built-in qoma212490_00260.gdb, program 21249 version\n"
                 "                     260, the description the program loads for the drive)\n"
                 "  --startup-messages BITS  pending start-up messages, one bit each (object 1.25,\n"
                 "                     MAND_STARTUPMSG), a decimal number; a write\n"
                 "                     to the object acknowledges the bits written\n");
    // Each option group supplies the help for the options it parses itself. A new group needs a
    // line here as well as a place in the chain at the end of parse().
    std::fputs(AsciiAndBusFrontEnds::usage(), to);
    std::fputs(FlashOptions::usage(), to);
    std::fputs(ErrorMemoryOptions::usage(), to);
    std::fputs(ParameterMemoryOptions::usage(), to);
    std::fputs(DriveStateOptions::usage(), to);
    std::fputs("  --version          print the version and end\n"
               "  --help             print this and end\n"
               "An option's value may also follow it after '=' (--address=5).\n",
               to);
}

// The result of parse(), which serve() only reads. The optional members tell an option that was
// not given from one given as 0, which is a valid value for the TCP port and the start-up
// messages.
struct Options {
    RtuSettings rtu;
    std::optional<unsigned> com;
    std::vector<std::string> tcpAddresses;
    std::optional<std::uint16_t> tcpPort;
    FlashOptions flash;
    ErrorMemoryOptions errorMemory;
    ParameterMemoryOptions memory;
    DriveStateOptions driveState;
    std::optional<std::string> description;
    std::optional<std::uint32_t> startupMessages;
    bool help = false;
    bool version = false;
};

// Throws ArgumentError naming the option it refuses.
Options parse(int argc, char** argv, AsciiAndBusFrontEnds& extra)
{
    Options options;
    // A real drive hears a request at another baud rate as noise.
    options.rtu.onlyAtOwnBaud = true;
    Arguments arguments(argc, argv);
    while (arguments.next()) {
        const std::string& option = arguments.option();
        if (option == "--help" || option == "-h") {
            // Parsing goes on after --help and --version, so a wrong option later on the line
            // still ends in a usage error.
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--line-timing") {
            options.rtu.lineTiming = true;
        } else if (option == "--address") {
            // The cast to eight bits loses nothing as long as number() holds the value within the
            // limits passed to it.
            options.rtu.address = static_cast<std::uint8_t>(arguments.number(1, 247));
        } else if (option == "--baud") {
            options.rtu.baud = arguments.number(kLowestBaud, kHighestBaud);
            // The range alone is not enough: 12345 lies within it but is no rate termios knows.
            if (!qoma::serial::speedFor(options.rtu.baud))
                throw ArgumentError("--baud " + std::to_string(options.rtu.baud) +
                                    " is no rate a serial line can be set to (9600, 19200, 38400, 57600, 115200, ...)");
        } else if (option == "--com") {
            options.com = arguments.number(1, PortLink::kMaxComNumber);
        } else if (option == "--tcp") {
            const std::string address = arguments.text();
            in_addr ip{};
            // inet_pton takes numeric dotted addresses only, so a host name is refused here and no
            // name lookup happens.
            if (::inet_pton(AF_INET, address.c_str(), &ip) != 1)
                throw ArgumentError("--tcp takes an IPv4 address, not '" + address + "'");
            if (std::find(options.tcpAddresses.begin(), options.tcpAddresses.end(), address) !=
                options.tcpAddresses.end())
                throw ArgumentError("--tcp " + address + " is given twice");
            options.tcpAddresses.push_back(address);
        } else if (option == "--description") {
            // A second --description is an error, whereas a repeated --address or --baud simply
            // replaces the earlier value.
            if (options.description) throw ArgumentError("--description is given twice");
            options.description = arguments.text();
        } else if (option == "--startup-messages") {
            options.startupMessages = arguments.number(0, 0xFFFFFFFFu);
        } else if (option == "--tcp-port") {
            options.tcpPort = static_cast<std::uint16_t>(arguments.number(0, 65535));
        } else if (!options.flash.parse(arguments) && !options.errorMemory.parse(arguments) &&
                   !options.memory.parse(arguments) && !options.driveState.parse(arguments) &&
                   !extra.parse(arguments)) {
            // Reached only after each option group in turn has declined the option. The && chain
            // stops at the first group that accepts it, so a name known to two groups would go to
            // the earlier one.
            throw ArgumentError("unknown option '" + option + "'");
        }
    }
    // Checks between options wait until the whole line is read, because the order is free:
    // --tcp-port may stand before the --tcp it needs.
    if (options.tcpPort && options.tcpAddresses.empty()) throw ArgumentError("--tcp-port needs --tcp IP");
    // The first test is needed because two empty optionals compare equal, and because the message
    // reads the value.
    if (options.com && options.com == extra.asciiCom())
        throw ArgumentError("--com and --ascii-com both name COM" + std::to_string(*options.com));
    return options;
}

constexpr std::size_t kSerialUploadBlockBytes = 40;

// Serves until a signal asks to stop.
int serve(const Options& options, AsciiAndBusFrontEnds& extra, const sigset_t& stopSignals)
{
    Identity identity;
    if (options.description) {
        // The identity has to be settled before the drive is built from it. A file name that does
        // not follow the pattern keeps the default numbers, while qoma212490_00260.gdb gives
        // program 21249 and version 260.
        if (const auto named = identityFromDescriptionName(*options.description)) {
            identity.programNumber = named->first;
            identity.programVersion = named->second;
        }
    }
    DriveCore drive(identity);
    // Without a description of its own the drive holds the one the program
    // loads for its identity: every object a connect reads is there, as on a
    // real drive of that description.
    const std::size_t described =
        options.description ? loadDescription(drive, *options.description) : loadBuiltInDescription(drive);
    // The handles returned here are what the drive state options act on, so the behaviours have to
    // be added before those options are applied.
    const DriveBehaviourHandles behaviours = addDriveBehaviours(drive);
    options.driveState.apply(drive, behaviours);
    options.errorMemory.apply(drive);
    // Upload blocks that fit the serial answer buffers of the program (250
    // characters) and of the component (116).
    drive.setRecorderBlockBytes(kSerialUploadBlockBytes);
    options.flash.apply(drive);
    options.memory.apply(drive);
    if (options.startupMessages) drive.setStartupMessages(*options.startupMessages);
    RtuFrontEnd rtu(drive, options.rtu);
    std::vector<std::unique_ptr<TcpFrontEnd>> tcp;
    for (const auto& address : options.tcpAddresses) {
        TcpSettings settings;
        settings.address = address;
        // With port 0 each address gets a free port of its own, so the ports may differ between
        // addresses.
        settings.port = options.tcpPort.value_or(TcpSettings::kModbusTcpPort);
        settings.unit = options.rtu.address;
        try {
            tcp.push_back(std::make_unique<TcpFrontEnd>(drive, settings));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: cannot serve Modbus TCP: %s\n", kProgram, e.what());
            // The hint about privileged ports is printed only for a refused permission. Other
            // failures, such as a port in use, get just the line above.
            const auto* refused = dynamic_cast<const std::system_error*>(&e);
            if (refused && refused->code() == std::errc::permission_denied)
                std::fprintf(stderr,
                             "Ports below 1024 need root or a lower net.ipv4.ip_unprivileged_port_start "
                             "(see the README), or choose another with --tcp-port.\n");
            // Returning destroys the servers already made for earlier addresses, so the drive does
            // not run with part of its links.
            return kStartError;
        }
    }
    // Started after the TCP servers, so the early return above leaves nothing of it to stop.
    extra.start(drive);
    std::unique_ptr<PortLink> link;
    // The link points to the pseudo-terminal, whose path is known only once the RTU front end has
    // been made.
    if (options.com) link = makePortLink("--com", *options.com, rtu.devicePath());

    std::printf("Modbus RTU: %s (address %u, %u baud); stop with Ctrl+C, SIGTERM or SIGHUP\n", rtu.devicePath().c_str(),
                static_cast<unsigned>(options.rtu.address), static_cast<unsigned>(options.rtu.baud));
    // The two lists match index by index, since a server that could not be made has already ended
    // the function. port() is printed instead of the option because the option may be 0 or absent.
    for (std::size_t i = 0; i < tcp.size(); ++i)
        std::printf("Modbus TCP: %s:%u\n", options.tcpAddresses[i].c_str(), static_cast<unsigned>(tcp[i]->port()));
    if (link) std::printf("Linked as: %s\n", link->path().c_str());
    const std::string descriptionName =
        options.description ? *options.description : "built-in " + builtInDescriptionName();
    std::printf("Description: %s (%zu objects, program %u, version %u)\n", descriptionName.c_str(), described,
                static_cast<unsigned>(identity.programNumber), static_cast<unsigned>(identity.programVersion));
    extra.printPaths();
    // Output to a pipe is buffered in full, so without the flush a script waiting for these paths
    // would see nothing while sigwait blocks.
    std::fflush(stdout);

    int signal = 0;
    // Blocks here for the whole life of the drive while the front ends serve. Which signal came
    // does not matter; all three lead to the same orderly stop.
    sigwait(&stopSignals, &signal);
    rtu.stop();
    for (auto& server : tcp) server->stop();
    // extra belongs to main and outlives the drive, so it is stopped here, before the drive is
    // destroyed on return.
    extra.stop();
    return 0; // the links go with their owners, each only while it is still ours
}

} // namespace

int main(int argc, char** argv)
{
    // Lives outside Options and is filled by parse(), then started and stopped by serve().
    AsciiAndBusFrontEnds extra;
    Options options;
    try {
        options = parse(argc, argv, extra);
    } catch (const ArgumentError& e) {
        std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", kProgram, e.what(), kProgram);
        return kUsageError;
    }
    // Both flags are looked at only after the whole line has parsed without error. With both
    // given, the help wins.
    if (options.help) {
        usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, QOMA_DRIVESIM_VERSION);
        return 0;
    }

    // Blocked before any thread starts, so only sigwait receives them; a
    // hang-up (a closed terminal, a dropped SSH session) ends the drive as
    // cleanly as Ctrl+C, so its links do not outlive it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // A thread inherits the signal mask of the one that creates it, so blocking here covers the
    // threads the front ends start later.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        return serve(options, extra, signals);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return kStartError;
    }
}

// qoma-drivesim: serves the simulated drive as a Modbus RTU slave on a
// pseudo-terminal until interrupted.
#include "qoma/serial/PortMap.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "qoma/sim/TcpFrontEnd.h"
#include "ExtraFrontEnds.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: qoma-drivesim [--address N] [--baud N] [--line-timing] [--com N] [--tcp IP]\n"
                 "  --address N    Modbus address of the drive (default 1; 248 is always answered)\n"
                 "  --baud N       baud rate the line timing uses (default 38400)\n"
                 "  --line-timing  answer no sooner than a real line at that baud rate\n"
                 "  --com N        also link the device as COMN in the port folder\n"
                 "  --tcp IP       also serve Modbus TCP on IP, port 502\n");
    std::fputs(qoma::sim::ExtraFrontEnds::usage(), stderr);
}

std::optional<long> number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    qoma::sim::RtuSettings settings;
    std::optional<long> com;
    std::optional<std::string> tcpAddress;
    qoma::sim::ExtraFrontEnds extra;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        std::optional<long> value = hasValue ? number(argv[i + 1]) : std::nullopt;
        if (arg == "--line-timing") {
            settings.lineTiming = true;
        } else if (arg == "--address" && value && *value >= 1 && *value <= 247) {
            settings.address = static_cast<std::uint8_t>(*value);
            ++i;
        } else if (arg == "--baud" && value && *value > 0) {
            settings.baud = static_cast<std::uint32_t>(*value);
            ++i;
        } else if (arg == "--tcp" && hasValue) {
            tcpAddress = argv[i + 1];
            ++i;
        } else if (arg == "--com" && value && *value > 0) {
            com = value;
            ++i;
        } else if (extra.parse(argc, argv, i)) {
        } else {
            usage();
            return 2;
        }
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qoma::sim::DriveCore drive;
    qoma::sim::RtuFrontEnd rtu(drive, settings);
    std::unique_ptr<qoma::sim::TcpFrontEnd> tcp;
    if (tcpAddress) {
        qoma::sim::TcpSettings tcpSettings;
        tcpSettings.address = *tcpAddress;
        tcpSettings.unit = settings.address;
        try {
            tcp = std::make_unique<qoma::sim::TcpFrontEnd>(drive, tcpSettings);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qoma-drivesim: cannot serve Modbus TCP: %s\n", e.what());
            return 1;
        }
    }
    try {
        extra.start(drive);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qoma-drivesim: %s\n", e.what());
        return 1;
    }
    std::filesystem::path link;
    if (com) {
        const auto folder = qoma::serial::defaultPortFolder();
        link = folder / ("COM" + std::to_string(*com));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto temporary = folder / ("COM" + std::to_string(*com) + ".new");
        std::filesystem::remove(temporary, ec);
        std::filesystem::create_symlink(rtu.devicePath(), temporary, ec);
        if (!ec)
            std::filesystem::rename(temporary, link, ec);
        if (ec) {
            std::fprintf(stderr, "qoma-drivesim: cannot link %s: %s\n", link.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::printf("Modbus RTU: %s\n", rtu.devicePath().c_str());
    if (tcp)
        std::printf("Modbus TCP: %s:%u\n", tcpAddress->c_str(), static_cast<unsigned>(tcp->port()));
    if (com)
        std::printf("Linked as: %s\n", link.c_str());
    extra.printPaths();
    std::fflush(stdout);

    int signal = 0;
    sigwait(&signals, &signal);
    rtu.stop();
    if (tcp)
        tcp->stop();
    extra.stop();
    if (com) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
    }
    return 0;
}

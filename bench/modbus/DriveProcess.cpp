/*
 * Puts the simulated drive into a child process of the benchmark program. startDriveProcess runs
 * this same executable again with the serve option. In the child, serveDrive fills the drive,
 * opens the server, prints one line and then lives only as long as its standard input.
 */
#include "DriveProcess.h"

#include "BenchDictionary.h"
#include "qoma/sim/TcpFrontEnd.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace qoma::bench {

int serveDrive()
{
    qoma::sim::DriveCore drive;
    defineDictionary(drive);
    qoma::sim::TcpSettings settings;
    settings.address = kTcpAddress;
    settings.unit = kUnit;
    std::unique_ptr<qoma::sim::TcpFrontEnd> server;
    try {
        server = std::make_unique<qoma::sim::TcpFrontEnd>(drive, settings);
    } catch (const std::exception& e) {
        // Standard output is what the parent shows when the drive never listens.
        std::printf("cannot serve %s port 502: %s\n", kTcpAddress, e.what());
        return 1;
    }
    std::printf("listening\n");
    // Output that is no terminal is buffered, and the loop below never flushes it.
    std::fflush(stdout);
    char scrap[64];
    for (;;) {
        const auto n = ::read(STDIN_FILENO, scrap, sizeof scrap);
        // EINTR and received bytes just loop again.
        if (n == 0 || (n < 0 && errno != EINTR)) return 0;
    }
}

std::unique_ptr<qoma::testing::PeerProcess> startDriveProcess()
{
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return std::make_unique<qoma::testing::PeerProcess>(std::vector<std::string>{self.string(), kServeDriveOption});
}

} // namespace qoma::bench

#pragma once
// The simulated drive serving the bench dictionary over Modbus TCP from a
// process of its own (this program started again with kServeDriveOption), so
// that the benchmark process's CPU time is the clients' alone.

#include "fixtures/modbus/PeerProcess.h"

#include <memory>

namespace qoma::bench {

constexpr const char* kServeDriveOption = "--serve-drive";

// The child's side: serves until its standard input closes. Exit status.
int serveDrive();

// The parent's side: the drive process, ready() once it listens.
std::unique_ptr<qoma::testing::PeerProcess> startDriveProcess();

} // namespace qoma::bench

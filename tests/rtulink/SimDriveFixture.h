#pragma once

#include "ErrorTextOf.h"
#include "fixtures/rtu/PortFolder.h"
#include "fixtures/TempFolder.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"
#include "rtulink/rtulink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rtutest {

constexpr std::uint16_t kCom = 5;
constexpr std::uint16_t kSlave = 1;
// Short read time-outs so that silent slaves fail fast.
constexpr std::uint32_t kReadInterval = 20;
constexpr std::uint32_t kReadTotal = 500;

// Register of a drive object.
constexpr std::uint16_t reg(std::uint16_t index, std::uint16_t subindex)
{
    return static_cast<std::uint16_t>(index * 256 + subindex * 2);
}

// rtulink opened on COM5, which is linked to the simulated drive's
// pseudo-terminal; an errcodes.ini in a folder of its own.
class SimDriveTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void startDrive(std::uint8_t address);
    void writeErrorFile(const std::string& body);
    void shortenTimeouts();

    qoma::testing::PortFolder ports_;
    qoma::testing::TempFolder data_{"qoma-rtu-data"};
    qoma::sim::DriveCore drive_;
    std::unique_ptr<qoma::sim::RtuFrontEnd> rtu_;
};

} // namespace rtutest

/*
 * Serves the simulated drive on a pseudo-terminal, links that as COM5 and opens the library on it.
 * The link must exist before mbOpen, so SetUp starts the drive first. TearDown closes the
 * library's end before the front end goes.
 */
#include "SimDriveFixture.h"

#include <fstream>

namespace rtutest {

void SimDriveTest::SetUp()
{
    drive_.define(130, 5, {0x11223344, 4, qoma::sim::Access::ReadWrite});
    drive_.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
    drive_.define(40, 2, {8, 4, qoma::sim::Access::ReadWrite});
    startDrive(kSlave);
    ASSERT_EQ(textOf(mbOpen(kCom, 38400, 0)), "");
    mbSetErrcodesiniPath(data_.path().c_str());
    writeErrorFile("[Errortext]\nE0021=E0021: Object does not exist\nE0042=E0042: Overcurrent\n");
}

void SimDriveTest::TearDown()
{
    mbGuardStop();
    mbClose();
    mbSetDebug(0);
    rtu_.reset();
}

void SimDriveTest::startDrive(std::uint8_t address)
{
    // Ends the old front end before the next is built, so that two never serve drive_ together.
    rtu_.reset();
    qoma::sim::RtuSettings settings;
    settings.address = address;
    rtu_ = std::make_unique<qoma::sim::RtuFrontEnd>(drive_, settings);
    ports_.link(kCom, rtu_->devicePath());
}

void SimDriveTest::writeErrorFile(const std::string& body)
{
    std::ofstream(data_.path() / "errcodes.ini") << body;
}

void SimDriveTest::shortenTimeouts()
{
    ASSERT_EQ(SetTimeout(kReadInterval, kReadTotal, 1000), nullptr);
}

} // namespace rtutest

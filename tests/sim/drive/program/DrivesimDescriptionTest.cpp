// qoma-drivesim with a device description file: it identifies as the file's
// program and version and refuses a file it cannot read.
#include "DrivesimProcess.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

using qoma::testing::DrivesimProcess;

const std::string kSample = std::string(QOMA_SOURCE_DIR) + "/gui/data/database/qoma402000_00312.gdb";

TEST(DrivesimDescription, IdentifiesAsTheFilesProgramAndVersion)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--description", kSample}, ports.path());
    const auto line = program.lineStartingWith("Description:");
    ASSERT_TRUE(line) << program.errors();
    EXPECT_NE(line->find("program 40200, version 312"), std::string::npos) << *line;
    EXPECT_EQ(program.finish(SIGTERM), 0);
}

TEST(DrivesimDescription, UnreadableFileEndsTheStartWithItsName)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    const std::string missing = (ports.path() / "qoma123450_00100.gdb").string();
    DrivesimProcess program({"--description", missing}, ports.path());
    EXPECT_EQ(program.finish(), 1);
    EXPECT_NE(program.errors().find(missing), std::string::npos) << program.errors();
    EXPECT_EQ(program.output(), "");
}

// A folder opens as a stream on Linux; the error is ours, not the stream
// library's.
TEST(DrivesimDescription, AFolderIsNamedAsOne)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--description", ports.path().string()}, ports.path());
    EXPECT_EQ(program.finish(), 1);
    EXPECT_EQ(program.errors(), "qoma-drivesim: " + ports.path().string() +
                                    " is a folder, not a description file (.gdb)\n");
    EXPECT_EQ(program.output(), "");
}

} // namespace

// A client that binds the library at run time and makes its last calls from
// a global's destructor at the process's exit: the library keeps its state
// while it is loaded, so those calls find the port, the guard and the
// thread's texts as the client left them. The first text composed at the
// exit is longer than any before it, so a text buffer gone by then shows in
// the results also where a write to freed memory does not end the program.
#include "fixtures/OutputLines.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "nexolink/flashtools/ToolProcess.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rtutest {
namespace {

using qoma::test::linesStartingWith;

constexpr int kCom = 5;
const std::string kLibrary = std::string(QOMA_PROGRAM_DIR) + "/librtulink.so";

// The drive answers as slave 1 on COM5; slave 2 is silent.
class RtuClientExit : public testing::Test {
protected:
    void SetUp() override
    {
        drive_.define(40, 1, {7, 4, qoma::sim::Access::ReadWrite});
        ports_.link(kCom, rtu_.devicePath());
    }

    qoma::testing::PortFolder ports_;
    qoma::testing::TempFolder work_{"qoma-rtu-exit"};
    qoma::sim::DriveCore drive_;
    qoma::sim::RtuFrontEnd rtu_{drive_, [] {
                                    qoma::sim::RtuSettings settings;
                                    settings.address = 1;
                                    return settings;
                                }()};
};

TEST_F(RtuClientExit, CallsAtTheProcessExitFindTheLibraryAsTheClientLeftIt)
{
    const auto run = Nexolink::testing::runTool({EXIT_CLIENT, kLibrary, std::to_string(kCom)}, work_.path());
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    const std::string noResponse = "ERRDLL:got no response   65535";
    EXPECT_EQ(linesStartingWith(run.output, "main "),
              std::vector<std::string>{"main read of a silent slave: " + noResponse});
    EXPECT_EQ(linesStartingWith(run.output, "exit "),
              (std::vector<std::string>{"exit direct request with a bad character: "
                                        "ERRDLL:not allowed character at position: 2",
                                        "exit read: 7", "exit read of a silent slave: " + noResponse,
                                        "exit guard stop: ", "exit close: "}))
        << run.output;
    // The guard's stop reached the drive: its interval is 0 again.
    EXPECT_EQ(drive_.value(22, 6), 0u);
}

} // namespace
} // namespace rtutest

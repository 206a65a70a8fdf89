// A client program that keeps the component's objects in globals and lets
// the process's exit release them: the references it holds stay good until
// it lets go of them, so it ends as cleanly as one that releases them itself.
#include <string>
#include <vector>

#include "fixtures/RowNames.h"
#include "nexolink/flashtools/ToolProcess.h"
#include "nexolink/server/DriveClient.h"

namespace qoma::testing {
namespace {

using qoma::test::PrintTo;

struct ExitRow {
    const char* name;
    std::vector<std::string> kept; // what the client's globals hold at its exit
};

// The drive answers as device 1 on COM6, and the data path's settings
// select it, for the clients that connect it.
class ClientExit : public DriveClient, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(ClientExit, AClientReleasingAtItsExitEndsCleanly)
{
    std::vector<std::string> command{EXIT_CLIENT, folder};
    command.insert(command.end(), GetParam().kept.begin(), GetParam().kept.end());
    const Nexolink::testing::ToolResult run = Nexolink::testing::runTool(command, folder);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("pure virtual"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Kept, ClientExit,
                         ::testing::Values(ExitRow{"Nothing", {}}, ExitRow{"TheManager", {"manager"}},
                                           ExitRow{"TheManagerAndAnInterface", {"manager", "interface"}},
                                           ExitRow{"AnInterfaceAlone", {"interface"}},
                                           ExitRow{"TheManagerAndADebugManager", {"manager", "debugmanager"}},
                                           ExitRow{"AFlasher", {"flasher"}}, ExitRow{"AConnectedDevice", {"device"}},
                                           ExitRow{"Everything", {"manager", "interface", "debugmanager", "flasher"}}),
                         qoma::test::RowName());

} // namespace
} // namespace qoma::testing

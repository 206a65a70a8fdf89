// The debug manager a client gets from the communication manager: its own
// lines in the component's trace and log files in the data path's "log".
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "nexolink/server/ComponentClient.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;
using Nexolink::IDebugManager;

// Splits the file at each '\r', which ends a line in these logs. Text after the last '\r' is
// dropped, so "a\rb\rc" gives "a" and "b". A file that can't be opened reads as empty text and
// gives no lines.
std::vector<std::string> logLines(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a fresh manager and the debug manager obtained from it. The base SetUp runs
// first, and the ASSERTs stop a test before it could call through a null pointer.
class DebugClient : public ComponentClient {
protected:
    void SetUp() override
    {
        ComponentClient::SetUp();
        manager = managerWithDataPath();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->get_DebugManager(debug.put()), S_OK);
    }
    HRESULT write(SHORT level, const char* component, const char* text)
    {
        Bstr c(component), t(text);
        return debug->write(level, c.get(), t.get());
    }
    HRESULT openFile(SHORT level, const char* name)
    {
        Bstr n(name);
        return debug->openFile(level, n.get());
    }
    ComPtr<ICommunicationManager> manager;
    ComPtr<IDebugManager> debug;
};

TEST_F(DebugClient, LinesReachALogFileInTheirForm)
{
    // The folder has to exist before openFile, which doesn't create it.
    std::filesystem::create_directory(folder + "/log");
    ASSERT_EQ(openFile(0, "client.log"), S_OK);
    EXPECT_EQ(write(3, "Client", "three"), S_OK);
    EXPECT_EQ(write(1, "Client", "an info line"), S_OK); // the text alone
    EXPECT_EQ(write(2, "", "no component"), S_OK);
    // -1 passes a file opened at level 0, which a plain signed comparison would have kept out, and
    // its prefix is UNKNOWN.
    EXPECT_EQ(write(-1, "Client", "negative level"), S_OK); // above every named level
    EXPECT_EQ(debug->write(4, nullptr, nullptr), S_OK);     // null texts are empty ones
    const auto lines = logLines(folder + "/log/client.log");
    EXPECT_TRUE(contains(lines, "ERROR: Client: three"));
    EXPECT_TRUE(contains(lines, "an info line"));
    // An empty component drops out together with its colon, leaving only the level's prefix before
    // the text.
    EXPECT_TRUE(contains(lines, "WARN: no component"));
    EXPECT_TRUE(contains(lines, "UNKNOWN: Client: negative level"));
    EXPECT_TRUE(contains(lines, "FATAL: "));
    // The component's own trace reaches a file opened at level 0 too.
    EXPECT_TRUE(contains(lines, "DEBUG: CDebugManager.cpp: write entered"));
}

TEST_F(DebugClient, AFileTakesLinesFromItsLevelUp)
{
    std::filesystem::create_directory(folder + "/log");
    ASSERT_EQ(openFile(2, "warnings.log"), S_OK);
    EXPECT_EQ(write(1, "Client", "not wanted"), S_OK);
    EXPECT_EQ(write(2, "Client", "wanted"), S_OK);
    // Comparing the whole list, rather than searching it, also shows that neither the info line
    // nor the component's own DEBUG trace got in.
    EXPECT_EQ(logLines(folder + "/log/warnings.log"), std::vector<std::string>{"WARN: Client: wanted"});
}

TEST_F(DebugClient, AFileWithoutItsLogFolderIsRefused)
{
    // Clears the thread's error object, so that whatever is taken below was set by the failing
    // openFile.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(openFile(0, "client.log"), hresult(0x80040802));
    const ErrorInfoSeen seen = takeErrorInfo();
    ASSERT_TRUE(seen.present);
    EXPECT_EQ(seen.description, "The log file could not be opened.");
    EXPECT_EQ(seen.iid, Nexolink::IID_IDebugManager);
    EXPECT_FALSE(std::filesystem::exists(folder + "/log")); // not made
    // With no file open, write still succeeds.
    EXPECT_EQ(write(3, "Client", "tracing goes on"), S_OK);
}

TEST_F(DebugClient, ErrorInfoIsOfferedForItsInterfaceOnly)
{
    ComPtr<ISupportErrorInfo> support = debug.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Nexolink::IID_IDebugManager), S_OK);
    // S_FALSE is itself a success code, so the exact value is compared; a SUCCEEDED check could
    // not tell the two answers apart.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(Nexolink::IID_ICommunicationManager), S_FALSE);
}

} // namespace
} // namespace qoma::testing

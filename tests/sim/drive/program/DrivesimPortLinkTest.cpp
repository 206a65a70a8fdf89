// qoma-drivesim's COMn links in the user's port folder, by running the program.
#include "DrivesimProcess.h"
#include "PortLink.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qoma::testing::DrivesimProcess;

// What a folder holds: names, and for links their targets.
std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string text = entry.path().filename().string();
        if (entry.is_symlink()) text += " -> " + fs::read_symlink(entry.path()).string();
        entries.push_back(text);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The device path the program serves, from its start line.
std::string servedDevice(DrivesimProcess& program, const std::string& label)
{
    const auto line = program.lineStartingWith(label);
    if (!line) return {};
    const auto start = line->find("/dev/");
    return line->substr(start, line->find(' ', start) - start);
}

struct InTheWay {
    const char* name;
    std::vector<std::string> arguments;
    void (*place)(const fs::path& com3);
    const char* said; // how the error describes what is there
};

void PrintTo(const InTheWay& row, std::ostream* out)
{
    *out << row.name;
}

class DrivesimLinkInTheWay : public testing::TestWithParam<InTheWay> {
protected:
    qoma::testing::TempFolder ports_{"qoma-drivesim-ports"};
};

// COM3 is already there: the program refuses to start, says what is there,
// and leaves the folder as it was (no COM3.new either).
TEST_P(DrivesimLinkInTheWay, IsRefusedAndLeftAlone)
{
    GetParam().place(ports_.path() / "COM3");
    const auto before = listing(ports_.path());
    DrivesimProcess program(GetParam().arguments, ports_.path());
    EXPECT_EQ(program.finish(), 1);
    EXPECT_NE(program.errors().find("COM3"), std::string::npos) << program.errors();
    EXPECT_NE(program.errors().find(GetParam().said), std::string::npos) << program.errors();
    EXPECT_EQ(listing(ports_.path()), before);
    if (fs::is_regular_file(ports_.path() / "COM3")) {
        EXPECT_EQ(qoma::testing::readBytes(ports_.path() / "COM3"), "the user's");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DrivesimLinkInTheWay,
    testing::Values(InTheWay{"LinkToAnAdapter",
                             {"--com", "3"},
                             [](const fs::path& com3) { fs::create_symlink("/dev/ttyUSB0", com3); },
                             "a link to /dev/ttyUSB0"},
                    InTheWay{"LinkToAnAdapterForAscii",
                             {"--ascii-com", "3"},
                             [](const fs::path& com3) { fs::create_symlink("/dev/ttyUSB0", com3); },
                             "a link to /dev/ttyUSB0"},
                    InTheWay{
                        "Folder", {"--com", "3"}, [](const fs::path& com3) { fs::create_directory(com3); }, "a folder"},
                    InTheWay{"File",
                             {"--com", "3"},
                             [](const fs::path& com3) { qoma::testing::writeText(com3, "the user's"); },
                             "a file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivesimLink, SecondInstanceIsRefusedAndTheFirstKeepsItsLink)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    const auto link = ports.path() / "COM5";
    DrivesimProcess first({"--com", "5"}, ports.path());
    const auto device = servedDevice(first, "Modbus RTU: ");
    ASSERT_FALSE(device.empty()) << first.errors();
    ASSERT_TRUE(first.lineStartingWith("Linked as: "));
    {
        DrivesimProcess second({"--com", "5"}, ports.path());
        EXPECT_EQ(second.finish(), 1);
        EXPECT_NE(second.errors().find("a link to " + device), std::string::npos) << second.errors();
    }
    EXPECT_EQ(fs::read_symlink(link), device);
    EXPECT_EQ(first.finish(SIGTERM), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the first removes its own link";
}

TEST(DrivesimLink, LinkNoLongerOursIsLeftOnExit)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    const auto link = ports.path() / "COM5";
    DrivesimProcess program({"--com", "5"}, ports.path());
    ASSERT_TRUE(program.lineStartingWith("Linked as: ")) << program.errors();
    // The user points COM5 elsewhere while the drive runs.
    fs::create_symlink("/dev/ttyUSB0", ports.path() / "COM5.user");
    fs::rename(ports.path() / "COM5.user", link);
    EXPECT_EQ(program.finish(SIGTERM), 0);
    EXPECT_EQ(fs::read_symlink(link), "/dev/ttyUSB0");
}

// A killed drive leaves its link to a pseudo-terminal that is gone: the next
// drive replaces that link, says so, and removes its own on exit.
TEST(DrivesimLink, AStaleLinkOfAKilledDriveIsReplacedAndSaid)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    const auto link = ports.path() / "COM5";
    std::string gone = "/dev/pts/4000";
    for (int n = 4001; fs::exists(gone); ++n) gone = "/dev/pts/" + std::to_string(n);
    fs::create_symlink(gone, link);
    DrivesimProcess program({"--com", "5"}, ports.path());
    // Said first, before what the drive serves.
    const auto said = program.lineStartingWith("Replaced a stale link: ");
    ASSERT_TRUE(said) << program.output() << program.errors();
    const auto device = servedDevice(program, "Modbus RTU: ");
    ASSERT_FALSE(device.empty()) << program.errors();
    EXPECT_NE(said->find(link.string() + " pointed at " + gone + ", which is gone"), std::string::npos) << *said;
    EXPECT_EQ(fs::read_symlink(link), device);
    EXPECT_EQ(program.finish(SIGTERM), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// The system hands a freed pseudo-terminal number out again: a killed drive's
// link may point at the very terminal the next drive got. That link is
// stale as well and is replaced; the link is the drive's own afterwards. A
// child process cannot be made to get a given number, so this takes the
// link rule with a terminal of the test's own.
TEST(DrivesimLink, AStaleLinkToTheDrivesOwnTerminalNumberIsReplaced)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const fs::path terminal = ptsname(master);
    const auto link = ports.path() / "COM5";
    fs::create_symlink(terminal, link);
    {
        std::unique_ptr<qoma::sim::PortLink> made;
        EXPECT_NO_THROW(made = std::make_unique<qoma::sim::PortLink>(ports.path(), 5, terminal));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->replacedTarget(), terminal);
        EXPECT_EQ(fs::read_symlink(link), terminal);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "removed as the drive's own on exit";
    ::close(master);
}

class DrivesimStopSignal : public testing::TestWithParam<int> {};

// A closed terminal (SIGHUP) ends the drive as cleanly as Ctrl+C and
// SIGTERM: its links go with it.
TEST_P(DrivesimStopSignal, EndsCleanlyAndRemovesItsLinks)
{
    qoma::testing::TempFolder ports("qoma-drivesim-ports");
    DrivesimProcess program({"--com", "6", "--ascii-com", "7"}, ports.path());
    ASSERT_TRUE(program.lineStartingWith("Maker ASCII linked as: ")) << program.errors();
    ASSERT_EQ(listing(ports.path()).size(), 2u);
    EXPECT_EQ(program.finish(GetParam()), 0);
    EXPECT_TRUE(fs::is_empty(ports.path())) << listing(ports.path()).front();
}

INSTANTIATE_TEST_SUITE_P(Signals, DrivesimStopSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

} // namespace

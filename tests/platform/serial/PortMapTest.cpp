/*
 * Checks how COM numbers become device paths and which ports are listed. A PortMap is given a port
 * folder, whose COM links come first, and a device folder, to which a fixed numbering rule applies
 * otherwise. Temporary folders stand in for both, so no real serial device is needed; the last
 * test uses the default folders and changes the process environment.
 */
#include "qoma/serial/PortMap.h"

#include "fixtures/rtu/PortFolder.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using qoma::serial::PortMap;
using qoma::testing::PortFolder;
using qoma::testing::TempFolder;

// A plain file is enough to stand for a device here, since the tests look only at names and
// existence and open no port.
void touch(const fs::path& p)
{
    std::ofstream(p).put('\n');
}

// The rule has three blocks of 32 numbers: COM1 to 32 are ttyS, 33 to 64 ttyUSB and 65 to 96
// ttyACM, each counted from 0. So COM64 is ttyUSB31, as 64 - 33 = 31. The devices need not exist
// for devicePath.
TEST(PortMapTest, RuleMapsComNumbersToSystemDevices)
{
    TempFolder ports, devices;
    const PortMap map(ports.path(), devices.path());
    struct Case {
        int com;
        const char* device;
    };
    const Case cases[] = {
        {1, "ttyS0"}, {32, "ttyS31"}, {33, "ttyUSB0"}, {64, "ttyUSB31"}, {65, "ttyACM0"}, {96, "ttyACM31"},
    };
    for (const auto& c : cases) EXPECT_EQ(map.devicePath(c.com), devices.path() / c.device) << "COM" << c.com;
    for (int com : {0, -1, 97, 1000}) EXPECT_EQ(map.devicePath(com), std::nullopt) << "COM" << com;
}

TEST(PortMapTest, LinkInPortFolderWinsOverTheRule)
{
    TempFolder ports, devices;
    touch(devices.path() / "pts7");
    fs::create_symlink(devices.path() / "pts7", ports.path() / "COM3");
    // COM200 lies beyond the rule's last number, 96, so only a link can name it.
    fs::create_symlink(devices.path() / "gone", ports.path() / "COM200");
    const PortMap map(ports.path(), devices.path());
    EXPECT_EQ(map.devicePath(3), ports.path() / "COM3");
    // A dangling link still names the port: opening it reports the error.
    EXPECT_EQ(map.devicePath(200), ports.path() / "COM200");
}

TEST(PortMapTest, ListShowsLinksAndExistingDevices)
{
    TempFolder ports, devices;
    for (const char* name : {"ttyS0", "ttyS1", "ttyUSB2", "ttyACM0", "pts7"}) touch(devices.path() / name);
    // Names the rule does not give, and a device whose link leads nowhere.
    for (const char* name : {"ttyS01", "ttyS32", "ttyUSB"}) touch(devices.path() / name);
    // By the rule this would be COM38 (33 + 5), but its target is missing, so it must not be
    // listed.
    fs::create_symlink(devices.path() / "gone", devices.path() / "ttyUSB5");
    fs::create_symlink(devices.path() / "pts7", ports.path() / "COM2"); // hides ttyS1
    fs::create_symlink(devices.path() / "pts7", ports.path() / "COM150");
    fs::create_symlink(devices.path() / "gone", ports.path() / "COM151"); // dangling: not listed
    touch(ports.path() / "notes.txt");
    const auto entries = PortMap(ports.path(), devices.path()).list();
    std::vector<std::pair<int, bool>> got;
    for (const auto& e : entries) got.emplace_back(e.number, e.fromLink);
    // Sorted by number, with links and rule devices mixed: ttyUSB2 is 33 + 2 = 35 and ttyACM0 is
    // 65. COM2 appears once, as the link.
    const std::vector<std::pair<int, bool>> expected = {{1, false}, {2, true}, {35, false}, {65, false}, {150, true}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(entries[0].device, devices.path() / "ttyS0");
    // Each listing looks afresh: a device plugged in since shows at once.
    touch(devices.path() / "ttyACM31");
    const auto again = PortMap(ports.path(), devices.path()).list();
    EXPECT_EQ(again.size(), entries.size() + 1);
    // ttyACM31 is COM96 (65 + 31), which sorts just before the link COM150 and so is the last but
    // one.
    EXPECT_EQ(again[again.size() - 2].device, devices.path() / "ttyACM31");
}

TEST(PortMapTest, DefaultPortFolderFollowsTheEnvironment)
{
    // QOMA_PORT_DIR has to be out of the way first, or the two configuration variables would not
    // decide the folder.
    unsetenv("QOMA_PORT_DIR");
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(qoma::serial::defaultPortFolder(), fs::path("/tmp/cfg/QOMA/ports"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(qoma::serial::defaultPortFolder(), fs::path("/tmp/home/.config/QOMA/ports"));
    {
        // While this fixture exists, its folder is the default one. It starts without a COM4, so
        // the rule answers with ttyS3 until the link is made; a new PortMap then returns the link.
        PortFolder folder;
        EXPECT_EQ(qoma::serial::defaultPortFolder(), folder.path());
        EXPECT_EQ(PortMap().devicePath(4), fs::path("/dev/ttyS3"));
        folder.link(4, "/dev/null");
        EXPECT_EQ(PortMap().devicePath(4), folder.comPath(4));
    }
}

} // namespace

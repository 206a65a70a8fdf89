// The configuration folder under every mix of XDG_CONFIG_HOME and HOME, as
// the port folder and the registration file see it: never below the
// current directory.

#include "qoma/files/ConfigFolder.h"
#include "qoma/serial/PortMap.h"

#include "com/Registry.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets or clears a variable for one test and puts the old value back.
class EnvVariable {
public:
    // The value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer that getenv returned.
    explicit EnvVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) old_ = value;
    }
    // A variable that was unset before is unset again rather than set to an empty string, because
    // old_ keeps the two cases apart: no value against an empty one.
    ~EnvVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void set(const char* value) const
    {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the fixture below passes
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The members read the old values while the fixture is being constructed, before SetUp or a test
// body changes anything. They put them back when the fixture is destroyed, which also happens
// after a failed ASSERT.
class ConfigEnvironment : public ::testing::Test {
protected:
    EnvVariable xdg_{"XDG_CONFIG_HOME"};
    EnvVariable home_{"HOME"};
    EnvVariable portDir_{"QOMA_PORT_DIR"};
    EnvVariable registry_{"QOMA_COM_REGISTRY"};
    void SetUp() override
    {
        // Both variables are cleared so that the port folder and the registry path are worked out
        // from XDG_CONFIG_HOME and HOME alone, whatever the calling shell has set.
        portDir_.set(nullptr);
        registry_.set(nullptr);
    }
};

// Without a passwd entry the path is empty. Appending ".config" then gives a relative path, which
// the is_absolute assertion in the rule test stops on.
fs::path passwdHome()
{
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry ? fs::path(entry->pw_dir) : fs::path();
}

struct FolderCase {
    const char* name;
    const char* xdg;      // null: unset
    const char* home;     // null: unset
    const char* expected; // null: .config in the passwd entry's home
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const FolderCase& row, std::ostream* out)
{
    *out << row.name;
}

// ConfigEnvironment is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ConfigFolderRule : public ConfigEnvironment, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ConfigFolderRule, PortFolderAndRegistryFollowIt)
{
    const FolderCase& row = GetParam();
    xdg_.set(row.xdg);
    home_.set(row.home);
    const fs::path expected = row.expected ? fs::path(row.expected) : passwdHome() / ".config";
    ASSERT_TRUE(expected.is_absolute());

    std::string reason;
    const auto config = qoma::files::userConfigFolder(&reason);
    ASSERT_TRUE(config) << reason;
    EXPECT_EQ(*config, expected);
    // Both users must build on the same folder: with XDG_CONFIG_HOME "relative/cfg" and HOME
    // "/tmp/home", the ports are expected in /tmp/home/.config/QOMA/ports and the registry beside
    // them in com-registry.ini.
    EXPECT_EQ(qoma::serial::defaultPortFolder(), expected / "QOMA" / "ports");
    EXPECT_EQ(qoma::com::registryPath(), (expected / "QOMA" / "com-registry.ini").string());
}

INSTANTIATE_TEST_SUITE_P(Environments, ConfigFolderRule,
                         ::testing::Values(FolderCase{"XdgAbsolute", "/tmp/cfg", "/tmp/home", "/tmp/cfg"},
                                           FolderCase{"XdgRelativeIsIgnored", "relative/cfg", "/tmp/home",
                                                      "/tmp/home/.config"},
                                           FolderCase{"XdgDotIsIgnored", ".", "/tmp/home", "/tmp/home/.config"},
                                           FolderCase{"XdgEmptyIsIgnored", "", "/tmp/home", "/tmp/home/.config"},
                                           FolderCase{"XdgUnset", nullptr, "/tmp/home", "/tmp/home/.config"},
                                           FolderCase{"XdgWithoutHome", "/tmp/cfg", nullptr, "/tmp/cfg"},
                                           FolderCase{"HomeUnsetUsesPasswd", nullptr, nullptr, nullptr},
                                           FolderCase{"HomeEmptyUsesPasswd", nullptr, "", nullptr},
                                           FolderCase{"HomeRelativeUsesPasswd", "cfg", "home", nullptr}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// A user without a passwd entry and without HOME has no configuration folder:
// each user says so, and nothing lands in the current directory.
TEST_F(ConfigEnvironment, WithoutAnyHomeThereIsNoFolder)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user without a passwd entry";
    // A decoy where a relative ".config" would lead, writable by the child.
    qoma::testing::TempFolder work;
    const fs::path decoy = work.path() / ".config" / "QOMA" / "ports";
    fs::create_directories(decoy);
    qoma::testing::writeText(decoy / "COM4", "not a port");
    // Opens each folder from "ports" up to and including the temporary folder itself. With the
    // default permissions a stray write by the child could be refused, and the final listing would
    // then pass for the wrong reason.
    for (fs::path folder = decoy; folder != work.path().parent_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::all);
    // Searches downwards for a free id. The loop can also end at 1000 without having found one, so
    // the assertion after it looks the id up once more.
    uid_t stranger = 65533;
    while (stranger > 1000 && ::getpwuid(stranger) != nullptr) --stranger;
    ASSERT_EQ(::getpwuid(stranger), nullptr) << "no user id without a passwd entry found";
    // Giving up root cannot be undone, and the working directory and environment belong to the
    // whole process, so all of this happens in a child. If it hangs, the alarm ends it by a signal
    // and WIFEXITED is false in the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        // A GoogleTest failure recorded in the child would not reach the parent, so failures are
        // counted and handed over as the exit status. The child leaves through _exit, which runs
        // no destructors, so the parent's temporary folder is not removed by the child.
        int failures = 0;
        const auto check = [&](bool ok) { failures += ok ? 0 : 1; };
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        check(::chdir(work.path().c_str()) == 0);
        // The group has to change first: once the user id is no longer root, setgid to a foreign
        // group is refused.
        check(::setgid(stranger) == 0 && ::setuid(stranger) == 0);
        std::string reason;
        check(!qoma::files::userConfigFolder(&reason));
        check(reason.find(std::to_string(stranger)) != std::string::npos);
        // defaultPortFolder throws where portFolder below returns nothing; the message must name
        // the variable that lets the user choose a folder.
        try {
            qoma::serial::defaultPortFolder();
            check(false);
        } catch (const std::runtime_error& e) {
            check(std::string(e.what()).find("QOMA_PORT_DIR") != std::string::npos);
        }
        check(!qoma::serial::portFolder());
        // The decoy holds a COM4, so a lookup relative to the current directory would return that
        // file. The fixed rule gives ttyS3 instead, as numbering starts at COM1 for ttyS0.
        check(qoma::serial::PortMap().devicePath(4) == fs::path("/dev/ttyS3"));
        check(qoma::com::registryPath().empty());
        // The callback itself succeeds, so the error can only come from having no file to write
        // to.
        check(qoma::com::updateRegistry([](qoma::com::RegistryData&) { return S_OK; }) == REGDB_E_WRITEREGDB);
        HRESULT read = S_OK;
        check(!qoma::com::readRegistry(&read) && read == REGDB_E_READREGDB);
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed in the child";
    // The listing must be exactly the decoy; a registry file or folder created under the current
    // directory would show up as an extra name.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(work.path()))
        names.push_back(fs::relative(entry.path(), work.path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".config", ".config/QOMA", ".config/QOMA/ports", ".config/QOMA/ports/COM4"}));
}

} // namespace

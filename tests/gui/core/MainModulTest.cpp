// The start: program-wide values, developer switches and command line into
// the state, then splash, main window, parameter file and show, in order.
#include "core/MainModul.h"
#include "core/SettingsKeys.h"
#include "support/FakeShell.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qoma::gui;
using qoma::guitest::TestSettings;

// The start is run against hooks that write their name into steps. Comparing the whole list checks
// the order and also that no other hook was called.
class Start : public testing::Test {
protected:
    void SetUp() override
    {
        TestSettings::clear();
        // Main gets a plain pointer while the fixture keeps ownership, so the window lives until
        // the fixture ends or another start replaces it.
        hooks.createMainWindow = [this](AppState& state) -> MainWindowServices* {
            steps.push_back("create");
            createdWithSplashDone = splashes > 0;
            main = std::make_unique<qoma::guitest::FakeShell>(state);
            return main.get();
        };
        hooks.showSplash = [this](AppState&) {
            steps.push_back("splash");
            ++splashes;
        };
        hooks.showLogin = [this](AppState&) { steps.push_back("login"); };
        hooks.loadParameterFile = [this](AppState& state, const QString& path) {
            steps.push_back("load " + path.toStdString());
            // Noted during the load itself, since afterwards the window is shown in any case. The
            // flag starts as true, so a test expecting false also proves that this hook ran.
            visibleWhileLoading = state.gMainForm && main && main->shows > 0;
        };
    }

    // The date is fixed so that the comparison with the developer date in the settings does not
    // depend on the day the tests run.
    int start(const QString& commandLine) { return Main(t.state, commandLine, hooks, QDate(2024, 3, 7)); }

    qoma::guitest::TestState t;
    StartupHooks hooks;
    std::unique_ptr<qoma::guitest::FakeShell> main;
    std::vector<std::string> steps;
    int splashes = 0;
    bool createdWithSplashDone = false;
    bool visibleWhileLoading = true;
};

TEST_F(Start, NoCommandLineSplashThenMainWindow)
{
    // These three are set to values the start must not leave, so the checks below show that Main
    // resets them and does not merely find the defaults.
    t.state.gMsgRelayOpen = true;
    t.state.gNoForcing = false;
    t.state.gConnectionKind = 3;
    ASSERT_EQ(start(QString()), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"splash", "create"}));
    EXPECT_EQ(t.state.gProgramTitle, "TARVELIN Drive Commissioning");
    EXPECT_EQ(t.state.gProgramVersion, "V1.106 - pending");
    EXPECT_EQ(t.state.gAppName, "QOMA");
    EXPECT_EQ(t.state.gConnectionKind, 0);
    EXPECT_FALSE(t.state.gAutoConnect);
    EXPECT_TRUE(t.state.gStartFile.isEmpty());
    EXPECT_FALSE(t.state.gMsgRelayOpen);
    EXPECT_TRUE(t.state.gNoForcing);
    EXPECT_TRUE(t.state.gUseComponent);
    EXPECT_FALSE(t.state.gForceComDialog);
    EXPECT_EQ(t.state.gMainForm, main.get());
    EXPECT_EQ(main->shows, 1);
    // The menu is refreshed only on the way through a parameter file; a plain start shows the
    // window without it.
    EXPECT_EQ(main->menuRefreshes, 0);
}

TEST_F(Start, ParameterFileLoadsAfterTheMainWindowWithoutSplash)
{
    // The quotes are stripped, the blank inside the path is kept, and the extension is recognised
    // in capitals.
    ASSERT_EQ(start(QStringLiteral("\"/home/tech/axis 1.QRX\"")), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"create", "load /home/tech/axis 1.QRX"}));
    // The window exists while the file loads but is shown only afterwards, so the user never sees
    // it half filled.
    EXPECT_FALSE(visibleWhileLoading);
    EXPECT_EQ(main->menuRefreshes, 1);
    EXPECT_EQ(main->shows, 1);
}

TEST_F(Start, WithoutAParameterFileReaderTheStatusSaysSo)
{
    // An empty hook must not be called. The start still succeeds and puts text 3705 with the path
    // into the status line.
    hooks.loadParameterFile = nullptr;
    ASSERT_EQ(start(QStringLiteral("/home/tech/axis.qrx")), 0);
    EXPECT_EQ(main->status, t.state.str(3705) + "/home/tech/axis.qrx");
}

TEST_F(Start, AutomaticConnectOptionsReachTheMainWindowsLoad)
{
    AppState* seen = nullptr;
    bool autoConnect = false;
    QString protocol;
    // The fixture's hook is copied before it is replaced, so the new one can still build the
    // window and record its step.
    const auto create = hooks.createMainWindow;
    hooks.createMainWindow = [&](AppState& state) {
        seen = &state;
        // Read at the moment of creation, because the main window uses these options while it
        // loads; looking after the start would not show that they were set in time.
        autoConnect = state.gAutoConnect;
        protocol = state.gAutoProtocol;
        return create(state);
    };
    ASSERT_EQ(start(QStringLiteral("/AUTO /PROTOCOL=ModbusRS485 /CONFIG=/home/tech/cfg")), 0);
    EXPECT_EQ(seen, &t.state);
    EXPECT_TRUE(autoConnect);
    EXPECT_EQ(protocol, "ModbusRS485");
    EXPECT_EQ(t.state.gAutoConfigPath, "/home/tech/cfg");
    EXPECT_EQ(splashes, 1);
}

TEST_F(Start, LoginComesBeforeTheSplash)
{
    // A wrong code does not end the start but opens the login window. The hook here logs nobody
    // in, so the user level remains.
    ASSERT_EQ(start(QStringLiteral("/EXPERT=123")), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"login", "splash", "create"}));
    EXPECT_FALSE(t.state.gExpertMode);
}

TEST_F(Start, ExpertCodeOnTheCommandLine)
{
    // The right code sets the expert level directly, and the login window is left out.
    ASSERT_EQ(start(QStringLiteral("/EXPERT=318205 /AUTO")), 0);
    EXPECT_TRUE(t.state.gExpertMode);
    EXPECT_TRUE(t.state.gAutoConnect);
    EXPECT_EQ(steps, (std::vector<std::string>{"splash", "create"}));
}

// A parameter file named alone loads without the splash; after options the
// whole line, options and all, is the file's name: the options count, and
// the load is asked for that name (the reader then finds no such file).
TEST_F(Start, AParameterFileAloneLoadsAndAfterOptionsTheWholeLineIsItsName)
{
    for (const char* file : {"drive2.qrx", "/home/tech/axis 1.QRX"}) {
        // Each pass makes two starts, and steps would otherwise collect the calls of both.
        steps.clear();
        ASSERT_EQ(start(QString::fromUtf8(file)), 0) << file;
        EXPECT_EQ(steps, (std::vector<std::string>{"create", std::string("load ") + file}));

        steps.clear();
        t.state.gExpertMode = false;
        const QString line = QStringLiteral("/AUTO ") + QString::fromUtf8(file);
        ASSERT_EQ(start(line), 0) << file;
        EXPECT_TRUE(t.state.gAutoConnect) << file;
        EXPECT_EQ(steps, (std::vector<std::string>{"create", "load " + line.toStdString()}));
    }
}

TEST_F(Start, DeveloperSwitchesFromTheSettings)
{
    // This is the same day that start() passes to Main, which the developer switches need in order
    // to count.
    TestSettings::set(settings::kDeveloperDate, QStringLiteral("2024-03-07"));
    TestSettings::set(settings::kDeveloperFlags, 33);
    ASSERT_EQ(start(QString()), 0);
    EXPECT_TRUE(t.state.gDeveloperMode);
    EXPECT_FALSE(t.state.gUseComponent);
    EXPECT_TRUE(t.state.gForceComDialog);
    EXPECT_TRUE(t.state.gComponentProtocolDialog);
}

TEST_F(Start, UnreadableSettingsEndTheStartWithTheirMessage)
{
    // A folder in the file's place makes reading fail whatever rights the user running the tests
    // has.
    std::filesystem::create_directories(TestSettings::file()); // a folder where the file should be
    EXPECT_NE(start(QString()), 0);
    // Removed before the checks, so that a failing assertion cannot leave the folder behind for
    // the tests that follow.
    std::filesystem::remove(TestSettings::file());
    // The settings are read before the login, the splash and the main window, so none of the hooks
    // has run when the start gives up.
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(main);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(t.messages.shown[0].title, "ERROR");
    // Only the beginning is compared, up to the error number; the description after it is left
    // open.
    EXPECT_TRUE(t.messages.shown[0].text.startsWith("Can't set Developer flag\n75\n"))
        << t.messages.shown[0].text.toStdString();
}

} // namespace

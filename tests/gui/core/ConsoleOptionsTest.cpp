// What the program answers on the console: which arguments ask for usage or
// version, and when a display can be reached.
#include "core/ConsoleOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace qoma::gui;

// Checks the decisions taken before any window opens: what the arguments ask of the console, which
// texts answer them, and whether a display can be reached. The functions under test take their
// input as parameters, among them the start folder and a lookup for environment variables, so the
// cases do not depend on the machine. The usage text is also held against the README, and the
// commands it suggests must work when pasted into a shell.
TEST(ConsoleOptions, HelpAndVersionAnywhereOnTheLineElseTheGui)
{
    struct Case {
        QStringList arguments;
        ConsoleRequest request;
    };
    // An argument has to match as a whole and in its exact case, so a file called "axis
    // --help.qrx" and the option "--HELP" both go on to the GUI.
    const Case cases[] = {
        {{}, ConsoleRequest::None},
        {{QStringLiteral("--help")}, ConsoleRequest::Help},
        {{QStringLiteral("-h")}, ConsoleRequest::Help},
        {{QStringLiteral("/?")}, ConsoleRequest::Help},
        {{QStringLiteral("/AUTO"), QStringLiteral("--version")}, ConsoleRequest::Version},
        {{QStringLiteral("/AUTO"), QStringLiteral("/PROTOCOL=ModbusTCP")}, ConsoleRequest::None},
        {{QStringLiteral("axis --help.qrx")}, ConsoleRequest::None},
        {{QStringLiteral("--HELP")}, ConsoleRequest::None},
        {{QStringLiteral("--set-expert-code")}, ConsoleRequest::SetExpertCode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(consoleRequest(c.arguments), c.request) << c.arguments.join(u' ').toStdString();
    EXPECT_TRUE(usageText(QStringLiteral("qoma")).contains(QStringLiteral("/PROTOCOL=<name>")));
    // The third number is written with two digits directly after the second: 1, 1, 6 becomes
    // 1.106.
    EXPECT_EQ(versionText({1, 1, 6}, QStringLiteral("2.4.1.0")), "qoma V1.106\ncommunication component: 2.4.1.0\n");
}

// The options "qoma --help" lists are the ones the README's commands use.
TEST(ConsoleOptions, HelpAndTheReadmeNameTheSameOptions)
{
    QFile readme(QStringLiteral(QOMA_SOURCE_DIR "/README.md"));
    // Stops here if the README cannot be read, as an empty text would make each listed option look
    // undocumented.
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // An option starts at the beginning of the text or after white space, and the capture ends
    // before "=", so "/PROTOCOL=<name>" counts as "/PROTOCOL". The short forms -h and /? do not
    // match and are not compared.
    const QRegularExpression option(QStringLiteral("(?:^|\\s)(/[A-Z]+|--[a-z-]+)"));
    const auto options = [&option](const QString& from) {
        QSet<QString> found;
        for (auto it = option.globalMatch(from); it.hasNext();) found.insert(it.next().captured(1));
        return found;
    };
    QSet<QString> documented;
    // Takes what follows "qoma " inside a pair of backticks. The first option then stands at the
    // very start of the captured text, which is why the option pattern also accepts the start.
    const QRegularExpression command(QStringLiteral("`qoma ([^`]*)`"));
    for (auto it = command.globalMatch(text); it.hasNext();) documented += options(it.next().captured(1));
    const QSet<QString> listed = options(usageText(QStringLiteral("qoma")));
    // The two sets are compared in both directions and the differences collected, so that a
    // failure names the options concerned.
    QStringList missing;
    for (const QString& name : documented)
        if (!listed.contains(name)) missing << name;
    QStringList undocumented;
    for (const QString& name : listed)
        if (!documented.contains(name)) undocumented << name;
    EXPECT_TRUE(missing.isEmpty()) << "not in qoma --help: " << missing.join(u' ').toStdString();
    EXPECT_TRUE(undocumented.isEmpty()) << "not in the README: " << undocumented.join(u' ').toStdString();
    EXPECT_TRUE(usageText(QStringLiteral("qoma")).contains(QStringLiteral("/OWNLINK=CAN|PBDP")));
}

// The command the texts suggest names the program as it was started, by a
// path that holds in any folder: a relative path made absolute from the
// folder it was started in, a bare name (found on the search path) as it is.
TEST(ConsoleOptions, TheCommandsNameTheProgramByAPathThatHoldsAnywhere)
{
    const struct {
        const char* startedAs;
        const char* named;
    } cases[] = {
        {"build/bin/qoma", "/home/tech/qoma/build/bin/qoma"},
        {"./qoma", "/home/tech/qoma/qoma"},
        {"../other/bin/qoma", "/home/tech/other/bin/qoma"},
        {"/opt/qoma/bin/qoma", "/opt/qoma/bin/qoma"},
        {"qoma", "qoma"},
    };
    for (const auto& c : cases) {
        const QString named = programForCommands(QString::fromLatin1(c.startedAs), QStringLiteral("/home/tech/qoma"));
        EXPECT_EQ(named.toStdString(), c.named) << c.startedAs;
        // The blank after the name makes sure that the name ends there. None of these paths needs
        // shell quotes, so it can be searched for as it is.
        EXPECT_TRUE(usageText(named).contains(QStringLiteral("xvfb-run -a ") + named + u' ')) << c.startedAs;
    }
}

// The command the texts suggest under Xvfb names the program as given,
// quoted for the shell where it must be.
TEST(ConsoleOptions, TheXvfbCommandNamesTheProgramAsGiven)
{
    const struct {
        const char* program;
        // A single-quoted shell string cannot hold an apostrophe, so the quotes are closed, an
        // escaped apostrophe is added and they are opened again: it's becomes it'\''s.
        const char* command;
    } cases[] = {
        {"build/bin/qoma", "xvfb-run -a build/bin/qoma "},
        {"/opt/my tools/qoma", "xvfb-run -a '/opt/my tools/qoma' "},
        {"./it's/qoma", "xvfb-run -a './it'\\''s/qoma' "},
    };
    for (const auto& c : cases) {
        const QString program = QString::fromLatin1(c.program);
        EXPECT_TRUE(usageText(program).contains(QString::fromLatin1(c.command))) << usageText(program).toStdString();
        EXPECT_TRUE(noDisplayHint(program).contains(QString::fromLatin1(c.command)))
            << noDisplayHint(program).toStdString();
    }
}

TEST(ConsoleOptions, ADisplayIsReachableWhenOneIsNamedOrNoneIsNeeded)
{
    using Environment = std::map<std::string, QString>;
    struct Case {
        Environment environment;
        bool reachable;
    };
    // A platform named in QT_QPA_PLATFORM decides which variable counts: xcb needs DISPLAY and
    // wayland needs WAYLAND_DISPLAY, and the other one does not help. Options after a colon, as in
    // xcb:dpi=96, do not change that. Offscreen and minimal need no display, and with no platform
    // named either variable is enough.
    const Case cases[] = {
        {{}, false},
        {{{"DISPLAY", QStringLiteral(":99")}}, true},
        {{{"WAYLAND_DISPLAY", QStringLiteral("wayland-0")}}, true},
        {{{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}}, true},
        {{{"QT_QPA_PLATFORM", QStringLiteral("minimal")}}, true},
        {{{"QT_QPA_PLATFORM", QStringLiteral("xcb")}}, false},
        {{{"QT_QPA_PLATFORM", QStringLiteral("xcb")}, {"WAYLAND_DISPLAY", QStringLiteral("wayland-0")}}, false},
        {{{"QT_QPA_PLATFORM", QStringLiteral("xcb:dpi=96")}, {"DISPLAY", QStringLiteral(":0")}}, true},
        {{{"QT_QPA_PLATFORM", QStringLiteral("wayland")}, {"DISPLAY", QStringLiteral(":0")}}, false},
    };
    for (const Case& c : cases) {
        const auto getenv = [&](const char* name) {
            const auto found = c.environment.find(name);
            // A variable that is not set gives a null string, which also counts as empty.
            return found == c.environment.end() ? QString() : found->second;
        };
        EXPECT_EQ(displayReachable(getenv), c.reachable) << c.environment.size();
    }
}

} // namespace

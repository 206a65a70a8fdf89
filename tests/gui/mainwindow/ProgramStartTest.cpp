// The built program starts offscreen: it passes the start, loads its plain
// main window and writes its first trace line.
#include "fixtures/TempFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

constexpr int kStartLimitMilliseconds = 60000;

TEST(Program, StartsOffscreenAndWritesItsVersionTrace)
{
    qoma::testing::TempFolder config("qoma-gui-start");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QOMA_DEBUG_STREAM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path().string()));
    program.setProcessEnvironment(environment);
    // A parameter file on the command line skips the splash.
    const QString startFile = QString::fromStdString((config.path() / "axis.qrx").string());
    program.start(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"), {startFile});
    ASSERT_TRUE(program.waitForStarted(kStartLimitMilliseconds));

    QByteArray trace;
    const QByteArray expected = "QOMA: VersionInfo: QOMA.exe(Version V1.106 Release ";
    QElapsedTimer elapsed;
    elapsed.start();
    while (!trace.contains(expected) && program.state() == QProcess::Running &&
           elapsed.elapsed() < kStartLimitMilliseconds) {
        program.waitForReadyRead(1000);
        trace += program.readAllStandardError();
    }
    EXPECT_TRUE(trace.contains(expected)) << trace.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended by itself";

    program.terminate();
    if (!program.waitForFinished(kStartLimitMilliseconds)) {
        program.kill();
        program.waitForFinished(kStartLimitMilliseconds);
    }
}

// Runs the built program to its end; its exit code, standard output and error.
struct ConsoleRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// program: the path it is started by, from the folder `folder` (the test's
// own when empty).
ConsoleRun runToEnd(const QStringList& arguments, const QProcessEnvironment& environment,
                    const QString& program = QStringLiteral(QOMA_PROGRAM_DIR "/qoma"), const QString& folder = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ConsoleRun run;
    if (!process.waitForFinished(kStartLimitMilliseconds)) {
        process.kill();
        process.waitForFinished(kStartLimitMilliseconds);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QProcessEnvironment withoutDisplay(const qoma::testing::TempFolder& config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path().string()));
    environment.insert(QStringLiteral("QOMA_COM_REGISTRY"),
                       QString::fromStdString((config.path() / "com-registry.ini").string()));
    return environment;
}

TEST(Program, AnswersHelpAndVersionOnTheConsoleWithoutADisplay)
{
    qoma::testing::TempFolder config("qoma-gui-console");
    const QProcessEnvironment environment = withoutDisplay(config);
    for (const char* help : {"--help", "/?"}) {
        const ConsoleRun run = runToEnd({QString::fromLatin1(help)}, environment);
        EXPECT_EQ(run.exitCode, 0) << help << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: qoma"))) << run.out.toStdString();
    }
    const ConsoleRun version = runToEnd({QStringLiteral("--version")}, environment);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    // The one version text the splash, the about box and the parameter file show.
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("qoma V1.106\n"))) << version.out.toStdString();
    // No registration file: the component line says so instead of a version.
    EXPECT_TRUE(version.out.contains(QStringLiteral("communication component: not registered")))
        << version.out.toStdString();
}

QProcessEnvironment offscreenFor(const qoma::testing::TempFolder& config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QOMA_DEBUG_STREAM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path().string()));
    return environment;
}

// Reads the program's standard error until it holds `expected`, the program
// ended or the start limit passed.
bool waitForTrace(QProcess& program, const QByteArray& expected)
{
    QByteArray trace;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!trace.contains(expected) && program.state() == QProcess::Running &&
           elapsed.elapsed() < kStartLimitMilliseconds) {
        program.waitForReadyRead(1000);
        trace += program.readAllStandardError();
    }
    return trace.contains(expected);
}

void endProgram(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(kStartLimitMilliseconds)) {
        program.kill();
        program.waitForFinished(kStartLimitMilliseconds);
    }
}

// One program per user: a second start with the same settings folder asks
// the running one to come to the front, says so and ends before it touches
// the settings or the component's log; the first keeps running. Another
// settings folder (another user, a test of its own) starts as usual.
TEST(Program, ASecondStartForTheSameUserSaysOneIsRunningAndEnds)
{
    qoma::testing::TempFolder config("qoma-gui-single");
    const QString startFile = QString::fromStdString((config.path() / "axis.qrx").string());
    QProcess first;
    first.setProcessEnvironment(offscreenFor(config));
    first.start(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"), {startFile});
    ASSERT_TRUE(first.waitForStarted(kStartLimitMilliseconds));
    ASSERT_TRUE(waitForTrace(first, "QOMA: VersionInfo: "));
    // It listens for later starts once its main window shows.
    const QString socket = QString::fromStdString((config.path() / "TARVELIN" / "QOMA.socket").string());
    QElapsedTimer elapsed;
    elapsed.start();
    while (!QFileInfo::exists(socket) && elapsed.elapsed() < kStartLimitMilliseconds) first.waitForFinished(100);

    const ConsoleRun second = runToEnd({startFile}, offscreenFor(config));
    EXPECT_EQ(second.exitCode, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("QOMA is already running for this user (process %1")
                                        .arg(first.processId())))
        << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("brought to the front"))) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains(QStringLiteral("VersionInfo"))) << "it ended before its main window";
    EXPECT_EQ(first.state(), QProcess::Running);

    qoma::testing::TempFolder otherUser("qoma-gui-single-other");
    QProcess other;
    other.setProcessEnvironment(offscreenFor(otherUser));
    other.start(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"),
                {QString::fromStdString((otherUser.path() / "axis.qrx").string())});
    EXPECT_TRUE(other.waitForStarted(kStartLimitMilliseconds));
    EXPECT_TRUE(waitForTrace(other, "QOMA: VersionInfo: "));
    endProgram(other);
    endProgram(first);
}

TEST(Program, WithoutADisplaySaysHowToStartIt)
{
    qoma::testing::TempFolder config("qoma-gui-console");
    const ConsoleRun run = runToEnd({QStringLiteral("/AUTO")}, withoutDisplay(config));
    EXPECT_EQ(run.exitCode, 1);
    // The command names the program as it was started, wherever it lies.
    EXPECT_TRUE(run.err.contains(QStringLiteral("xvfb-run -a " QOMA_PROGRAM_DIR "/qoma [options]")))
        << run.err.toStdString();
}

// Started by a path relative to the folder it was started in, its help names
// it by one that holds in any folder.
TEST(Program, HelpNamesTheProgramByAPathThatHoldsAnywhere)
{
    qoma::testing::TempFolder config("qoma-gui-console");
    const QFileInfo program(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"));
    const ConsoleRun run =
        runToEnd({QStringLiteral("--help")}, withoutDisplay(config), QStringLiteral("./qoma"), program.absolutePath());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("xvfb-run -a ") + program.canonicalFilePath() + QStringLiteral(" ...")))
        << run.out.toStdString();
}

} // namespace

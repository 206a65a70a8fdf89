// The built program starts offscreen: it passes the start, loads its plain
// main window and writes its first trace line.
#include "fixtures/TempFolder.h"

#include <QElapsedTimer>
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

ConsoleRun runToEnd(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QOMA_PROGRAM_DIR "/qoma"), arguments);
    ConsoleRun run;
    if (!program.waitForFinished(kStartLimitMilliseconds)) {
        program.kill();
        program.waitForFinished(kStartLimitMilliseconds);
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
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
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("qoma 1.1.6\n"))) << version.out.toStdString();
    // No registration file: the component line says so instead of a version.
    EXPECT_TRUE(version.out.contains(QStringLiteral("communication component: not registered")))
        << version.out.toStdString();
}

TEST(Program, WithoutADisplaySaysHowToStartIt)
{
    qoma::testing::TempFolder config("qoma-gui-console");
    const ConsoleRun run = runToEnd({QStringLiteral("/AUTO")}, withoutDisplay(config));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("xvfb-run -a qoma"))) << run.err.toStdString();
}

} // namespace

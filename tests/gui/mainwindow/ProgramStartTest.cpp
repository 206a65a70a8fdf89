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

} // namespace

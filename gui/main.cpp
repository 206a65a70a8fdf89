// qoma: the GUI program. Main answers --help and --version on the console,
// says how to start it when no display can be opened, and otherwise makes
// the application and the apartment pump, builds the program's object graph
// and starts it, then runs the event loop until the main window closes.
#include "core/CommandLine.h"
#include "core/ConsoleOptions.h"
#include "core/ExpertCode.h"
#include "core/SettingsKeys.h"
#include "core/SingleInstance.h"
#include "core/VersionText.h"
#include "core/forms/SplashPicture.h"
#include "files/TextFile.h"
#include "link/ComponentTexts.h"
#include "mainwindow/frmMain.h"
#include "program/Program.h"

#include "com/qt/QtApartmentPump.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// How long a second start waits for the running program to answer.
constexpr int kAskRunningMilliseconds = 3000;

QStringList argumentsAfterTheName(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char** argv)
{
    // The program as it was started: the commands the texts suggest name it
    // so, by a path that holds in any folder.
    const QString startedAs = qoma::gui::programForCommands(
        argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("qoma"), QDir::currentPath());
    switch (qoma::gui::consoleRequest(argumentsAfterTheName(argc, argv))) {
        case qoma::gui::ConsoleRequest::Help:
            print(stdout, qoma::gui::usageText(startedAs));
            return 0;
        case qoma::gui::ConsoleRequest::Version:
            print(stdout, qoma::gui::versionText(qoma::gui::Util::programVersion(), qoma::gui::componentVersion()));
            return 0;
        case qoma::gui::ConsoleRequest::SetExpertCode: {
            // Read from standard input, so the code stays out of the shell's history.
            QTextStream in(stdin);
            const QString code = in.readLine(qoma::gui::ExpertCode::kCodeLength + 1).trimmed();
            QSettings settings(QString::fromLatin1(qoma::gui::settings::kOrganisation),
                               QString::fromLatin1(qoma::gui::settings::kApplication));
            if (!qoma::gui::ExpertCode::store(settings, code)) {
                print(stderr, QStringLiteral("qoma: the expert code must be six digits; nothing was stored\n"));
                return 1;
            }
            print(stdout, QStringLiteral("qoma: the new expert code's hash is stored\n"));
            return 0;
        }
        case qoma::gui::ConsoleRequest::None:
            break;
    }
    if (!qoma::gui::displayReachable([](const char* name) { return QString::fromLocal8Bit(std::getenv(name)); })) {
        print(stderr, qoma::gui::noDisplayHint(startedAs));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QOMA"));
    // One program per user: a second one would write the same settings and
    // empty the component's log the first is writing.
    qoma::gui::SingleInstance instance(qoma::gui::settingsFolder());
    if (!instance.tryLock()) {
        const bool cameToFront = instance.askHolderToComeToFront(kAskRunningMilliseconds);
        print(stderr, QStringLiteral("qoma: QOMA is already running for this user (process %1, lock %2)%3; only one "
                                     "runs at a time, so this one ends\n")
                          .arg(instance.holder())
                          .arg(instance.lockPath(),
                               cameToFront ? QStringLiteral(" and was brought to the front") : QString()));
        return 1;
    }
    QApplication::setWindowIcon(qoma::gui::renderProgramIcon());
    // The component's events arrive through this thread's apartment queue.
    qoma::com::QtApartmentPump pump;

    std::unique_ptr<qoma::gui::Program> program;
    try {
        qoma::gui::Program::Options options;
        options.programFolder = QApplication::applicationDirPath();
        options.programFile = QApplication::applicationFilePath();
        options.version = qoma::gui::Util::programVersion();
        program = std::make_unique<qoma::gui::Program>(std::move(options));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qoma: %s\n", e.what());
        return 1;
    }
    // Listening from here on, also while the start shows its windows: a later
    // start is answered by any event loop that runs.
    instance.listen([&program] {
        QWidget* main = program->mainForm();
        if (!main || !main->isVisible()) return;
        if (main->isMinimized()) main->showNormal();
        main->raise();
        main->activateWindow();
    });
    // The arguments as bytes (Qt has taken its own out): a parameter file
    // whose name is not UTF-8 is still found.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << qoma::gui::files::pathFromBytes(QByteArray(argv[i]));
    int code = program->start(qoma::gui::commandLineText(arguments));
    if (code == 0) code = QApplication::exec();
    return code;
}

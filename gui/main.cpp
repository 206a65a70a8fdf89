// qoma: the GUI program. Main makes the application and the apartment pump,
// builds the program's object graph and starts it, then runs the event loop
// until the main window closes.
#include "core/CommandLine.h"
#include "core/forms/SplashPicture.h"
#include "program/Program.h"

#include "com/qt/QtApartmentPump.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QOMA"));
    QApplication::setWindowIcon(qoma::gui::renderProgramIcon());
    // The component's events arrive through this thread's apartment queue.
    qoma::com::QtApartmentPump pump;

    std::unique_ptr<qoma::gui::Program> program;
    try {
        qoma::gui::Program::Options options;
        options.programFolder = QApplication::applicationDirPath();
        options.programFile = QApplication::applicationFilePath();
        options.version = {QOMA_GUI_VERSION_MAJOR, QOMA_GUI_VERSION_MINOR, QOMA_GUI_VERSION_REVISION};
        program = std::make_unique<qoma::gui::Program>(std::move(options));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qoma: %s\n", e.what());
        return 1;
    }
    int code = program->start(qoma::gui::commandLineText(QApplication::arguments()));
    if (code == 0) code = QApplication::exec();
    return code;
}

// The drive lost while a polled window reads it over the program's own
// ASCII link: its end of the line gone before the poll (the send fails), or
// silent after the poll's first answer (the time-out question, answered
// Yes). The lost link closes the connection, and so unloads the window,
// from inside that window's poll, and is told once, as on the other own links;
// the boxes are real message boxes (their event loop runs); the poll then
// returns into what is left of the window. The program goes on, offline,
// without the window.
#include "AsciiProgram.h"

#include "core/QtPollTimer.h"
#include "io/IoWindows.h"
#include "link/Schicht2ser.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/frmMain.h"
#include "operation/OperationPanelWindow.h"
#include "qoma/sim/FaultSwitches.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace qoma::guitest {
namespace {

using namespace gui;

enum class Loss {
    LineGone,     // the drive's end of the line closed before the poll
    SilentMidPoll // the drive answers the poll's first read, then no more
};

struct PolledWindowRow {
    const char* name;
    Loss loss;
    // Opens the window, the active one, with its poll running; gives its timer.
    std::function<QtPollTimer*(Program&, MainWindowLogic&)> open;
    // The window is unloaded and its parts have gone.
    std::function<bool(Program&)> gone;
};

void PrintTo(const PolledWindowRow& row, std::ostream* os)
{
    *os << row.name;
}

// The window as the user leaves it: the active window, and the status poll
// has set the polls of the visible windows going.
QtPollTimer* activate(QWidget* form, MainWindowLogic& main, PollTimer& timer)
{
    if (!form) return nullptr;
    main.StatusAktualisieren();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) return nullptr;
    // The offscreen platform does not always hand the activation on.
    if (QApplication::activeWindow() != form) QApplication::setActiveWindow(form);
    return dynamic_cast<QtPollTimer*>(&timer);
}

bool noWidgetNamed(const char* name)
{
    for (const QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(name)) return false;
    return true;
}

QtPollTimer* openFlexibleIo(Program& program, MainWindowLogic& main)
{
    main.menuCommand(QStringLiteral("mnuIO"));
    IoWindows& io = program.ioWindows();
    return activate(io.flexForm(), main, io.flexStatus().pollTimer());
}

bool flexibleIoGone(Program& program)
{
    return !program.ioWindows().flexForm() && !program.state().gUseIoFlex && noWidgetNamed("frmIOflex");
}

QtPollTimer* openCapture(Program& program, MainWindowLogic& main)
{
    main.menuCommand(QStringLiteral("mnuCapture"));
    IoWindows& io = program.ioWindows();
    return activate(io.captureForm(), main, io.captureStatus().pollTimer());
}

bool captureGone(Program& program)
{
    return !program.ioWindows().captureForm() && noWidgetNamed("frmCapture");
}

QtPollTimer* openPanel(Program& program, MainWindowLogic& main)
{
    OperationPanelWindow& panel = program.operationPanel();
    // Loaded hidden by the connect's status poll; the user shows it.
    main.StatusAktualisieren();
    panel.showPanel();
    return activate(panel.panelForm(), main, panel.IstwerteTimer());
}

bool panelGone(Program& program)
{
    return !program.operationPanel().panelLoaded() && noWidgetNamed("frmOperation");
}

const PolledWindowRow kWindows[] = {
    {"FlexibleIoLineGone", Loss::LineGone, openFlexibleIo, flexibleIoGone},
    {"FlexibleIoSilentMidPoll", Loss::SilentMidPoll, openFlexibleIo, flexibleIoGone},
    {"CaptureLineGone", Loss::LineGone, openCapture, captureGone},
    {"CaptureSilentMidPoll", Loss::SilentMidPoll, openCapture, captureGone},
    {"OperationPanelLineGone", Loss::LineGone, openPanel, panelGone},
    {"OperationPanelSilentMidPoll", Loss::SilentMidPoll, openPanel, panelGone},
};

class LostLinkUnderPoll : public AsciiProgram, public ::testing::TestWithParam<PolledWindowRow> {};

TEST_P(LostLinkUnderPoll, TheWindowGoesOnceItsPollHasReturned)
{
    const PolledWindowRow& row = GetParam();
    MainWindowLogic& main = connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    for (const QString& text : shownTexts()) ADD_FAILURE() << text.toStdString();
    QtPollTimer* poll = row.open(program, main);
    ASSERT_NE(poll, nullptr);
    ASSERT_TRUE(poll->isActive());
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kOwnRs485);
    boxes.shown.clear();

    if (row.loss == Loss::LineGone) {
        ascii.reset();
    } else {
        program.schicht2ser().answerTimeout = std::chrono::milliseconds(100);
        boxes.answers = {answer::kYes};
        sim::FaultSwitches silent;
        silent.deadAfterAnswers = 1;
        drive.setFaults(silent);
    }
    EXPECT_TRUE(poll->timeout());

    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kOffline);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row.gone(program); }, 5000)) << "the window stays";
    // The link's own box says what failed: its line gone, or the answer's
    // time-out; "Not connected" says the rest.
    const std::vector<QString> texts = shownTexts();
    QStringList all;
    for (const QString& text : texts) all << text;
    ASSERT_EQ(texts.size(), 1u) << all.join(QStringLiteral(" | ")).toStdString();
    if (row.loss == Loss::LineGone)
        EXPECT_EQ(texts[0], QLatin1String(asciitext::kSendFailed));
    else
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Timeout after"))) << texts[0].toStdString();
    EXPECT_EQ(main.statusPanelText().trimmed(), QStringLiteral("Not connected"));
}

INSTANTIATE_TEST_SUITE_P(Table, LostLinkUnderPoll, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<PolledWindowRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace qoma::guitest

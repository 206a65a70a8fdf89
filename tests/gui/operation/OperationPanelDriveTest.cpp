// End to end: the program connects to the simulated drive through the real
// component (Modbus RTU on a pseudo-terminal), the first status poll creates
// the operation panel, the menu shows it, and each tab's controls are worked
// through the form: the objects and values they write arrive at the drive,
// and the drive's reaction (its motor model on a clock of the test's own)
// comes back in the panel's actual values and status indications.
#include "link/RegisteredRtuDrive.h"
#include "sequence/MotionSequenceWindow.h"
#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "sequence/SequenceEditorState.h"
#include "core/services/MotionSequenceServices.h"
#include "core/services/MessageService.h"
#include "sequence/ModuleSatzbearbeitung.h"
#include "link/SampleDrive.h"
#include "mainwindow/ProgramFixture.h"
#include "support/Artefacts.h"
#include "support/ModalWindowAnswer.h"
#include "support/RowNames.h"
#include "support/UserInput.h"
#include "fixtures/WheelTurn.h"

#include "core/forms/ChildWindow.h"
#include "core/forms/SpinButtons.h"
#include "io/IoWindows.h"
#include "io/frmCapture.h"
#include "mainwindow/MenuEntries.h"
#include "operation/AutoTuningLogic.h"
#include "operation/OperationPanelWindow.h"
#include "operation/frmEncoderPositionSet.h"
#include "operation/frmOperation.h"
#include "io/frmIOflex.h"
#include "io/IoRowWidgets.h"
#include "paramwindow/frmParameter.h"
#include "params/ParameterTableModel.h"
#include "program/RecordingWiring.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/frmAufzeichnung.h"
#include "sequence/frmSatzbearbeitung.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "paramwindow/frmParameter.h"
#include "params/parameter.h"
#include "qoma/sim/MotionSequence.h"
#include "qoma/sim/DriveBehaviours.h"
#include "qoma/sim/OperationObjects.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QScrollArea>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QToolButton>
#include <QSettings>
#include <QSignalSpy>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

// A button shows its whole caption: as wide as its size hint, or for a push
// button (whose hint has a least width of its own) as its text and margins.
bool captionWhole(const QAbstractButton& b)
{
    int needed = b.sizeHint().width();
    if (qobject_cast<const QPushButton*>(&b))
        needed = std::min(needed, b.fontMetrics().horizontalAdvance(b.text()) +
                                      2 * b.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &b));
    return b.width() >= needed;
}

using qoma::test::PrintTo;
namespace op = sim::op;

constexpr int kCom = 8;
constexpr unsigned kBaud = 38400;

struct Write {
    op::Address address;
    std::int32_t value;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& w)
{
    return out << w.address.index << '.' << w.address.subindex << ":=" << w.value;
}

class OperationPanelDriveTest : public RegisteredDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        handles = sim::addDriveBehaviours(drive);
        // Real time while the program connects and takes command access (the
        // drive's handshakes take their time); then the motor moves only when
        // the test lets time pass.
        drive.setClock([this] { return frozen ? frozenAt : sim::DriveClock::now(); });
        ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));

        MainWindowLogic& main = load();
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        main.Show();
        // The first poll creates the panel, hidden.
        main.StatusAktualisieren();
        ASSERT_TRUE(program.operationPanel().panelLoaded());
        EXPECT_FALSE(panel().state().visible);
        // Command access and the power stage, without the questions.
        test.state.gDeveloperMode = true;
        main.commandSwitches().ActiveOption_Click(1);
        main.commandSwitches().EnableOption_Click(1);
        ASSERT_EQ(drive.value(op::kStatusWord.index, op::kStatusWord.subindex).value_or(0) & op::status::kStateMask,
                  op::status::kOperationEnabled);
        drive.locked([this](sim::ObjectDictionary&) {
            frozenAt = sim::DriveClock::now();
            frozen = true;
        });
        form->show();
        // The component guards the drive: the menu opens the panel without
        // asking whether to go on without node guarding.
        ASSERT_TRUE(test.state.gNodeGuarding);
        ModalWindowAnswer yes("frmError", "cmdYes");
        form->entry(QStringLiteral("mnuFktBetriebsarten"))->trigger();
        EXPECT_EQ(yes.answered, 0);
        ASSERT_NE(panelForm(), nullptr);
        ASSERT_TRUE(panel().state().visible);
        poll();
    }

    OperationPanelLogic& panel() { return program.operationPanel().panel(); }
    frmOperation* panelForm() { return program.operationPanel().panelForm(); }

    // Lets the drive's time pass, then polls as the timers would.
    void pass(double seconds)
    {
        drive.locked([&](sim::ObjectDictionary&) {
            frozenAt += std::chrono::duration_cast<sim::DriveClock::duration>(std::chrono::duration<double>(seconds));
        });
        poll();
    }
    void poll()
    {
        window->StatusAktualisieren();
        // The panel shows the acknowledge word the motion-sequence editor's
        // own refresh read last.
        if (program.sequenceWindow().loaded()) program.sequenceWindow().window().timerLesewerte_Timer();
        panel().handle(QStringLiteral("IstwerteTimer_Timer"), [this] { panel().IstwerteTimer_Timer(); });
    }

    void selectTab(const QString& caption)
    {
        QTabBar* tabs = panelForm()->OpmTabStrip;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                tabs->setCurrentIndex(i);
                ASSERT_EQ(panel().state().selectedTab, i);
                return;
            }
        }
        FAIL() << "no tab " << caption.toStdString();
    }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
        else QTest::keyClicks(edit, text);
    }

    void startWatching() { drive.clearAccessLog(); }
    // The writes the drive received since startWatching, in order.
    std::vector<Write> writes() const
    {
        std::vector<Write> found;
        for (const auto& record : drive.accessLog()) {
            if (record.kind != sim::AccessKind::Write) continue;
            found.push_back({{record.index, record.subindex}, static_cast<std::int32_t>(record.value)});
        }
        return found;
    }
    std::int32_t value(op::Address address) const
    {
        return static_cast<std::int32_t>(drive.value(address.index, address.subindex).value_or(0));
    }
    // The actual-value row that shows that parameter's short name.
    QString shown(const char* name)
    {
        const parameter* p = list.getParameterByName(QString::fromLatin1(name));
        if (!p) return QStringLiteral("<not in list>");
        for (const ActualValueRow& row : panel().state().rows)
            if (row.visible && row.name == p->ShortName) return row.value.trimmed();
        return QStringLiteral("<no row>");
    }
    op::Address address(const char* name)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        EXPECT_TRUE(list.getIndexSubindex(QString::fromLatin1(name), index, subindex)) << name;
        return {static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex)};
    }
    std::uint32_t statusWord() const { return static_cast<std::uint32_t>(value(op::kStatusWord)); }
    bool atRest() const { return (statusWord() & op::status::kAtRest) != 0; }

    sim::DriveBehaviourHandles handles;
    // Read and changed under the drive's lock only.
    bool frozen = false;
    sim::DriveClock::time_point frozenAt;
};

TEST_F(OperationPanelDriveTest, OpensAfterAConnectWithTheDrivesModesAndActualValues)
{
    QStringList captions;
    for (int i = 0; i < panelForm()->OpmTabStrip->count(); ++i) captions << panelForm()->OpmTabStrip->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Profile position", "Profile velocity", "Homing", "Jog", "Electronic gear",
                                     "Speed control", "Current control", "Oscillator", "Auto tuning",
                                     "Motion Sequence Mode"}));
    EXPECT_TRUE(panelForm()->isVisible());
    EXPECT_TRUE(panelForm()->OpmTabStrip->isVisible());
    EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("0"));
    EXPECT_EQ(panel().state().warningText, QStringLiteral("No warning active"));
    EXPECT_TRUE(panelForm()->HaltSetButton->isEnabled());
    EXPECT_FALSE(panelForm()->HaltClearButton->isEnabled());
    for (int i = 0; i < panelForm()->OpmTabStrip->count(); ++i) {
        panelForm()->OpmTabStrip->setCurrentIndex(i);
        // At the panel's size in the main window every button of the frame
        // shows its whole caption.
        QCoreApplication::processEvents();
        // (An arrow has no caption to show.)
        for (QAbstractButton* b : panelForm()->frames->currentWidget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) {
                EXPECT_TRUE(captionWhole(*b)) << captions[i].toStdString() << ": " << b->text().toStdString();
            }
        saveArtefact(*panelForm(), QStringLiteral("operation-drive-tab-%1").arg(i + 1));
    }
}

// The auto-tuning tab at the panel's size in the main window: every label
// shows its whole text, every field and list stands whole inside the frame,
// each list shows its entry from the start (the drive's direction 1 and
// mechanics 1) and each field its whole value.
TEST_F(OperationPanelDriveTest, TheAutoTuningTabShowsItsLabelsAndListsWholeAtThePanelsSize)
{
    selectTab(QStringLiteral("Auto tuning"));
    frmOperation& f = *panelForm();
    QWidget* frame = f.frames->currentWidget();
    ASSERT_TRUE(f.cbATDir->isVisible());
    f.grab(); // laid out and drawn at its size
    saveArtefact(f, QStringLiteral("operation-drive-autotuning"));
    EXPECT_EQ(f.cbATDir->currentText(), QStringLiteral("pos-neg-home"));
    EXPECT_EQ(f.cbATmechanics->currentText(), QStringLiteral("direct coupling (< 3:1)"));
    int labels = 0;
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        ++labels;
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
    EXPECT_EQ(labels, 12); // seven captions, three units, the gain and the progress
    // Each field's unit is its drive object's, from the device description.
    EXPECT_EQ(f.lblATnTolUnit->text(), QStringLiteral("rpm"));
    EXPECT_EQ(f.lblATnRefUnit->text(), QStringLiteral("rpm"));
    EXPECT_EQ(f.lblATdismUnit->text(), QStringLiteral("usr"));
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget() != frame) continue;
        EXPECT_TRUE(frame->rect().contains(w->geometry())) << w->metaObject()->className();
    }
    for (QComboBox* box : {f.cbATDir, f.cbATmechanics}) {
        SCOPED_TRACE(box->currentText().toStdString());
        EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
        EXPECT_GE(box->lineEdit()->contentsRect().width(),
                  box->lineEdit()->fontMetrics().horizontalAdvance(box->currentText()));
    }
    for (QLineEdit* edit : {f.txtATnTol, f.txtATnRef, f.txtATdism}) {
        SCOPED_TRACE(edit->text().toStdString());
        ASSERT_FALSE(edit->text().isEmpty());
        EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(edit->text()));
    }
}

// The program's own timers refresh the shown panel: the status poll keeps the
// panel's poll running, and each of its ticks reads the drive's values and
// shows them with the drive's mode and state.
TEST_F(OperationPanelDriveTest, ThePanelsOwnPollShowsTheDrivesValues)
{
    frmOperation& f = *panelForm();
    const op::Address position = address("MONC_PACTUSR");
    ASSERT_TRUE(drive.write(op::kSetPosition.index, op::kSetPosition.subindex, 13137).ok());
    startWatching();
    const bool refreshed = QTest::qWaitFor([&] { return shown("MONC_PACTUSR") == QStringLiteral("13137"); }, 5000);
    EXPECT_TRUE(refreshed) << "shows " << shown("MONC_PACTUSR").toStdString();
    int positionReads = 0;
    for (const auto& record : drive.accessLog())
        positionReads += record.kind == sim::AccessKind::Read && record.index == position.index &&
                         record.subindex == position.subindex;
    EXPECT_GT(positionReads, 0);
    bool found = false;
    for (int i = 0; i < 6; ++i) found = found || f.Value[static_cast<std::size_t>(i)]->text().trimmed() == QStringLiteral("13137");
    EXPECT_TRUE(found);
    EXPECT_EQ(f.lblWarn->text(), QStringLiteral("No warning active"));
    EXPECT_FALSE(f.lblReferenziert->text().isEmpty());
}

// Each control of the motion frames, worked through the form: the objects and
// values the drive received for it, and what the panel shows once the drive
// has had time to react.
TEST_F(OperationPanelDriveTest, EachControlWritesItsObjectsAndThePanelShowsTheDrivesReaction)
{
    frmOperation& f = *panelForm();
    const op::Address numerator = address("GEAR_NUMERATOR");
    const op::Address denominator = address("GEAR_DENOMINATOR");
    struct Case {
        const char* tab;
        const char* control;
        std::function<void()> act;
        std::vector<Write> expected;
        std::function<void()> reaction;
        bool refusalReported = false;
    };
    const std::vector<Case> cases = {
        {"Profile position", "relative start",
         [&] {
             type(f.SpeedText, QStringLiteral("300"));
             type(f.RelMoveText, QStringLiteral("500"));
             QTest::mouseClick(f.RelMoveButton, Qt::LeftButton);
         },
         {{op::kTravelSpeed, 300}, {op::kStartRelative, 500}},
         [&] {
             EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("500"));
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Profile position"));
         }},
        {"Profile position", "absolute start",
         [&] {
             type(f.SpeedText, QStringLiteral("400"));
             type(f.AbsMoveText, QStringLiteral("-1200"));
             QTest::mouseClick(f.AbsMoveButton, Qt::LeftButton);
         },
         {{op::kTravelSpeed, 400}, {op::kStartAbsolute, -1200}},
         [&] { EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("-1200")); }},
        {"Homing", "method \"26: REF+, outside\"",
         [&] {
             f.RefCombo->setCurrentIndex(15);
             emit f.RefCombo->activated(15);
             QTest::mouseClick(f.ReferenzfahrtButton, Qt::LeftButton);
         },
         {{op::kHomingStart, 26}},
         [&] {
             EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("0"));
             EXPECT_EQ(panel().state().referenceText, QStringLiteral("reference ok(ref_ok)"));
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Homing"));
         }},
        {"Homing", "set position",
         [&] {
             type(f.MasssetzText, QStringLiteral("777"));
             QTest::mouseClick(f.MasssetzenButton, Qt::LeftButton);
         },
         {{op::kSetPosition, 777}},
         [&] { EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("777")); }},
        {"Jog", "press and release \"-->\"",
         [&] {
             QTest::mousePress(f.ManuellMoveButton[2], Qt::LeftButton);
             pass(1);
             EXPECT_GT(shown("MONC_PACTUSR").toInt(), 777);
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Jog"));
             EXPECT_NE(panel().state().caption, QStringLiteral("Operating modes")); // it runs
             QTest::mouseRelease(f.ManuellMoveButton[2], Qt::LeftButton);
         },
         {{op::kJogStart, 1}, {op::kJogStart, 0}},
         [&] { EXPECT_EQ(panel().state().caption, QStringLiteral("Operating modes")); }},
        {"Jog", "drag off \"==>\" while pressed",
         [&] {
             JogButton* b = f.ManuellMoveButton[3];
             QTest::mousePress(b, Qt::LeftButton);
             QTest::mouseMove(b, QPoint(b->width() + 10, 5));
             QTest::mouseMove(b, QPoint(-5, 5));
             QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, 5));
         },
         {{op::kJogStart, 5}, {op::kJogStart, 0}, {op::kJogStart, 0}, {op::kJogStart, 0}},
         {}},
        {"Jog", "space bar held on \"<--\", then Tab",
         [&] {
             JogButton* b = f.ManuellMoveButton[1];
             // The panel shares its activation with the main window, which the
             // offscreen platform may keep active: the keys go to the panel's
             // own window.
             panelForm()->activateWindow();
             QApplication::setActiveWindow(panelForm()->window());
             ASSERT_TRUE(QTest::qWaitForWindowActive(panelForm()));
             b->setFocus();
             ASSERT_TRUE(b->hasFocus());
             QTest::keyPress(b, Qt::Key_Space);
             QTest::keyClick(b, Qt::Key_Tab);
         },
         {{op::kJogStart, 2}, {op::kJogStart, 2}, {op::kJogStart, 0}},
         {}},
        {"Electronic gear", "factor, compensatory start, stop",
         [&] {
             type(f.ZaehlerText, QStringLiteral("3"));
             type(f.NennerText, QStringLiteral("7"));
             QTest::mouseClick(f.GearFaktorOkButton, Qt::LeftButton);
             QTest::mouseClick(f.StartGearButton[2], Qt::LeftButton);
         },
         {{denominator, 7}, {numerator, 3}, {op::kGearStart, 2}},
         [&] { EXPECT_EQ(panel().state().modeName, QStringLiteral("Electronic gear")); }},
        {"Electronic gear", "stop",
         [&] { QTest::mouseClick(f.StartGearButton[0], Qt::LeftButton); },
         {{op::kGearStart, 0}},
         {}},
        {"Profile velocity", "typed velocity",
         [&] {
             type(f.VelSollText, QStringLiteral("250"));
             QTest::mouseClick(f.okButton, Qt::LeftButton);
         },
         {{op::kVelocityStart, 250}},
         [&] {
             EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("250"));
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Profile velocity"));
         }},
        {"Profile velocity", "v=0",
         [&] { QTest::mouseClick(f.VelStopButton, Qt::LeftButton); },
         {{op::kVelocityStart, 0}},
         [&] { EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("0")); }},
        {"Speed control", "start by value, set point typed, stop",
         [&] {
             QTest::mouseClick(f.cmdStart, Qt::LeftButton);
             type(f.txtSollwert, QStringLiteral("120"));
             QTest::mouseClick(f.vOkButton, Qt::LeftButton);
         },
         {{op::kSpeedStart, 2}, {op::kSpeedTarget, 120}},
         [&] {
             EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("120"));
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Speed control"));
             startWatching();
             QTest::mouseClick(f.cmdStop, Qt::LeftButton);
             EXPECT_EQ(writes(), (std::vector<Write>{{op::kSpeedStart, 0}}));
         }},
        {"Current control", "analogue source, start",
         [&] {
             f.cbVorgabe->setCurrentIndex(1);
             emit f.cbVorgabe->activated(1);
             EXPECT_TRUE(f.lblWarnung->isVisible());
             EXPECT_FALSE(f.sldSollwert->isVisible());
             QTest::mouseClick(f.cmdStart, Qt::LeftButton);
         },
         {{op::kCurrentStart, 1}},
         [&] {
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Current control"));
             EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("0")); // the analogue input reads 0 V
             QTest::mouseClick(f.cmdStop, Qt::LeftButton);
         }},
        {"Oscillator", "slider moved, start",
         [&] {
             f.sldSollwert->setValue(80);
             QTest::mouseClick(f.cmdStart, Qt::LeftButton);
         },
         {{op::kOscillatorTarget, 80}, {op::kOscillatorStart, 2}},
         [&] {
             EXPECT_EQ(panel().state().modeName, QStringLiteral("Oscillator"));
             QTest::mouseClick(f.cmdStop, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + ": " + c.control);
        selectTab(QString::fromLatin1(c.tab));
        startWatching();
        c.act();
        EXPECT_EQ(writes(), c.expected);
        if (!c.refusalReported)
            for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        test.messages.shown.clear();
        // Time enough for every movement of the table to end.
        pass(20);
        if (c.reaction) c.reaction();
    }
}

TEST_F(OperationPanelDriveTest, HaltSetClearAndContinue)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Profile velocity"));
    type(f.VelSollText, QStringLiteral("100"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    pass(5);
    ASSERT_EQ(shown("MONC_NACT"), QStringLiteral("100"));

    startWatching();
    QTest::mouseClick(f.HaltSetButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kControlWord, 32}}));
    pass(5);
    EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("0"));
    EXPECT_FALSE(f.HaltSetButton->isEnabled());
    EXPECT_TRUE(f.HaltClearButton->isEnabled());
    EXPECT_TRUE(f.continueButton->isEnabled());

    startWatching();
    QTest::mouseClick(f.HaltClearButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kControlWord, 64}}));
    pass(5);
    EXPECT_TRUE(f.HaltSetButton->isEnabled());
    EXPECT_FALSE(f.HaltClearButton->isEnabled());
    EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("0")); // the movement waits for continue

    QTest::mouseClick(f.HaltSetButton, Qt::LeftButton);
    pass(1);
    startWatching();
    QTest::mouseClick(f.continueButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kControlWord, 64}, {op::kControlWord, 128}}));
    pass(5);
    EXPECT_EQ(shown("MONC_NACT"), QStringLiteral("100"));
    EXPECT_TRUE(f.HaltSetButton->isEnabled());
}

// The close box hides the panel, but not while the motor runs.
TEST_F(OperationPanelDriveTest, ClosingIsRefusedWhileTheMotorRuns)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Profile velocity"));
    type(f.VelSollText, QStringLiteral("100"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    pass(1);
    ASSERT_FALSE(atRest());
    f.close();
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.VelStopButton, Qt::LeftButton);
    pass(5);
    ASSERT_TRUE(atRest());
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(program.operationPanel().panelLoaded());
}

// Closing the program while the motor runs, the user keeping command access
// at the release question: the program stays connected and brings the
// operation panel, which was hidden, to the front.
TEST_F(OperationPanelDriveTest, ClosingWhileTheMotorRunsAndAccessIsKeptBringsThePanelForward)
{
    frmOperation& f = *panelForm();
    ASSERT_TRUE(atRest());
    f.close();
    ASSERT_FALSE(f.isVisible());
    // The motor started elsewhere (the object monitor, say) while the panel is hidden.
    const op::Address velocity = address("SPDPRF_START");
    ASSERT_FALSE(program.link().writeObject(static_cast<qint16>(velocity.index), static_cast<qint16>(velocity.subindex),
                                            QStringLiteral("100"))
                     .isEmpty());
    pass(1);
    ASSERT_FALSE(atRest());

    test.state.gDeveloperMode = false;
    test.messages.shown.clear();
    test.messages.answers.push_back(answer::kCancel);
    form->close();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3309));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(panel().state().visible);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    // In front of the main window's other children, with the focus.
    EXPECT_EQ(form->mdiArea().currentSubWindow(), f.parentWidget());
    // The focus within the main window is the panel's.
    EXPECT_TRUE(f.isAncestorOf(form->focusWidget()) || form->focusWidget() == &f)
        << (form->focusWidget() ? form->focusWidget()->objectName().toStdString() : "none");
}

// The panel stores its place at every close, where it is at that moment:
// also when a disconnect or the program's end unloads it.
struct PlaceRow {
    const char* name;
    std::function<void(frmMain&)> unload;
};

class PanelPlaceAtUnload : public OperationPanelDriveTest, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(PanelPlaceAtUnload, IsWhereThePanelIsThen)
{
    ASSERT_TRUE(atRest());
    // Its place is its frame's in the main window's area.
    auto* frame = qobject_cast<QMdiSubWindow*>(panelForm()->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Moved by the user once it is shown and placed.
    QCoreApplication::processEvents();
    frame->move(150, 90);
    GetParam().unload(*form);
    EXPECT_FALSE(program.operationPanel().panelLoaded());
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmOperation_Left")).toString(), QString::number(150 * 15));
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmOperation_Top")).toString(), QString::number(90 * 15));
}

const PlaceRow kPlaceRows[] = {
    {"Disconnect", [](frmMain& main) { main.entry(QStringLiteral("mnuDisconnect"))->trigger(); }},
    {"ProgramEnd", [](frmMain& main) { main.entry(QStringLiteral("mnuFileExit"))->trigger(); }},
};
INSTANTIATE_TEST_SUITE_P(Table, PanelPlaceAtUnload, ::testing::ValuesIn(kPlaceRows), test::RowName());

TEST_F(OperationPanelDriveTest, AutoTuningRunsToItsEndAndReadsBackTheTunedGain)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Auto tuning"));
    EXPECT_TRUE(f.buttonATexec->isEnabled());
    const parameter* speedGain = list.getParameterByName(QStringLiteral("CTRL1_KPN"));
    ASSERT_NE(speedGain, nullptr);
    const double gainBefore = speedGain->wertGeraet;

    f.cbATDir->setCurrentIndex(1);
    emit f.cbATDir->activated(1);
    f.cbATmechanics->setCurrentIndex(2);
    emit f.cbATmechanics->activated(2);
    QTest::mouseClick(f.buttonATgainPlus, Qt::LeftButton); // 100 -> 105, written at once
    EXPECT_EQ(value(op::kTuneGain), 105);
    startWatching();
    QTest::mouseClick(f.buttonATexec, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kTuneDirection, 2},
                                            {op::kTuneTolerance, 100},
                                            {op::kTuneSpeed, 100},
                                            {op::kTuneRange, 1000},
                                            {op::kTuneGain, 105},
                                            {op::kTuneCoupling, 3},
                                            {op::kTuneStart, 1}}));
    EXPECT_FALSE(f.buttonATexec->isEnabled());

    pass(2);
    EXPECT_EQ(panel().state().modeName, QStringLiteral("Auto tuning"));
    EXPECT_FALSE(f.buttonATgainPlus->isVisible());
    EXPECT_FALSE(f.buttonATgainMinus->isVisible());
    EXPECT_FALSE(f.buttonATexec->isEnabled());
    EXPECT_EQ(f.lblStatePercent->text(), QStringLiteral(" 40%"));
    saveArtefact(f, QStringLiteral("operation-drive-autotuning-running"));

    // The parameter window's grid is refilled once the run has ended.
    QSignalSpy gridRefills(&program.parameterWindow().model(), &QAbstractItemModel::modelReset);
    pass(4);
    EXPECT_GE(gridRefills.count(), 1);
    EXPECT_EQ(f.lblStatePercent->text(), QStringLiteral(" 100%"));
    EXPECT_TRUE(f.buttonATexec->isEnabled());
    EXPECT_TRUE(f.buttonATgainPlus->isVisible());
    // The drive's tuned gain (middle coupling at 105 %) came back into the list.
    EXPECT_EQ(value(op::kSpeedGain), 410);
    EXPECT_EQ(speedGain->wertGeraet, 410);
    EXPECT_NE(gainBefore, 410);
}

TEST_F(OperationPanelDriveTest, AutoTuningStoppedInTheMiddleLeavesTheGainAlone)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Auto tuning"));
    const std::int32_t gainBefore = value(op::kSpeedGain);
    QTest::mouseClick(f.buttonATexec, Qt::LeftButton);
    pass(2);
    ASSERT_FALSE(f.buttonATexec->isEnabled());
    startWatching();
    QTest::mouseClick(f.buttonATstop, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kTuneStart, 0}}));
    pass(1);
    EXPECT_TRUE(f.buttonATexec->isEnabled());
    EXPECT_TRUE(f.buttonATgainMinus->isVisible());
    EXPECT_EQ(f.lblStatePercent->text(), QStringLiteral(" 40%"));
    EXPECT_EQ(value(op::kSpeedGain), gainBefore);
    EXPECT_TRUE(atRest());
}

TEST_F(OperationPanelDriveTest, AutoTuningGainStopsAtItsLimits)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Auto tuning"));
    for (int i = 0; i < 9; ++i) QTest::mouseClick(f.buttonATgainPlus, Qt::LeftButton);
    EXPECT_EQ(value(op::kTuneGain), 145);
    startWatching();
    QTest::mouseClick(f.buttonATgainPlus, Qt::LeftButton);
    QTest::mouseClick(f.buttonATgainPlus, Qt::LeftButton); // at 150: nothing more
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kTuneGain, 150}}));
    EXPECT_EQ(f.lblATgainIst->text(), QStringLiteral(" 150%"));
    for (int i = 0; i < 25; ++i) QTest::mouseClick(f.buttonATgainMinus, Qt::LeftButton);
    EXPECT_EQ(value(op::kTuneGain), 50);
    EXPECT_EQ(f.lblATgainIst->text(), QStringLiteral(" 50%"));
    startWatching();
    QTest::mouseClick(f.buttonATgainMinus, Qt::LeftButton);
    EXPECT_TRUE(writes().empty());
}

// The Ctrl-key rules of both sliders: the panel writes the ruled position at
// every key-down (the Ctrl key's own key-down writes the position as it
// stands), then the slider takes its own step (Left and Up decrease, Right
// and Down increase); the set-point slider writes where it ends, the
// profile-velocity slider does not.
TEST_F(OperationPanelDriveTest, SlidersFollowTheCtrlKeyRules)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Speed control"));
    ASSERT_GE(f.sldSollwert->maximum(), 300);
    f.sldSollwert->setValue(200);
    ASSERT_EQ(value(op::kSpeedTarget), 200);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<Write> expected;
        int ends;
        std::optional<int> from = {}; // where the slider is put first
    };
    // Near an end the Ctrl rule stops at the range's end (CTRL1_NMAX), which
    // the drive's own limit of the target lies beyond.
    const int end = f.sldSollwert->maximum();
    ASSERT_EQ(end, 914);
    ASSERT_EQ(f.sldSollwert->minimum(), -end);
    const Case setPointCases[] = {
        {Qt::Key_Right, Qt::ControlModifier, {{op::kSpeedTarget, 200}, {op::kSpeedTarget, 299}, {op::kSpeedTarget, 300}}, 300},
        {Qt::Key_Left, Qt::ControlModifier, {{op::kSpeedTarget, 300}, {op::kSpeedTarget, 201}, {op::kSpeedTarget, 200}}, 200},
        {Qt::Key_Down, Qt::ControlModifier, {{op::kSpeedTarget, 200}, {op::kSpeedTarget, -1}, {op::kSpeedTarget, 0}}, 0},
        {Qt::Key_Down, Qt::NoModifier, {{op::kSpeedTarget, 0}, {op::kSpeedTarget, 1}}, 1},
        {Qt::Key_Up, Qt::NoModifier, {{op::kSpeedTarget, 1}, {op::kSpeedTarget, 0}}, 0},
        {Qt::Key_Right, Qt::ControlModifier, {{op::kSpeedTarget, end - 50}, {op::kSpeedTarget, end}}, end, end - 50},
        {Qt::Key_Left, Qt::ControlModifier, {{op::kSpeedTarget, -end + 50}, {op::kSpeedTarget, -end}}, -end, -end + 50},
    };
    for (const Case& c : setPointCases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        if (c.from) f.sldSollwert->setValue(*c.from);
        startWatching();
        QTest::keyClick(f.sldSollwert, c.key, c.modifiers);
        EXPECT_EQ(writes(), c.expected);
        EXPECT_EQ(f.sldSollwert->value(), c.ends);
        EXPECT_EQ(value(op::kSpeedTarget), c.ends);
    }

    selectTab(QStringLiteral("Profile velocity"));
    type(f.VelSollText, QStringLiteral("50"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    const Case velocityCases[] = {
        {Qt::Key_Right, Qt::NoModifier, {{op::kVelocityStart, 50}}, 51},
        {Qt::Key_Down, Qt::ControlModifier, {{op::kVelocityStart, 51}, {op::kVelocityStart, -1}}, 0},
    };
    for (const Case& c : velocityCases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        startWatching();
        QTest::keyClick(f.VelSlider, c.key, c.modifiers);
        EXPECT_EQ(writes(), c.expected);
        EXPECT_EQ(f.VelSlider->value(), c.ends);
    }
    EXPECT_EQ(value(op::kVelocityStart), -1);
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
}

// The auto-tune entries are read as their parameters' text road reads them
// (the number a text begins with, none as 0): leaving a box with a text that
// reading would take for another number, or one its type cannot hold, names
// it in a message and leaves it there; Run refuses it again and writes
// nothing, neither the other values nor the start.
TEST_F(OperationPanelDriveTest, AutoTuningEntriesAreCheckedBeforeRunWritesAnything)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Auto tuning"));
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* message;
    };
    const Case refused[] = {
        {f.txtATnTol, "4294967296", "outside the range"}, {f.txtATnTol, "1,5", "not a whole number"},
        {f.txtATnRef, "0x10", "not a whole number"},      {f.txtATnRef, "-0X1", "not a whole number"},
        {f.txtATdism, "2,5", "not a whole number"},       {f.txtATdism, "2147483648", "outside the range"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        const QString before = c.box->text();
        const QString typed = QString::fromLatin1(c.typed);
        startWatching();
        test.messages.shown.clear();
        type(c.box, typed);
        QTest::keyClick(c.box, Qt::Key_Return);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        const QString& text = test.messages.shown[0].text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.message))) << text.toStdString();
        EXPECT_TRUE(text.contains(typed)) << text.toStdString();
        EXPECT_EQ(c.box->text(), typed);
        QTest::mouseClick(f.buttonATexec, Qt::LeftButton);
        EXPECT_EQ(test.messages.shown.size(), 2u);
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(f.buttonATexec->isEnabled());
        type(c.box, before);
        QTest::keyClick(c.box, Qt::Key_Return);
    }
    // Entries that pass are what Run writes, each shown as taken.
    struct Taken {
        const char* tolerance;
        const char* speed;
        const char* range;
        const char* shown[3];
        std::int32_t written[3];
    };
    const Taken taken[] = {
        {"150", " 200", "2500", {"150", "200", "2500"}, {150, 200, 2500}},
        {"abc", "12abc", "", {"0", "12", "0"}, {0, 12, 0}},
        {"7.5", "8.5", "2500.4 Incr.", {"7.5", "8.5", "2500.4"}, {8, 8, 2500}},
    };
    for (const Taken& t : taken) {
        SCOPED_TRACE(std::string(t.tolerance) + " " + t.speed + " " + t.range);
        test.messages.shown.clear();
        QLineEdit* boxes[] = {f.txtATnTol, f.txtATnRef, f.txtATdism};
        const char* texts[] = {t.tolerance, t.speed, t.range};
        for (int i = 0; i < 3; ++i) {
            type(boxes[i], QString::fromLatin1(texts[i]));
            QTest::keyClick(boxes[i], Qt::Key_Return);
            EXPECT_EQ(boxes[i]->text(), QString::fromLatin1(t.shown[i]));
        }
        startWatching();
        QTest::mouseClick(f.buttonATexec, Qt::LeftButton);
        const std::vector<Write> sent = writes();
        ASSERT_EQ(sent.size(), 7u);
        EXPECT_EQ(
            std::vector<Write>(sent.begin() + 1, sent.begin() + 4),
            (std::vector<Write>{
                {op::kTuneTolerance, t.written[0]}, {op::kTuneSpeed, t.written[1]}, {op::kTuneRange, t.written[2]}}));
        EXPECT_EQ(value(op::kTuneTolerance), t.written[0]);
        EXPECT_EQ(value(op::kTuneSpeed), t.written[1]);
        EXPECT_EQ(value(op::kTuneRange), t.written[2]);
        EXPECT_EQ(sent.back(), (Write{op::kTuneStart, 1}));
        QTest::mouseClick(f.buttonATstop, Qt::LeftButton);
        // Run is offered again once the drive reports no run.
        poll();
        ASSERT_TRUE(f.buttonATexec->isEnabled());
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    }
}

// A typed set point beyond its slider is sent as the slider's end and shown
// so; one beyond the target's own limits leaves the target's value, which is
// sent again; letters are a velocity of 0, as the box reads them, while a
// decimal comma is refused and named.
TEST_F(OperationPanelDriveTest, TypedSetPointsBeyondTheirLimitsAreSentAsShown)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Speed control"));
    type(f.txtSollwert, QStringLiteral("150"));
    QTest::mouseClick(f.vOkButton, Qt::LeftButton);
    ASSERT_EQ(value(op::kSpeedTarget), 150);
    startWatching();
    test.messages.shown.clear();
    type(f.txtSollwert, QStringLiteral("99999999"));
    QTest::mouseClick(f.vOkButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kSpeedTarget, 150}}));
    EXPECT_EQ(f.txtSollwert->text(), QStringLiteral("150"));
    EXPECT_TRUE(test.messages.shown.empty());
    // The set point read as its target reads a text: the number it begins
    // with, none as 0; a decimal comma refused, nothing sent.
    const struct {
        const char* typed;
        std::optional<std::int32_t> written;
    } setPoints[] = {{"120rpm", 120}, {"abc", 0}, {"-75.5", -76}, {"1,5", std::nullopt}, {"0x10", std::nullopt}};
    for (const auto& row : setPoints) {
        SCOPED_TRACE(row.typed);
        startWatching();
        test.messages.shown.clear();
        const std::int32_t before = value(op::kSpeedTarget);
        type(f.txtSollwert, QString::fromLatin1(row.typed));
        QTest::mouseClick(f.vOkButton, Qt::LeftButton);
        if (row.written) {
            EXPECT_EQ(writes(), (std::vector<Write>{{op::kSpeedTarget, *row.written}}));
            EXPECT_EQ(value(op::kSpeedTarget), *row.written);
            for (const auto& m : test.messages.shown) ADD_FAILURE() << m.text.toStdString();
        } else {
            EXPECT_TRUE(writes().empty());
            EXPECT_EQ(value(op::kSpeedTarget), before);
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Nothing was sent")));
        }
    }
    test.messages.shown.clear();
    selectTab(QStringLiteral("Profile velocity"));
    startWatching();
    type(f.VelSollText, QStringLiteral("99999"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kVelocityStart, 3000}}));
    EXPECT_EQ(f.VelSollText->text(), QStringLiteral("3000"));
    EXPECT_TRUE(test.messages.shown.empty());
    startWatching();
    type(f.VelSollText, QStringLiteral("abc"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kVelocityStart, 0}}));
    EXPECT_EQ(f.VelSollText->text(), QStringLiteral("0"));
    EXPECT_TRUE(test.messages.shown.empty());
    startWatching();
    type(f.VelSollText, QStringLiteral("1,5"));
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

// Each command's text boxes, typed into and sent by the command's button:
// the number each text begins with goes to the drive (text after it ignored,
// none as 0, a fraction rounded halves to the even neighbour as it is
// written), every box of the command in its order, and no limit of the
// panel's own (a denominator of 0 is the drive's to refuse).
TEST_F(OperationPanelDriveTest, TheCommandBoxesSendTheNumberTheirTextBeginsWith)
{
    frmOperation& f = *panelForm();
    QPushButton* speedOk = nullptr;
    for (QPushButton* b : f.SpeedText->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Ok")) speedOk = b;
    ASSERT_NE(speedOk, nullptr);
    const op::Address numerator = address("GEAR_NUMERATOR");
    const op::Address denominator = address("GEAR_DENOMINATOR");
    struct Row {
        const char* tab;
        std::vector<std::pair<QLineEdit*, const char*>> typed;
        QPushButton* button;
        std::vector<Write> written;
        std::vector<Write> held; // the drive's values afterwards
    };
    const Row rows[] = {
        // Relative start with the speed "abc" writes 0, then the distance.
        {"Profile position",
         {{f.SpeedText, "abc"}, {f.RelMoveText, "500"}},
         f.RelMoveButton,
         {{op::kTravelSpeed, 0}, {op::kStartRelative, 500}},
         {}},
        {"Profile position",
         {{f.SpeedText, "400rpm"}, {f.AbsMoveText, "-1200.5 Incr."}},
         f.AbsMoveButton,
         {{op::kTravelSpeed, 400}, {op::kStartAbsolute, -1200}},
         {{op::kTravelSpeed, 400}, {op::kStartAbsolute, -1200}}},
        {"Profile position", {{f.SpeedText, "2.5"}}, speedOk, {{op::kTravelSpeed, 2}}, {{op::kTravelSpeed, 2}}},
        {"Profile position", {{f.SpeedText, "3.5"}}, speedOk, {{op::kTravelSpeed, 4}}, {{op::kTravelSpeed, 4}}},
        {"Homing", {{f.MasssetzText, ""}}, f.MasssetzenButton, {{op::kSetPosition, 0}}, {{op::kSetPosition, 0}}},
        {"Homing",
         {{f.MasssetzText, "777 Incr."}},
         f.MasssetzenButton,
         {{op::kSetPosition, 777}},
         {{op::kSetPosition, 777}}},
        {"Electronic gear",
         {{f.ZaehlerText, "x"}, {f.NennerText, "7"}},
         f.GearFaktorOkButton,
         {{denominator, 7}, {numerator, 0}},
         {{denominator, 7}, {numerator, 0}}},
        {"Electronic gear",
         {{f.ZaehlerText, "3"}, {f.NennerText, "0"}},
         f.GearFaktorOkButton,
         {{denominator, 0}, {numerator, 3}},
         {{numerator, 3}}},
        {"Profile velocity",
         {{f.VelSollText, "12abc"}},
         f.okButton,
         {{op::kVelocityStart, 12}},
         {{op::kVelocityStart, 12}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tab) + ": " + row.typed.back().second);
        selectTab(QString::fromLatin1(row.tab));
        for (const auto& [edit, text] : row.typed) type(edit, QString::fromLatin1(text));
        startWatching();
        test.messages.shown.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(writes(), row.written);
        for (const Write& held : row.held) EXPECT_EQ(value(held.address), held.value) << held;
        for (const auto& message : test.messages.shown)
            EXPECT_FALSE(message.text.contains(QStringLiteral("Nothing was sent"))) << message.text.toStdString();
    }
    EXPECT_EQ(f.VelSollText->text(), QStringLiteral("12"));
}

// Every typed value of a command passes the one check before anything is
// sent: a text the reading would take for another number (a decimal comma,
// a "0x" in a decimal box) or a value the object's type cannot hold is
// refused and named, and keeps back the other values of the same command too.
TEST_F(OperationPanelDriveTest, TypedValuesOfTheCommandsAreCheckedBeforeAnythingIsSent)
{
    frmOperation& f = *panelForm();
    QPushButton* speedOk = nullptr;
    for (QPushButton* b : f.SpeedText->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Ok")) speedOk = b;
    struct Row {
        const char* tab;
        std::vector<std::pair<QLineEdit*, const char*>> typed;
        QPushButton* button;
        const char* message; // a part of the refusal
    };
    const Row rows[] = {
        {"Profile position",
         {{f.SpeedText, "400"}, {f.AbsMoveText, "1,5"}},
         f.AbsMoveButton,
         "1,5 is not a whole number"},
        {"Profile position",
         {{f.SpeedText, "400"}, {f.AbsMoveText, "0x10"}},
         f.AbsMoveButton,
         "0x10 is not a whole number"},
        {"Profile position",
         {{f.SpeedText, "0X10"}, {f.RelMoveText, "500"}},
         f.RelMoveButton,
         "0X10 is not a whole number"},
        {"Profile position",
         {{f.SpeedText, "400"}, {f.AbsMoveText, "3000000000"}},
         f.AbsMoveButton,
         "3000000000 lies outside the range -2147483648 to 2147483647"},
        {"Profile position",
         {{f.SpeedText, "2147483648"}, {f.RelMoveText, "500"}},
         f.RelMoveButton,
         "2147483648 lies outside the range -2147483648 to 2147483647"},
        {"Profile position",
         {{f.SpeedText, "-2147483649"}},
         speedOk,
         "-2147483649 lies outside the range -2147483648 to 2147483647"},
        {"Homing", {{f.MasssetzText, "2,5"}}, f.MasssetzenButton, "2,5 is not a whole number"},
        {"Electronic gear",
         {{f.ZaehlerText, "3"}, {f.NennerText, "1,5"}},
         f.GearFaktorOkButton,
         "1,5 is not a whole number"},
        {"Electronic gear",
         {{f.ZaehlerText, "0x10"}, {f.NennerText, "7"}},
         f.GearFaktorOkButton,
         "0x10 is not a whole number"},
        {"Electronic gear",
         {{f.ZaehlerText, "2147483648"}, {f.NennerText, "7"}},
         f.GearFaktorOkButton,
         "2147483648 lies outside the range -2147483648 to 2147483647"},
        {"Profile velocity", {{f.VelSollText, "-0x10"}}, f.okButton, "-0x10 is not a whole number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tab) + ": " + row.message);
        selectTab(QString::fromLatin1(row.tab));
        for (const auto& [edit, text] : row.typed) type(edit, QString::fromLatin1(text));
        ASSERT_NE(row.button, nullptr);
        startWatching();
        test.messages.shown.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        EXPECT_EQ(writes(), std::vector<Write>{});
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(row.message)))
            << test.messages.shown[0].text.toStdString();
        EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Nothing was sent to the drive")));
    }
    // The gear frame names its two fields.
    selectTab(QStringLiteral("Electronic gear"));
    ASSERT_NE(f.lblZaehler, nullptr);
    EXPECT_EQ(f.lblZaehler->text(), QStringLiteral("Numerator"));
    EXPECT_EQ(f.lblNenner->text(), QStringLiteral("Denominator"));
    EXPECT_EQ(f.lblZaehler->buddy(), f.ZaehlerText);
    EXPECT_EQ(f.lblNenner->buddy(), f.NennerText);
    saveArtefact(f, QStringLiteral("operation-drive-gear-after-refusals"));
}

// The current's set point reads in the units its range is shown in (the
// maximum current 337 with 2 decimals shows as 3.37): typed text goes through
// the target's display mode, and what is sent stays within the range shown.
TEST_F(OperationPanelDriveTest, CurrentSetPointIsTypedInTheUnitsItsRangeIsShownIn)
{
    frmOperation& f = *panelForm();
    selectTab(QStringLiteral("Current control"));
    EXPECT_EQ(f.lblMin->text(), QStringLiteral("-3.37"));
    EXPECT_EQ(f.lblMax->text(), QStringLiteral("3.37"));
    EXPECT_EQ(f.sldSollwert->maximum(), 337);
    EXPECT_EQ(f.sldSollwert->minimum(), -337);
    struct Row {
        const char* typed;
        std::optional<int> written; // device units; none: refused
        const char* shown;          // the text afterwards, or a part of the refusal
    };
    const Row rows[] = {
        {"1.5", 150, "1.50"},
        {"-3.37", -337, "-3.37"},
        {"3.37", 337, "3.37"},
        {"0.01", 1, "0.01"},
        // Beyond the target's own -10.00 to 10.00: its value stays and is sent again.
        {"300", 1, "0.01"},
        // Beyond the slider: its end.
        {"3.38", 337, "3.37"},
        {"1.555", std::nullopt, "1.555 is not a number with at most 2 decimals"},
        {"abc", std::nullopt, "abc is not a number with at most 2 decimals"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        type(f.txtSollwert, QString::fromLatin1(row.typed));
        startWatching();
        test.messages.shown.clear();
        QTest::mouseClick(f.vOkButton, Qt::LeftButton);
        if (row.written) {
            EXPECT_EQ(writes(), (std::vector<Write>{{op::kCurrentTarget, *row.written}}));
            EXPECT_EQ(value(op::kCurrentTarget), *row.written);
            EXPECT_EQ(f.sldSollwert->value(), *row.written);
            EXPECT_EQ(f.txtSollwert->text(), QString::fromLatin1(row.shown));
            EXPECT_TRUE(test.messages.shown.empty());
        } else {
            EXPECT_EQ(writes(), std::vector<Write>{});
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(row.shown)))
                << test.messages.shown[0].text.toStdString();
        }
    }
    // The slider writes device units and the text follows in display units.
    startWatching();
    f.sldSollwert->setValue(-120);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kCurrentTarget, -120}}));
    EXPECT_EQ(f.txtSollwert->text(), QStringLiteral("-1.20"));
}

// Every road where a value typed for the drive meets a limit of the device
// description, each through its shown window, its field focused and typed
// into, taken by its own key or button. Where the window keeps no limit the
// value goes to the drive as typed (the drive answers for itself); the set
// points are limited by their sliders, and are shown as sent; the fields that
// take a value as the parameter's text road does keep the value before,
// shown again without a message. A text the object's type cannot hold is
// refused everywhere, named, and nothing is sent.
TEST_F(OperationPanelDriveTest, ValuesBeyondTheDescriptionsLimitsAsEachWindowTakesThem)
{
    frmOperation& f = *panelForm();
    QPushButton* speedOk = nullptr;
    for (QPushButton* b : f.SpeedText->parentWidget()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Ok")) speedOk = b;
    ASSERT_NE(speedOk, nullptr);
    const auto click = [](QWidget* widget) { return [widget] { QTest::mouseClick(widget, Qt::LeftButton); }; };
    // Types into the field as a user does: a click into it, its whole text
    // selected (Ctrl+A is the main window's object access) and typed over.
    const auto typeText = [](QLineEdit* field, const QString& text) {
        QWidget* window = field->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTest::mouseClick(field, Qt::LeftButton);
        if (!field->hasFocus()) field->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_EQ(field->text(), text);
    };
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    const auto onTab = [this](const char* tab, QLineEdit* field, std::function<void()> more = {}) {
        return [this, tab, field, more]() -> QLineEdit* {
            selectTab(QString::fromLatin1(tab));
            if (more) more();
            return field;
        };
    };

    // The flexible IO window's first analogue set value.
    form->entry(QLatin1String(menu::kIo))->trigger();
    frmIOflex* io = program.ioWindows().flexForm();
    ASSERT_NE(io, nullptr);
    ASSERT_FALSE(io->anaRows.empty());
    QLineEdit* ioSetValue = io->anaRows[0]->txtSollAnaIO;

    // The parameter window's text editor over a value cell.
    form->entry(QLatin1String(menu::kParaFenster))->trigger();
    frmParameter* grid = program.parameterForm();
    ASSERT_NE(grid, nullptr);
    parameter& ramp = *list.getParameterByName(QStringLiteral("CURCTR_RAMP"));
    const auto rampCell = [&]() -> QLineEdit* {
        ParameterWindowLogic& window = program.parameterWindow();
        for (int i = 1; i <= window.tree().count(); ++i)
            if (window.tree().node(i).key == ramp.gruppe->name && window.tree().node(i).tag == QStringView(u"GRUPPE"))
                window.tvwGruppen_NodeClick(i);
        const QModelIndex cell = grid->grid().model()->index(window.model().rowOf(&ramp), ParameterTableModel::kValue);
        grid->grid().scrollTo(cell);
        QTest::mouseClick(grid->grid().viewport(), Qt::LeftButton, {}, grid->grid().visualRect(cell).center());
        for (QLineEdit* editor : grid->grid().viewport()->findChildren<QLineEdit*>(QStringLiteral("txt_Data")))
            if (editor->isVisible()) return editor;
        return nullptr;
    };
    const auto rampShown = [&] {
        const QModelIndex cell = grid->grid().model()->index(program.parameterWindow().model().rowOf(&ramp),
                                                              ParameterTableModel::kValue);
        return cell.data().toString();
    };

    enum class Outcome { Written, Kept };
    struct Road {
        const char* name;
        std::function<QLineEdit*()> open; // the field, shown
        std::function<void()> commit;     // the field's own road
        const char* before;               // taken first, so a kept value shows
        const char* beyond;               // beyond the description's limits, within the type
        Outcome outcome;
        op::Address object;
        std::int32_t value; // written
        const char* shown;  // the field's text afterwards; none: the text before
        const char* unheld; // a text the object's type cannot hold
        std::function<QString()> shownNow = {};
    };
    const Road roads[] = {
        {"point-to-point speed, 1 to 5000", onTab("Profile position", f.SpeedText), click(speedOk), nullptr, "6000",
         Outcome::Written, op::kTravelSpeed, 6000, "6000", "2147483648"},
        {"gear numerator, -32768 to 32767",
         onTab("Electronic gear", f.ZaehlerText, [&] { typeText(f.NennerText, QStringLiteral("7")); }),
         click(f.GearFaktorOkButton), nullptr, "40000", Outcome::Written, address("GEAR_NUMERATOR"), 40000, "40000",
         "2147483648"},
        {"gear denominator, 1 to 32767",
         onTab("Electronic gear", f.NennerText, [&] { typeText(f.ZaehlerText, QStringLiteral("3")); }),
         click(f.GearFaktorOkButton), nullptr, "40000", Outcome::Written, address("GEAR_DENOMINATOR"), 40000, "40000",
         "-2147483649"},
        {"profile velocity, -3000 to 3000 by its slider", onTab("Profile velocity", f.VelSollText), click(f.okButton),
         nullptr, "3500", Outcome::Written, op::kVelocityStart, 3000, "3000", "2147483648"},
        {"speed set point above its slider's 914", onTab("Speed control", f.txtSollwert), click(f.vOkButton), nullptr,
         "2000", Outcome::Written, op::kSpeedTarget, 914, "914", "2147483648"},
        {"speed set point beyond its -3000 to 3000", onTab("Speed control", f.txtSollwert), click(f.vOkButton), "150",
         "5000", Outcome::Written, op::kSpeedTarget, 150, "150", "-2147483649"},
        {"auto-tune speed tolerance, 0 to 1000", onTab("Auto tuning", f.txtATnTol), click(f.txtATnRef), "150", "1500",
         Outcome::Kept, op::kTuneTolerance, 0, nullptr, "4294967296"},
        {"IO window set value, -10000 to 10000", [&] { return ioSetValue; }, enter, nullptr, "20000", Outcome::Written,
         address("ANALOG_FORCEVAL1"), 20000, "20000", "40000"},
        {"parameter window value, 0.1 to 10000.0", rampCell, enter, "5000.1", "10000.1", Outcome::Kept,
         address("CURCTR_RAMP"), 0, nullptr, "429496729.6", rampShown},
    };
    const auto typeInto = [&typeText](const Road& road, const char* text) {
        QLineEdit* field = road.open();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        ASSERT_NO_FATAL_FAILURE(typeText(field, QString::fromLatin1(text)));
        road.commit();
        QCoreApplication::processEvents();
    };
    const auto writesTo = [this](op::Address object) {
        std::vector<std::int32_t> values;
        for (const Write& w : writes())
            if (w.address.index == object.index && w.address.subindex == object.subindex) values.push_back(w.value);
        return values;
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.before) {
            ASSERT_NO_FATAL_FAILURE(typeInto(road, road.before));
        }
        const auto shownNow = [&road] { return road.shownNow ? road.shownNow() : road.open()->text(); };
        const QString before = shownNow();
        test.messages.shown.clear();
        startWatching();
        ASSERT_NO_FATAL_FAILURE(typeInto(road, road.beyond));
        if (road.outcome == Outcome::Written)
            EXPECT_EQ(writesTo(road.object), std::vector<std::int32_t>{road.value});
        else
            EXPECT_TRUE(writesTo(road.object).empty());
        EXPECT_EQ(shownNow(), road.shown ? QString::fromLatin1(road.shown) : before);
        for (const auto& message : test.messages.shown)
            EXPECT_FALSE(message.text.contains(QStringLiteral("Nothing was sent"))) << message.text.toStdString();
        if (road.outcome == Outcome::Kept) {
            EXPECT_TRUE(test.messages.shown.empty());
        }

        // A text the type cannot hold: named, nothing sent.
        test.messages.shown.clear();
        startWatching();
        ASSERT_NO_FATAL_FAILURE(typeInto(road, road.unheld));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !test.messages.shown.empty(); }, 5000));
        EXPECT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(road.unheld)));
        EXPECT_TRUE(test.messages.shown[0].text.contains(QStringLiteral("Nothing was sent")));
        EXPECT_TRUE(writesTo(road.object).empty());
    }
    // The tolerance kept is the one Run writes.
    const Road run{"Run", onTab("Auto tuning", f.txtATnTol), click(f.buttonATexec), nullptr, "1500", Outcome::Written,
                   op::kTuneTolerance, 150, "150", nullptr};
    test.messages.shown.clear();
    startWatching();
    ASSERT_NO_FATAL_FAILURE(typeInto(run, run.beyond));
    EXPECT_EQ(writesTo(op::kTuneTolerance), std::vector<std::int32_t>{150});
    EXPECT_EQ(f.txtATnTol->text(), QStringLiteral("150"));
    for (const auto& message : test.messages.shown) ADD_FAILURE() << message.text.toStdString();
    QTest::mouseClick(f.buttonATstop, Qt::LeftButton);
}

// Five relative records of 100 each, chained; record 4 ends the sequence.
class MotionSequenceDriveTest : public OperationPanelDriveTest {
protected:
    void SetUp() override
    {
        OperationPanelDriveTest::SetUp();
        for (int n = 0; n < 5; ++n) {
            ASSERT_TRUE(drive.write(op::kSelectedRecord.index, op::kSelectedRecord.subindex, n).ok());
            put(op::kRecordType, sim::MotionSequence::kRelative);
            put(op::kRecordTarget, 100);
            put(op::kRecordSpeed, 500);
            put(op::kRecordNextCondition, sim::MotionSequence::kOnArrival);
            put(op::kRecordNext, n < 4 ? n + 1 : -1);
        }
        selectTab(QStringLiteral("Motion Sequence Mode"));
        poll();
    }
    void put(op::Address a, std::int32_t v) { ASSERT_TRUE(drive.write(a.index, a.subindex, static_cast<std::uint32_t>(v)).ok()); }
};

TEST_F(MotionSequenceDriveTest, RunsFiveRecordsToTheEnd)
{
    frmOperation& f = *panelForm();
    EXPECT_EQ(f.lblXende->text(), QStringLiteral("XEND"));
    startWatching();
    type(f.txtPosition, QStringLiteral("0"));
    QTest::mouseClick(f.cmdStartSetData, Qt::LeftButton);
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kStartRecord, 0}, {op::kSequenceStart, 1}}));
    pass(0.1);
    EXPECT_EQ(panel().state().modeName, QStringLiteral("Motion Sequence Mode"));
    EXPECT_TRUE(f.lblXende->text().isEmpty());
    pass(30);
    EXPECT_EQ(shown("MONC_PACTUSR"), QStringLiteral("500"));
    EXPECT_EQ(f.lblXende->text(), QStringLiteral("XEND"));
    EXPECT_TRUE(f.lblXerror->text().isEmpty());
    EXPECT_EQ(value(op::kActiveRecord), 4);
    saveArtefact(f, QStringLiteral("operation-drive-sequence-ended"));
}

TEST_F(MotionSequenceDriveTest, SingleStepGoesOneRecordPerStart)
{
    frmOperation& f = *panelForm();
    startWatching();
    // On the round button itself: the buttons are wider than their texts.
    QTest::mouseClick(f.optSRhigh, Qt::LeftButton, {}, QPoint(8, f.optSRhigh->height() / 2));
    QTest::mouseClick(f.optSRlow, Qt::LeftButton, {}, QPoint(8, f.optSRlow->height() / 2));
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kStartRequest, 1}, {op::kStartRequest, 0}}));
    startWatching();
    QTest::mouseClick(f.checkStep, Qt::LeftButton);
    type(f.txtPosition, QStringLiteral("1"));
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kSingleStep, 1}, {op::kStartRecord, 1}}));
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        QTest::mouseClick(f.cmdStartSetData, Qt::LeftButton);
        pass(5);
        EXPECT_EQ(shown("MONC_PACTUSR"), QString::number(100 * step));
        EXPECT_TRUE(f.checkStep->isChecked());
    }
    EXPECT_EQ(f.lblXende->text(), QStringLiteral("XEND"));
    // Stop always writes 0; the refresh shows the drive's step switch without writing.
    startWatching();
    QTest::mouseClick(f.cmdStopSetData, Qt::LeftButton);
    drive.locked([](sim::ObjectDictionary& objects) { objects.find(48, 16)->value = 0; });
    poll();
    EXPECT_FALSE(f.checkStep->isChecked());
    EXPECT_EQ(writes(), (std::vector<Write>{{op::kSequenceStart, 0}}));
}

// The drive dies while the editor holds edits not yet sent and every poll
// runs on the program's own timers: the program closes the connection and
// unloads its windows without a crash, and the editor's unload takes the
// records with their edits: nothing of them is left for a parameter file.
TEST_F(MotionSequenceDriveTest, TheDriveDyingUnderUnsentEditsUnloadsTheEditorWithThem)
{
    SatzbearbeitungLogic& editor = program.sequenceWindow().window();
    // The editor was loaded before the records were written: it takes them now.
    editor.timerLesewerte_Timer();
    editor.receiveAllButton_Click();
    ASSERT_GE(editor.state().flxDatensatz.Rows(), 6);
    for (int row = 1; row <= 5; ++row) {
        editor.flxDatensatz_Click(row, seqcol::kSpeed);
        ASSERT_TRUE(editor.state().txtEingabe.visible) << row << " " << editor.state().flxDatensatz.TextMatrix(row, 1).toStdString();
        editor.txtEingabe_Change(QString::number(700 + row));
        ASSERT_EQ(editor.state().flxDatensatz.TextMatrix(row, seqcol::kSpeed), QString::number(700 + row)) << row;
    }
    editor.txtEingabe_LostFocus();
    ASSERT_TRUE(editor.isAnyFieldYellow());
    rtu.reset(); // the drive is gone
    EXPECT_TRUE(QTest::qWaitFor([this] { return test.state.gConnectionKind == connectionkind::kOffline; }, 60000));
    EXPECT_FALSE(program.sequenceWindow().loaded());
    QTest::qWait(1500); // a poll's interval: no timer touches what was unloaded

    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), 0);
    EXPECT_TRUE(program.motionSequences().recordFields().isEmpty());
}

// The record number boxes' up-downs, in the operation panel and in the
// motion-sequence editor: arrows at the box's edge with no number of their
// own, which take neither the focus nor typing. A click steps the number the
// box shows, typed there or reached by the arrows, and the box's handling
// runs as for a typed number: the panel selects the record in the drive
// (XEND is shown), the editor marks it.
TEST_F(MotionSequenceDriveTest, TheUpDownsStepTheNumberTheirBoxShows)
{
    frmOperation& f = *panelForm();
    ASSERT_EQ(f.lblXende->text(), QStringLiteral("XEND"));
    form->entry(QLatin1String(menu::kDataset))->trigger();
    poll();
    frmSatzbearbeitung* records = program.sequenceWindow().form();
    ASSERT_NE(records, nullptr);
    SatzbearbeitungLogic& editor = program.sequenceWindow().window();
    ASSERT_GE(editor.state().flxDatensatz.Rows(), 15);
    struct Box {
        const char* name;
        QLineEdit* box;
        SpinButtons* arrows;
        std::function<void(int)> expectSelected;
    };
    const Box boxes[] = {
        {"txtPosition", f.txtPosition, f.UpDownPos,
         [this](int record) { EXPECT_EQ(writes(), (std::vector<Write>{{op::kStartRecord, record}})); }},
        {"txtSollPos", records->txtSollPos, records->UpDown1,
         [&editor, this](int record) {
             EXPECT_EQ(editor.state().markedNumber, record);
             EXPECT_EQ(writes(), std::vector<Write>{});
         }},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(b.box->isVisible());
        ASSERT_TRUE(b.arrows->isVisible());
        // Nothing of its own to show a number in or to type into.
        EXPECT_TRUE(b.arrows->findChildren<QLineEdit*>().isEmpty());
        EXPECT_TRUE(b.arrows->findChildren<QAbstractSpinBox*>().isEmpty());
        // A click into the box, as the user's.
        b.box->window()->activateWindow();
        QApplication::setActiveWindow(b.box->window());
        QTest::mouseClick(b.box, Qt::LeftButton);
        if (!b.box->hasFocus()) b.box->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), b.box);
        type(b.box, QStringLiteral("12"));
        const struct Step {
            QToolButton* arrow;
            const char* shown;
            int record;
        } steps[] = {{b.arrows->up, "13", 13}, {b.arrows->up, "14", 14}, {b.arrows->down, "13", 13}};
        for (const Step& step : steps) {
            startWatching();
            QTest::mouseClick(step.arrow, Qt::LeftButton);
            EXPECT_EQ(b.box->text(), QLatin1String(step.shown));
            b.expectSelected(step.record);
            EXPECT_EQ(QApplication::focusWidget(), b.box);
        }
        // Keys go to the box that keeps the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        EXPECT_EQ(b.box->text(), QStringLiteral("1"));
        // Typed over, the arrows step on from the new number.
        type(b.box, QStringLiteral("4"));
        startWatching();
        QTest::mouseClick(b.arrows->down, Qt::LeftButton);
        EXPECT_EQ(b.box->text(), QStringLiteral("3"));
        b.expectSelected(3);
    }
    saveArtefact(f, QStringLiteral("operation-drive-record-updown"));
    saveArtefact(*records, QStringLiteral("motion-sequence-record-updown"));
}

// Set writes the number the typed text begins with, rounded halves to the
// even neighbour, a text without one as 0; a text that reading would take
// for another number, or one beyond 32 bits, is named in a message and
// nothing reaches the drive.
TEST_F(OperationPanelDriveTest, EncoderPositionTypedValidOutOfRangeAndNotANumber)
{
    program.operationPanel().showEncoderWindow();
    frmEncoderPositionSet* encoder = program.operationPanel().encoderForm();
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(encoder->isVisible());
    EXPECT_EQ(encoder->txtEncoderPosition->text(), QStringLiteral("0"));
    saveArtefact(*encoder, QStringLiteral("operation-drive-encoder-position"));
    struct Case {
        const char* typed;
        std::vector<Write> expected;
        std::int32_t held; // the drive's value afterwards
        bool messageShown;
        bool refusalListed;
    };
    const Case cases[] = {
        {"123456", {{op::kSetEncoderPosition, 123456}}, 123456, false, false},
        {"123abc", {{op::kSetEncoderPosition, 123}}, 123, false, false},
        {"abc", {{op::kSetEncoderPosition, 0}}, 0, false, false},
        {"2.5", {{op::kSetEncoderPosition, 2}}, 2, false, false},
        {"3.5", {{op::kSetEncoderPosition, 4}}, 4, false, false},
        {"123456", {{op::kSetEncoderPosition, 123456}}, 123456, false, false},
        // Read as another number than the one typed: refused here.
        {"1,5", {}, 123456, true, false},
        {"0x10", {}, 123456, true, false},
        // Within the parameter's limits but beyond the drive's own: sent, and
        // the drive's refusal listed.
        {"70000000", {{op::kSetEncoderPosition, 70000000}}, 123456, false, true},
        // Beyond 32 bits: refused here, with the range in the message.
        {"5000000000", {}, 123456, true, true},
        {"0X10", {}, 123456, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test.messages.shown.clear();
        type(encoder->txtEncoderPosition, QString::fromLatin1(c.typed));
        startWatching();
        QTest::mouseClick(encoder->cmdOk, Qt::LeftButton);
        EXPECT_EQ(writes(), c.expected);
        EXPECT_EQ(value(op::kSetEncoderPosition), c.held);
        EXPECT_EQ(!test.messages.shown.empty(), c.messageShown);
        if (c.messageShown && !test.messages.shown.empty()) {
            const QString& text = test.messages.shown[0].text;
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.typed))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Nothing was sent"))) << text.toStdString();
        }
        // The device link lists the drive's refusal.
        EXPECT_EQ(form->errorPanelText().contains(QStringLiteral("(5:21)")), c.refusalListed);
    }
    // Closed and shown again: the typed text, not a fresh read.
    QTest::mouseClick(encoder->cmdButtonClose, Qt::LeftButton);
    EXPECT_FALSE(encoder->isVisible());
    program.operationPanel().showEncoderWindow();
    EXPECT_TRUE(encoder->isVisible());
    EXPECT_EQ(encoder->txtEncoderPosition->text(), QStringLiteral("0X10"));
}

using qoma::test::turnWheel;

// A combo box, spin box or slider: a control the wheel can change.
bool isWheelChoice(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

// What the control reports when its choice or value changes.
std::unique_ptr<QSignalSpy> changesOf(QWidget& control)
{
    if (auto* box = qobject_cast<QComboBox*>(&control)) return std::make_unique<QSignalSpy>(box, &QComboBox::activated);
    if (auto* spin = qobject_cast<QSpinBox*>(&control)) return std::make_unique<QSignalSpy>(spin, &QSpinBox::valueChanged);
    if (auto* slider = qobject_cast<QAbstractSlider*>(&control))
        return std::make_unique<QSignalSpy>(slider, &QAbstractSlider::valueChanged);
    return nullptr;
}

QString choiceShown(const QWidget& control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(&control))
        return QString::number(box->currentIndex()) + u'|' + box->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) return spin->text();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&control)) return QString::number(slider->value());
    return {};
}

// Every combo box, spin box and slider of the windows a connected drive
// offers, each shown as the user reaches it: the wheel turned over it while
// another control has the focus changes nothing, writes nothing to the drive
// and leaves the focus where it was; once the control has the focus, the
// wheel changes its choice or value.
TEST_F(OperationPanelDriveTest, TheWheelChangesOnlyTheControlThatHasTheFocus)
{
    program.operationPanel().showEncoderWindow();
    form->entry(QLatin1String(menu::kCapture))->trigger();
    form->entry(QLatin1String(menu::kDataset))->trigger();
    form->entry(QLatin1String(menu::kAufzeichnung))->trigger();
    poll();
    frmOperation* panel = panelForm();
    frmEncoderPositionSet* encoder = program.operationPanel().encoderForm();
    frmCapture* capture = program.ioWindows().captureForm();
    frmSatzbearbeitung* records = program.sequenceWindow().form();
    frmAufzeichnung* recording = program.recordingWiring().window().form();
    ASSERT_TRUE(encoder && capture && records && recording);
    ASSERT_FALSE(capture->rows.empty());
    const auto recordingTab = [recording](int tab) {
        return [recording, tab] {
            QTest::mouseClick(recording->tabStrip, Qt::LeftButton, {}, recording->tabStrip->tabRect(tab).center());
        };
    };
    struct Row {
        QString name;
        std::function<void()> show;
        QWidget* control;
    };
    std::vector<Row> rows = {
        {"VelSlider", [this] { selectTab(QStringLiteral("Profile velocity")); }, panel->VelSlider},
        {"RefCombo", [this] { selectTab(QStringLiteral("Homing")); }, panel->RefCombo},
        {"sldSollwert", [this] { selectTab(QStringLiteral("Speed control")); }, panel->sldSollwert},
        {"cbVorgabe", [this] { selectTab(QStringLiteral("Speed control")); }, panel->cbVorgabe},
        {"cbATDir", [this] { selectTab(QStringLiteral("Auto tuning")); }, panel->cbATDir},
        {"cbATmechanics", [this] { selectTab(QStringLiteral("Auto tuning")); }, panel->cbATmechanics},
        {"cbSatzbetrieb", [] {}, records->cbSatzbetrieb},
        {"cbSignale", recordingTab(0), recording->cbSignale},
        {"cbTimebase", recordingTab(0), recording->cbTimebase},
        {"cbTrigger", recordingTab(1), recording->cbTrigger},
        {"cbSlope", recordingTab(1), recording->cbSlope},
        {"cbTuneTyp", recordingTab(2), recording->cbTuneTyp},
        {"cbTuneSignal", recordingTab(2), recording->cbTuneSignal},
    };
    for (std::size_t i = 0; i < capture->rows.size(); ++i) {
        rows.push_back({QStringLiteral("cbCapConf %1").arg(i), [] {}, capture->rows[i]->cbCapConf});
        rows.push_back({QStringLiteral("cbCapStr %1").arg(i), [] {}, capture->rows[i]->cbCapStr});
    }
    // No such control of these windows is left out; the value list in a
    // record cell shows only while it has the focus, and the encoder
    // window's stepper is read-only.
    ASSERT_TRUE(encoder->UpDownEncoderPosition->isReadOnly());
    QSet<QWidget*> walked{records->cbAuswahl, encoder->UpDownEncoderPosition};
    for (const Row& row : rows) walked.insert(row.control);
    for (QWidget* window : std::initializer_list<QWidget*>{panel, encoder, capture, records, recording})
        for (QWidget* child : window->findChildren<QWidget*>())
            if (isWheelChoice(child)) {
                EXPECT_TRUE(walked.contains(child)) << child->objectName().toStdString() << " in "
                                                    << window->objectName().toStdString();
            }

    QWidget& elsewhere = form->mdiArea();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        row.show();
        QWidget& control = *row.control;
        ASSERT_TRUE(control.isVisible());
        ASSERT_TRUE(control.isEnabled());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // The offscreen platform does not always hand the activation on.
        if (QApplication::activeWindow() != form) QApplication::setActiveWindow(form);
        elsewhere.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(elsewhere.hasFocus());
        const QString before = choiceShown(control);
        const std::unique_ptr<QSignalSpy> changes = changesOf(control);
        startWatching();
        for (const int delta : {-120, 120}) {
            turnWheel(control, delta);
            EXPECT_EQ(choiceShown(control), before);
            EXPECT_EQ(changes->count(), 0);
            EXPECT_EQ(writes(), std::vector<Write>{});
            EXPECT_TRUE(elsewhere.hasFocus());
        }

        control.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control.hasFocus());
        // Down, or up where the control stands at its end.
        turnWheel(control, -120);
        if (changes->count() == 0) turnWheel(control, 120);
        EXPECT_GT(changes->count(), 0);
    }
}

// The wheel over a list or an area that has no focus scrolls it, over its
// scroll bar as over its inside: a scroll bar only scrolls, and is no
// choice the wheel must leave alone.
TEST_F(OperationPanelDriveTest, TheWheelScrollsAListOrAnAreaWithoutTheFocus)
{
    form->entry(QLatin1String(menu::kParaFenster))->trigger();
    frmParameter* parameters = program.parameterForm();
    ASSERT_NE(parameters, nullptr);
    // The group with the most parameters, chosen in the tree as the user does.
    QTreeWidget* tree = parameters->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* largest = nullptr;
    int most = 0;
    const auto choose = [tree](QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        choose(*it);
        if (parameters->grid().model()->rowCount() > most) {
            largest = *it;
            most = parameters->grid().model()->rowCount();
        }
    }
    ASSERT_NE(largest, nullptr);
    choose(largest);
    // The panel moved below the area's bottom: the area scrolls.
    QMdiArea& area = form->mdiArea();
    QWidget& panelFrame = frameOf(*panelForm());
    panelFrame.move(panelFrame.x(), area.viewport()->height() + 100);
    // The main window narrower than the status box's drive values: the box scrolls.
    auto* statusBox = form->findChild<QScrollArea*>(QStringLiteral("StatusBoxScroll"));
    ASSERT_NE(statusBox, nullptr);
    form->resize(form->minimumSizeHint().width(), form->height());
    QCoreApplication::processEvents();

    QAbstractScrollArea& grid = parameters->grid();
    struct Row {
        const char* name;
        QScrollBar* bar;
        QWidget* under; // what the pointer is over
    };
    const Row rows[] = {
        {"parameter grid, its scroll bar", grid.verticalScrollBar(), grid.verticalScrollBar()},
        {"parameter grid, its inside", grid.verticalScrollBar(), grid.viewport()},
        {"group tree, its inside", tree->verticalScrollBar(), tree->viewport()},
        {"main window's area, its scroll bar", area.verticalScrollBar(), area.verticalScrollBar()},
        {"status box, its scroll bar", statusBox->horizontalScrollBar(), statusBox->horizontalScrollBar()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.bar->isVisible());
        ASSERT_GT(row.bar->maximum(), row.bar->minimum());
        // Another control has the focus.
        activate(*form);
        QTest::mouseClick(panelForm()->SpeedText, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), panelForm()->SpeedText);
        const int before = row.bar->value();
        turnWheel(*row.under, before < row.bar->maximum() ? -120 : 120);
        EXPECT_NE(row.bar->value(), before) << "the wheel did not scroll";
        EXPECT_EQ(QApplication::focusWidget(), panelForm()->SpeedText);
    }
}

// A click on a tab as the user makes it: a tab scrolled out of the strip is
// first brought in by the strip's arrow buttons.
void clickOnTab(QTabBar& tabs, int tab)
{
    for (int scrolls = 0; scrolls < tabs.count(); ++scrolls) {
        int end = tabs.width();
        for (const QToolButton* arrow : tabs.findChildren<QToolButton*>())
            if (arrow->isVisible()) end = std::min(end, arrow->x());
        const QRect place = tabs.tabRect(tab);
        if (place.left() >= 0 && place.right() < end) break;
        const char* toward = place.left() < 0 ? "ScrollLeftButton" : "ScrollRightButton";
        auto* arrow = tabs.findChild<QToolButton*>(QLatin1String(toward));
        ASSERT_TRUE(arrow && arrow->isVisible()) << toward;
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tab).center());
}

// Every tab strip of the program, worked with real clicks: a control on the
// shown page has the focus, a click on another tab shows that tab's page and
// leaves the focus on the tab strip, where the platform's tab control keeps
// it. The controls of the new page take neither the wheel nor a key until
// the user chooses one of them, and nothing goes to the drive.
TEST_F(OperationPanelDriveTest, AfterATabSwitchNoControlOfTheNewPageTakesTheWheelOrAKey)
{
    form->entry(QLatin1String(menu::kAufzeichnung))->trigger();
    poll();
    frmOperation* p = panelForm();
    frmAufzeichnung* recording = program.recordingWiring().window().form();
    ASSERT_TRUE(p && recording);
    const auto tabOf = [](QTabBar* tabs, const QString& caption) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) return i;
        ADD_FAILURE() << "no tab " << caption.toStdString();
        return 0;
    };
    struct Row {
        const char* name;
        QTabBar* tabs;
        int from;
        // A control of that tab's page the user clicks into.
        QWidget* field;
        int to;
        std::vector<QWidget*> choices;
    };
    const Row rows[] = {
        {"operation panel, position to homing", p->OpmTabStrip, tabOf(p->OpmTabStrip, "Profile position"), p->SpeedText,
         tabOf(p->OpmTabStrip, "Homing"), {p->RefCombo}},
        {"operation panel, speed control to auto tuning", p->OpmTabStrip, tabOf(p->OpmTabStrip, "Speed control"),
         p->txtSollwert, tabOf(p->OpmTabStrip, "Auto tuning"), {p->cbATDir, p->cbATmechanics}},
        {"operation panel, homing to speed control", p->OpmTabStrip, tabOf(p->OpmTabStrip, "Homing"), p->MasssetzText,
         tabOf(p->OpmTabStrip, "Speed control"), {p->cbVorgabe, p->sldSollwert}},
        {"recording window, recording to trigger", recording->tabStrip, 0, recording->cbSignale, 1,
         {recording->cbTrigger, recording->cbSlope}},
        {"recording window, trigger to recording", recording->tabStrip, 1, recording->txtVal1, 0,
         {recording->cbSignale, recording->cbTimebase}},
    };
    QSet<QTabBar*> walked;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        walked.insert(row.tabs);
        activate(*form);
        const auto clickTab = [&row](int tab) {
            clickOnTab(*row.tabs, tab);
            ASSERT_EQ(row.tabs->currentIndex(), tab);
        };
        clickTab(row.from);
        auto* box = qobject_cast<QComboBox*>(row.field);
        QTest::mouseClick(box && box->lineEdit() ? box->lineEdit() : row.field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), row.field);
        clickTab(row.to);
        EXPECT_EQ(QApplication::focusWidget(), row.tabs);
        std::vector<QString> before;
        std::vector<std::unique_ptr<QSignalSpy>> changes;
        for (QWidget* choice : row.choices) {
            ASSERT_TRUE(choice->isVisible() && choice->isEnabled()) << choice->objectName().toStdString();
            before.push_back(choiceShown(*choice));
            changes.push_back(changesOf(*choice));
        }
        startWatching();
        for (QWidget* choice : row.choices)
            for (const int delta : {-120, 120}) turnWheel(*choice, delta);
        // Nor does the focused strip itself switch by the wheel.
        for (const int delta : {-120, 120}) {
            turnWheel(*row.tabs, delta);
            EXPECT_EQ(row.tabs->currentIndex(), row.to);
        }
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        for (std::size_t i = 0; i < row.choices.size(); ++i) {
            SCOPED_TRACE(row.choices[i]->objectName().toStdString());
            EXPECT_EQ(choiceShown(*row.choices[i]), before[i]);
            EXPECT_EQ(changes[i]->count(), 0);
        }
        EXPECT_EQ(writes(), std::vector<Write>{});
        EXPECT_EQ(row.tabs->currentIndex(), row.to);
    }
    // Every tab strip of the program's windows.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            EXPECT_TRUE(walked.contains(tabs)) << "not walked: " << tabs->objectName().toStdString();
        }
}

// The auto-tuning lists, typed into as a user does: the text stays as typed
// whether Enter, Escape, Tab or a click away follows; no entry is chosen by
// it and nothing is written. Text typed into the mechanics list leaves no
// entry selected; typing into the direction list changes nothing.
TEST_F(OperationPanelDriveTest, TheAutoTuningListsKeepATypedText)
{
    frmOperation* p = panelForm();
    const auto clickTab = [p](const QString& caption) {
        for (int i = 0; i < p->OpmTabStrip->count(); ++i)
            if (p->OpmTabStrip->tabText(i) == caption) clickOnTab(*p->OpmTabStrip, i);
    };
    const AutoTuningLogic& tuning = panel().autoTuning();
    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const Road roads[] = {
        {"Enter", [] { press(Qt::Key_Return); }},
        {"Escape", [] { press(Qt::Key_Escape); }},
        {"Tab", [] { press(Qt::Key_Tab); }},
        {"click away", [p] { QTest::mouseClick(p->txtATnTol, Qt::LeftButton); }},
    };
    struct Box {
        QComboBox* box;
        QString typed; // the beginning of an entry, in other letter case
        std::function<double()> value;
        double typedValue; // what the dialog value is once typed into
    };
    clickTab(QStringLiteral("Auto tuning"));
    ASSERT_TRUE(p->cbATDir->isVisible());
    const double direction = tuning.atDialog().valATdir;
    ASSERT_GT(direction, 0);
    const Box boxes[] = {
        {p->cbATDir, QStringLiteral("POS-"), [&tuning] { return tuning.atDialog().valATdir; }, direction},
        {p->cbATmechanics, QStringLiteral("Middle"), [&tuning] { return tuning.atDialog().valATmech; }, 0},
    };
    for (const Box& b : boxes) {
        for (const Road& road : roads) {
            SCOPED_TRACE(b.box->objectName().toStdString() + " " + road.name);
            clickTab(QStringLiteral("Auto tuning"));
            const int entries = b.box->count();
            const int shown = b.box->currentIndex();
            clickInto(*b.box);
            startWatching();
            guitest::type(b.typed);
            road.take();
            EXPECT_EQ(b.box->lineEdit()->text(), b.typed);
            EXPECT_EQ(b.box->currentIndex(), b.typedValue ? shown : -1);
            EXPECT_EQ(b.box->count(), entries);
            EXPECT_EQ(b.value(), b.typedValue);
            EXPECT_EQ(writes(), std::vector<Write>{});
            EXPECT_TRUE(test.messages.shown.empty());
        }
    }
}

// The first status poll after a connect loads the panel, whose record box
// loads the motion-sequence window, which reads every record from the drive:
// a long row of exchanges with the progress window as the only feedback. No
// window event runs meanwhile, so no tick or disconnect can come between.
class FirstPollOnTheDrive : public RegisteredDrive, public ProgramFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(component.registered());
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        sim::addDriveBehaviours(drive);
        ASSERT_TRUE(connectAtStart(test.state, kCom, kBaud));
        ASSERT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        load();
        ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
        window->Show();
        ASSERT_FALSE(program.sequenceWindow().loaded());
        const parameter* available = list.getParameterByName(QStringLiteral("DATSET_AVAILCNT"));
        ASSERT_NE(available, nullptr);
        total = static_cast<int>(drive.value(available->Index, available->subindex).value_or(0));
        ASSERT_GE(total, 2) << "the sample drive holds too few records to see the list grow";
    }

    // The first poll; the record counts of every event-loop turn the poll
    // let run.
    std::vector<int> firstPoll()
    {
        const Datenliste& records = program.sequenceEditor().gDatenliste;
        std::vector<int> seen;
        bool polling = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (polling) seen.push_back(records.count());
        });
        turn.start();
        polling = true;
        window->StatusAktualisieren();
        polling = false;
        return seen;
    }
    bool seenGrowing(const std::vector<int>& seen) const
    {
        return std::any_of(seen.begin(), seen.end(), [this](int n) { return n > 0 && n < total; });
    }

    int total = 0;
};

TEST_F(FirstPollOnTheDrive, TheRecordsAreReadWithoutEventsAndTheWindowHoldsThemAll)
{
    const std::vector<int> seen = firstPoll();
    EXPECT_FALSE(seenGrowing(seen)) << "an event ran while the records were read";
    ASSERT_TRUE(program.sequenceWindow().loaded());
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), total);
    EXPECT_TRUE(program.operationPanel().panelLoaded());
    EXPECT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    EXPECT_TRUE(test.messages.shown.empty());
}

} // namespace
} // namespace qoma::guitest

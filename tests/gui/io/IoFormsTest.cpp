// The IO and capture windows' forms offscreen against the simulated drive:
// each drawn (a PNG for a reviewer), the row controls worked from the
// keyboard, their label boxes keeping their text, and a capture refresh that
// selects list entries without writing them back.
#include "io/IoDriveFixture.h"
#include "io/frmCapture.h"
#include "io/frmIO.h"
#include "io/IoWindows.h"
#include "io/frmIOflex.h"
#include "core/forms/ChildWindow.h"
#include "core/forms/Twips.h"
#include "support/Artefacts.h"
#include "support/ManualPollTimer.h"
#include "support/RestyleCount.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <cstdint>
#include <functional>
#include <optional>

namespace qoma::guitest {
namespace {

using namespace gui;

std::size_t writesSent(const sim::DriveCore& drive)
{
    std::size_t count = 0;
    for (const auto& r : drive.accessLog())
        if (r.kind == sim::AccessKind::Write) ++count;
    return count;
}

class IoFlexFormTest : public ::testing::Test, public IoDriveFixture {};

TEST_F(IoFlexFormTest, DrawsTheRowsAndTakesAForceFromTheKeyboard)
{
    ManualPollTimer timer(300);
    IoFlexLogic logic(test.state, list, timer, forcing);
    logic.activeFormName = [] { return QStringLiteral("frmIOflex"); };
    frmIOflex form(logic);
    logic.Form_Load();
    // As the status poll does while the window is visible.
    timer.setInterval(300);
    timer.start();
    logic.TimerIOflex_Timer();
    ASSERT_EQ(logic.state().digRows.size(), 7u);
    ASSERT_EQ(form.digRows.size(), 7u);
    ASSERT_EQ(form.anaRows.size(), 2u);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.digRows[2]->lblDigIO->text(), QStringLiteral("LI3"));
    EXPECT_TRUE(form.digRows[2]->optForceOffIO->isChecked());
    EXPECT_FALSE(form.digRows[4]->optForceOffIO->isVisible());
    // Keyboard: the row's chosen option has the focus, the arrow moves on.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.digRows[2]->optForceOffIO->setFocus();
    QTest::keyClick(form.digRows[2]->optForceOffIO, Qt::Key_Right);
    EXPECT_EQ(logic.state().digRows[2].option, DigForce::Low);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 4u);
    EXPECT_TRUE(form.digRows[2]->optForceLowIO->isChecked());
    EXPECT_TRUE(form.windowTitle().endsWith(test.state.str(3593)));
    // A label box keeps its text when typed into.
    form.digRows[0]->lblFunctionIO->setFocus();
    QTest::keyClicks(form.digRows[0]->lblFunctionIO, QStringLiteral("xyz"));
    EXPECT_EQ(form.digRows[0]->lblFunctionIO->text(), logic.state().digRows[0].function);
    // Enter in a set-value box sends it.
    form.anaRows[0]->txtSollAnaIO->setFocus();
    form.anaRows[0]->txtSollAnaIO->setText(QStringLiteral("321"));
    QTest::keyClick(form.anaRows[0]->txtSollAnaIO, Qt::Key_Return);
    EXPECT_EQ(object("ANALOG_FORCEVAL1"), 321u);
    saveArtefact(form, QStringLiteral("io-flexible"));
    // Closing with a signal forced asks first; Cancel keeps the window.
    form.close();
    EXPECT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(form.isVisible());
}

// The rows' label boxes as the row controls guard them: a click on a digital
// row's signal or function box puts the focus into the row's name box, and
// so does the capture row's position value into its caption; a box that keeps
// the focus keeps its text, a poll's new actual value included, until the
// focus has left it.
TEST_F(IoFlexFormTest, LabelBoxesHandTheFocusOnOrKeepTheirTextWhileTheyHaveIt)
{
    ManualPollTimer timer(300);
    IoFlexLogic logic(test.state, list, timer, forcing);
    logic.activeFormName = [] { return QStringLiteral("frmIOflex"); };
    frmIOflex form(logic);
    logic.Form_Load();
    timer.setInterval(300);
    timer.start();
    logic.TimerIOflex_Timer();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.digRows.size(), 7u);
    ASSERT_EQ(form.anaRows.size(), 2u);
    DigIORowWidget& row = *form.digRows[2];
    for (QLineEdit* box : {row.lblSigIO, row.lblFunctionIO}) {
        SCOPED_TRACE(box == row.lblSigIO ? "signal" : "function");
        form.anaRows[0]->txtSollAnaIO->setFocus();
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(row.lblDigIO->hasFocus());
        EXPECT_FALSE(box->hasFocus());
    }

    QLineEdit* actual = form.anaRows[1]->lblIstAnaIO;
    const QString before = actual->text();
    QTest::mouseClick(actual, Qt::LeftButton);
    ASSERT_TRUE(actual->hasFocus());
    // Channel 2 forced in the drive reports its forced value.
    setObject("ANALOG_FORCEVAL2", 1234);
    setObject("ANALOG_FORCEACT2", 1);
    logic.TimerIOflex_Timer();
    ASSERT_NE(logic.state().anaRows[1].actual, before);
    EXPECT_EQ(actual->text(), before);
    form.digRows[0]->optForceOffIO->setFocus();
    logic.TimerIOflex_Timer();
    EXPECT_EQ(actual->text(), logic.state().anaRows[1].actual);

    ManualPollTimer captureTimer;
    CaptureLogic capture(test.state, list, captureTimer);
    frmCapture captureForm(capture);
    ASSERT_TRUE(capture.Form_Load());
    capture.show();
    captureForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&captureForm));
    ASSERT_EQ(captureForm.rows.size(), 2u);
    QTest::mouseClick(captureForm.rows[1]->lblCapPosVal, Qt::LeftButton);
    EXPECT_TRUE(captureForm.rows[1]->lblCapPosTxt->hasFocus());
}

// Heads of one line stand apart: a gap between two texts, not touching.
void expectHeadsApart(const QWidget& frame)
{
    constexpr int kGap = 4;
    const auto labels = frame.findChildren<QLabel*>();
    for (const QLabel* a : labels)
        for (const QLabel* b : labels)
            if (a != b && a->y() == b->y() && a->x() < b->x()) {
                EXPECT_LE(a->x() + a->sizeHint().width() + kGap, b->x())
                    << a->text().toStdString() << " | " << b->text().toStdString();
            }
}

// Whether a box shows all of its text (the room inside its frame and the
// line edit's own margin of 2 pixels a side).
bool textFits(const QLineEdit& box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QRect room = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    return box.fontMetrics().horizontalAdvance(box.text()) + 4 <= room.width();
}

// A label of the window with exactly this text, shown on it.
const QLabel* labelShowing(const QWidget& where, const QString& text)
{
    for (const QLabel* label : where.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(where.window())) return label;
    return nullptr;
}

enum class Ink { Any, Red, Green };

// Whether the widget draws its text in that colour.
bool drawnIn(const QWidget& widget, Ink ink)
{
    if (ink == Ink::Any) return true;
    const QImage image = const_cast<QWidget&>(widget).grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (ink == Ink::Red && c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
            if (ink == Ink::Green && c.green() > 90 && c.red() < 60 && c.blue() < 60) return true;
        }
    return false;
}

// Both IO windows, each over a drive of its own: the flexible one over a
// servo drive, the fixed one over a stepper.
class BothIoWindows : public ::testing::Test {
protected:
    IoDriveFixture servo;
    ManualPollTimer flexTimer{300};
    IoFlexLogic flexLogic{servo.test.state, servo.list, flexTimer, servo.forcing};
    frmIOflex flex{flexLogic};
    IoDriveFixture stepper{kFixedIoSample, false};
    ManualPollTimer fixedTimer{1000};
    IoWindowLogic fixedLogic{stepper.test.state, stepper.list, stepper.access, fixedTimer, stepper.forcing};
    frmIO fixed{stepper.test.state, fixedLogic};
};
class IoWindowTexts : public BothIoWindows {};
class IoWindowRedraws : public BothIoWindows {};

// Every text the IO windows are given, where it shows: the flexible window
// keeps its design captions (German, not from the string table); the fixed
// window's column heads come from the string table, "Force" over each frame
// and its "0" head red, its "1" head green. Each shows whole, and each
// window shows its picture beside the forcing warning.
TEST_F(IoWindowTexts, EachGivenTextShowsWhereItBelongs)
{
    flexLogic.Form_Load();
    fixedLogic.show();

    // Until its first poll the flexible window keeps its design caption.
    EXPECT_EQ(flex.windowTitle(), QStringLiteral("flexible IO"));
    const struct {
        const QWidget* where;
        const char* place;
        const char* text;
        Ink ink = Ink::Any;
    } rows[] = {
        {flex.frameDig, "flexible, digital heads", "Dig IO"},
        {flex.frameDig, "flexible, digital heads", "Funktion"},
        {flex.frameDig, "flexible, digital heads", "Forcen"},
        {flex.frameDig, "flexible, digital heads", "aus"},
        {flex.frameDig, "flexible, digital heads", "0", Ink::Red},
        {flex.frameDig, "flexible, digital heads", "1", Ink::Green},
        {flex.frameAna, "flexible, analogue heads", "Ana IO"},
        {flex.frameAna, "flexible, analogue heads", "Wert"},
        {flex.frameAna, "flexible, analogue heads", "Name"},
        {flex.frameAna, "flexible, analogue heads", "Einstellwert"},
        {flex.frameAna, "flexible, analogue heads", "Forcen"},
        {flex.frameAna, "flexible, analogue heads", "aus"},
        {flex.frameAna, "flexible, analogue heads", "ein"},
        {fixed.frameInput, "fixed, inputs", "Pin"},
        {fixed.frameInput, "fixed, inputs", "Function"},
        {fixed.frameInput, "fixed, inputs", "off"},
        {fixed.frameInput, "fixed, inputs", "0", Ink::Red},
        {fixed.frameInput, "fixed, inputs", "1", Ink::Green},
        {fixed.frameInput, "fixed, inputs", "Force"},
        {fixed.frameOutput, "fixed, outputs", "Pin"},
        {fixed.frameOutput, "fixed, outputs", "Function"},
        {fixed.frameOutput, "fixed, outputs", "off"},
        {fixed.frameOutput, "fixed, outputs", "0", Ink::Red},
        {fixed.frameOutput, "fixed, outputs", "1", Ink::Green},
        {fixed.frameOutput, "fixed, outputs", "Force"},
        {fixed.frameAnalog, "fixed, analogue", "Pin"},
        {fixed.frameAnalog, "fixed, analogue", "Value"},
        {fixed.frameAnalog, "fixed, analogue", "Name"},
        {fixed.frameAnalog, "fixed, analogue", "Forced value"},
        {fixed.frameAnalog, "fixed, analogue", "off"},
        {fixed.frameAnalog, "fixed, analogue", "on"},
        {fixed.frameAnalog, "fixed, analogue", "Force"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.place) + ": " + row.text);
        const QLabel* label = labelShowing(*row.where, QString::fromUtf8(row.text));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(drawnIn(*label, row.ink));
    }
    for (const QWidget* frame : std::initializer_list<const QWidget*>{flex.frameDig, flex.frameAna, fixed.frameInput,
                                                                      fixed.frameOutput, fixed.frameAnalog})
        expectHeadsApart(*frame);
    // A new row shows " 1" until the first poll: whole.
    for (const DigIORowWidget* row : flex.digRows) {
        EXPECT_EQ(row->lblSigIO->text(), QStringLiteral(" 1"));
        EXPECT_TRUE(textFits(*row->lblSigIO));
    }
    // "Force" stands over the options' heads of its frame.
    for (const QWidget* frame : {static_cast<QWidget*>(fixed.frameInput), static_cast<QWidget*>(fixed.frameOutput)}) {
        const QLabel* force = labelShowing(*frame, QStringLiteral("Force"));
        const QLabel* off = labelShowing(*frame, QStringLiteral("off"));
        ASSERT_TRUE(force && off);
        EXPECT_LT(force->geometry().bottom(), off->y());
    }
    for (const QLabel* picture : {flex.Picture1, fixed.Picture1}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_TRUE(picture->isVisibleTo(picture->window()));
    }
    saveArtefact(flex, QStringLiteral("io-flexible-built"));
    saveArtefact(fixed, QStringLiteral("io-fixed-heads"));
}

class IoFixedFormTest : public ::testing::Test, public IoDriveFixture {
protected:
    IoFixedFormTest() : IoDriveFixture(kFixedIoSample, false) {}
};

TEST_F(IoFixedFormTest, DrawsTheFixedRowsAndForcesByClick)
{
    digital->setInputScript({{std::chrono::milliseconds(1000), 0x0005}});
    hold("DEVICE_ACTIVEDEVCTRL", 2);
    ManualPollTimer timer(1000);
    IoWindowLogic logic(test.state, list, access, timer, forcing);
    frmIO form(test.state, logic);
    logic.show();
    logic.refreshIO();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.rows[0]->lblSigIO->text(), QStringLiteral("1"));
    EXPECT_EQ(form.rows[2]->lblFunctionIO->text(), QStringLiteral("LIMP,CAP1"));
    EXPECT_FALSE(form.rows[4]->optForceOffIO->isVisible());
    QTest::mouseClick(form.rows[1]->optForceHighIO, Qt::LeftButton);
    EXPECT_EQ(object("IO_IOFORCEMASK"), 2u);
    EXPECT_EQ(form.rows[1]->lblSigIO->text(), QStringLiteral("1"));
    saveArtefact(form, QStringLiteral("io-fixed"));
    // Closing with forcing on asks; Cancel keeps it.
    test.messages.answers = {gui::answer::kCancel};
    bool unloaded = false;
    form.unload = [&unloaded] { unloaded = true; };
    form.close();
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(test.messages.shown.size(), 1u);
}

// Keys typed into channel 0's set value box, then Enter: the number the text
// begins with goes to the drive, halves to the even neighbour, a text without
// one as 0; a text that reading would take for another number (a decimal
// comma, a "0x") or a value the object's 16 bits cannot hold is refused with
// a message, and nothing is written.
TEST_F(IoFixedFormTest, EnterWritesTheNumberTheSetValueBoxBeginsWith)
{
    ManualPollTimer timer(1000);
    IoWindowLogic logic(test.state, list, access, timer, forcing);
    frmIO form(test.state, logic);
    logic.show();
    logic.refreshIO();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit* box = form.channels[0]->txtSollAnaIO;
    ASSERT_TRUE(box->isVisible());
    struct Row {
        const char* typed;
        std::optional<std::int32_t> written; // none: refused
        const char* refusal = " lies outside the range";
    };
    const Row rows[] = {
        {"12.5", 12},
        {"13.5", 14},
        {"7mV", 7},
        {"", 0},
        {"mV", 0},
        {"-2.5", -2},
        {"1,5", std::nullopt, " is not a whole number"},  // 1 for one and a half
        {"0x10", std::nullopt, " is not a whole number"}, // 0 for sixteen
        {"0X10", std::nullopt, " is not a whole number"},
        {"32767.4", 32767},
        {"32768", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        setObject("ANALOG_FORCEVAL1", 555);
        drive.clearAccessLog();
        test.messages.shown.clear();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(row.typed));
        ASSERT_EQ(box->text(), QString::fromLatin1(row.typed));
        QTest::keyClick(box, Qt::Key_Return);
        const std::vector<std::uint32_t> written = writesTo("ANALOG_FORCEVAL1");
        if (!row.written) {
            EXPECT_TRUE(written.empty());
            EXPECT_EQ(object("ANALOG_FORCEVAL1"), 555u);
            ASSERT_EQ(test.messages.shown.size(), 1u);
            EXPECT_TRUE(test.messages.shown[0].text.startsWith(QString::fromLatin1(row.typed) +
                                                                QString::fromLatin1(row.refusal)))
                << test.messages.shown[0].text.toStdString();
            continue;
        }
        EXPECT_TRUE(test.messages.shown.empty());
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(static_cast<std::int16_t>(written[0]), *row.written);
        EXPECT_EQ(static_cast<std::int16_t>(object("ANALOG_FORCEVAL1")), *row.written);
    }
}

// A poll whose signals are as before restyles no row of either IO window:
// a signal box's colour is set only when its signal changes.
TEST_F(IoWindowRedraws, APollThatChangesNoSignalRestylesNothing)
{
    flexLogic.activeFormName = [] { return QStringLiteral("frmIOflex"); };
    flexLogic.Form_Load();
    fixedLogic.show();
    const struct {
        const char* window;
        std::function<void()> poll;
        std::function<QString()> firstSignal;
    } windows[] = {
        {"flexible", [this] { flexLogic.TimerIOflex_Timer(); },
         [this] { return flex.digRows.empty() ? QString() : flex.digRows[0]->lblSigIO->text(); }},
        {"fixed", [this] { fixedLogic.refreshIO(); }, [this] { return fixed.rows[0]->lblSigIO->text(); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        w.poll();
        // The poll's signal, not the design's " 1".
        EXPECT_EQ(w.firstSignal(), QStringLiteral("0"));
        RestyleCount restyled;
        w.poll();
        w.poll();
        EXPECT_TRUE(restyled.seen.isEmpty()) << restyled.seen.join(QStringLiteral(", ")).toStdString();
    }
}

// A signal that comes and goes between polls turns its box green, then red
// again, in either IO window: its colour follows every change of the signal.
TEST_F(IoWindowRedraws, ASignalThatComesAndGoesTurnsItsBoxGreenThenRed)
{
    flexLogic.activeFormName = [] { return QStringLiteral("frmIOflex"); };
    flexLogic.Form_Load();
    fixedLogic.show();
    const struct {
        const char* window;
        IoDriveFixture& drive;
        std::function<void()> poll;
        std::function<QLineEdit*()> firstSignal;
    } windows[] = {
        {"flexible", servo, [this] { flexLogic.TimerIOflex_Timer(); },
         [this] { return flex.digRows.empty() ? nullptr : flex.digRows[0]->lblSigIO; }},
        {"fixed", stepper, [this] { fixedLogic.refreshIO(); }, [this] { return fixed.rows[0]->lblSigIO; }},
    };
    const struct {
        std::uint16_t inputs;
        const char* shown;
        Ink ink;
        Ink notInk;
    } steps[] = {
        {0x0000, "0", Ink::Red, Ink::Green},
        {0x0001, "1", Ink::Green, Ink::Red},
        {0x0000, "0", Ink::Red, Ink::Green},
    };
    for (const auto& w : windows) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(w.window) + ", signal " + step.shown);
            w.drive.digital->setInputScript({{std::chrono::milliseconds(1000), step.inputs}});
            w.poll();
            const QLineEdit* box = w.firstSignal();
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->text(), QString::fromLatin1(step.shown));
            EXPECT_TRUE(drawnIn(*box, step.ink));
            EXPECT_FALSE(drawnIn(*box, step.notInk));
        }
    }
}

class CaptureFormTest : public ::testing::Test, public IoDriveFixture {};

TEST_F(CaptureFormTest, ARefreshSelectsWithoutWritingAndAChoiceWrites)
{
    ManualPollTimer timer;
    CaptureLogic logic(test.state, list, timer);
    frmCapture form(logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    ASSERT_EQ(form.rows.size(), 2u);
    EXPECT_EQ(form.rows[0]->title(), QStringLiteral("Einheit - CAP1"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Schnelle Positionserfassung"));
    EXPECT_EQ(form.frameStatus->title(), QStringLiteral("Status"));
    // The longest entry fits its list; the lists stand side by side in the row, the row in the window.
    setObject("CAPT_CAP2ACTIVATE", 2);
    logic.UpdateCaptureComboBoxes();
    for (const CaptureRowWidget* row : form.rows) {
        ASSERT_EQ(row->cbCapStr->count(), 3);
        EXPECT_GE(row->cbCapStr->width(), row->cbCapStr->sizeHint().width());
        EXPECT_GE(row->cbCapConf->width(), row->cbCapConf->sizeHint().width());
        EXPECT_LT(row->cbCapConf->geometry().right(), row->cbCapStr->x());
        EXPECT_LE(row->cbCapStr->geometry().right(), row->width());
        EXPECT_LE(row->geometry().right(), form.width());
    }
    setObject("CAPT_CAP2ACTIVATE", 0);
    setObject("CAPT_CAP1CONFIG", 2);
    drive.clearAccessLog();
    logic.UpdateCaptureComboBoxes();
    EXPECT_EQ(form.rows[0]->cbCapConf->currentIndex(), 2);
    EXPECT_EQ(writesSent(drive), 0u);
    // Text typed into a list chooses nothing, Enter included.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QComboBox* config = form.rows[0]->cbCapConf;
    config->setFocus();
    drive.clearAccessLog();
    for (int entry = 0; entry < config->count(); ++entry) {
        QTest::keyClicks(config, config->itemText(entry).left(1));
        QTest::keyClick(config, Qt::Key_Return);
    }
    EXPECT_EQ(writesSent(drive), 0u);
    EXPECT_EQ(config->currentIndex(), 2);
    // The user's choice, from the keyboard.
    form.rows[1]->cbCapStr->setFocus();
    QTest::keyClick(form.rows[1]->cbCapStr, Qt::Key_Down);
    EXPECT_EQ(object("CAPT_CAP2ACTIVATE"), 1u);
    EXPECT_EQ(form.rows[1]->cbCapStr->currentIndex(), 1);
    saveArtefact(form, QStringLiteral("io-capture"));
}

class IoWindowsTest : public ::testing::Test, public IoDriveFixture {
protected:
    gui::IoWindows windows{gui::IoWindows::Surroundings{&test.state, &list, &access, {}, {}}};
};

TEST_F(IoWindowsTest, TheMainWindowsCloseResetsTheFlexibleWindowsForcing)
{
    test.state.gUseIoFlex = true;
    windows.showFlex();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows.flexForm()));
    // The status poll runs the window's timer while it is visible.
    ASSERT_TRUE(windows.flexStatus().isVisible());
    windows.flexStatus().pollTimer().setInterval(300);
    windows.flexStatus().pollTimer().start();
    windows.flex().clickDigForce(1, DigForce::High);
    windows.flex().clickAnaForce(2, AnaForce::On);
    ASSERT_FALSE(test.state.gNoForcing);
    windows.resetForcing();
    EXPECT_EQ(object("IO_DINFORCEMSK"), 0u);
    EXPECT_EQ(object("ANALOG_FORCEACT2"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    // Unloaded with nothing forced: no question, and the next showing builds anew.
    windows.unloadFlex();
    EXPECT_EQ(windows.flexForm(), nullptr);
    EXPECT_FALSE(test.state.gUseIoFlex);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(IoWindowsTest, AnUnloadWithForcingActiveAsksAndCancelKeepsTheWindow)
{
    test.state.gUseIoFlex = true;
    windows.showFlex();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows.flexForm()));
    windows.flex().clickDigForce(1, DigForce::Low);
    windows.flexStatus().pollTimer().setInterval(300);
    windows.flexStatus().pollTimer().start();
    windows.flex().TimerIOflex_Timer();
    ASSERT_FALSE(test.state.gNoForcing);
    test.messages.answers = {gui::answer::kCancel};
    windows.unloadFlex();
    EXPECT_NE(windows.flexForm(), nullptr);
    EXPECT_EQ(object("IO_DINFORCEMSK"), 1u);
}

class FixedIoWindowsTest : public ::testing::Test, public IoDriveFixture {
protected:
    FixedIoWindowsTest() : IoDriveFixture(kFixedIoSample, false) {}
    gui::IoWindows windows{gui::IoWindows::Surroundings{&test.state, &list, &access, {}, {}}};
};

TEST_F(FixedIoWindowsTest, TheMainWindowsCloseResetsTheFixedWindowsForcing)
{
    test.state.gUseIoFlex = false;
    windows.showFixed();
    windows.fixed().clickForce(8, DigForce::Low);
    ASSERT_EQ(object("IO_IOFORCEMASK"), 256u);
    windows.resetForcing();
    EXPECT_EQ(object("IO_IOFORCEMASK"), 0u);
    EXPECT_TRUE(test.state.gNoForcing);
    windows.unloadFixed();
    EXPECT_EQ(windows.fixedForm(), nullptr);
    // The form went by a deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Until the first poll the input rows show their design texts; the poll
// then shows each row's function as the drive's control source gives it.
TEST_F(FixedIoWindowsTest, UntilTheFirstPollTheInputRowsShowTheirDesignTexts)
{
    hold("DEVICE_ACTIVEDEVCTRL", 2);
    windows.showFixed();
    frmIO* form = windows.fixedForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const QString design =
        QStringLiteral("REF ( - )|LIMN (F_RESET)|LIMP ( ENABLE)|HALT ( HALT)|PWRR_B|PWRR_A|NO_FAULT|ACTIVE");
    const QString polled = QStringLiteral("REF|LIMN,CAP2|LIMP,CAP1|HALT|PWRR_B|PWRR_A|NO_FAULT|ACTIVE");
    const auto shown = [form] {
        QStringList texts;
        for (const DigIORowWidget* row : form->rows) {
            texts << row->lblFunctionIO->text();
            EXPECT_TRUE(textFits(*row->lblFunctionIO)) << row->lblFunctionIO->text().toStdString();
        }
        return texts.join(u'|').toStdString();
    };
    EXPECT_EQ(shown(), design.toStdString());
    saveArtefact(*form, QStringLiteral("io-fixed-before-the-first-poll"));
    windows.fixed().Timer1_Timer();
    EXPECT_EQ(shown(), polled.toStdString());
}

// The fixed window keeps its place in twips under "Windows", as every
// window does, and comes back there (a place where the whole window fits the
// test screen, which is not much larger than the window).
TEST_F(FixedIoWindowsTest, ThePlaceIsKeptInTwips)
{
    windows.showFixed();
    windows.fixedForm()->move(12, 8);
    windows.unloadFixed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmIO_Left")).toInt(), 180);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmIO_Top")).toInt(), 120);
    // Placed as it is built, before it shows (the test platform then puts the
    // inside of the window there, a real one its frame).
    windows.fixed();
    EXPECT_EQ(windows.fixedForm()->pos(), QPoint(12, 8));
}

// The windows in a main window's area, as the program holds them.
class IoWindowsInAnAreaTest : public ::testing::Test, public IoDriveFixture {
protected:
    explicit IoWindowsInAnAreaTest(const QString& sample = kServoSample, bool flexibleWords = true)
        : IoDriveFixture(sample, flexibleWords)
    {
        main.setCentralWidget(area);
        main.resize(1200, 900);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    gui::IoWindows windows{gui::IoWindows::Surroundings{&test.state, &list, &access, [this] { return &main; }, {}}};
};

// The polls take the area's current child for the active window only while
// it shows: a current child hidden is none.
TEST_F(IoWindowsInAnAreaTest, AHiddenCurrentChildIsNoActiveWindow)
{
    test.state.gUseIoFlex = true;
    windows.showFlex();
    QWidget& frame = gui::frameOf(*windows.flexForm());
    ASSERT_NE(&frame, windows.flexForm());
    ASSERT_EQ(static_cast<QWidget*>(area->currentSubWindow()), &frame);
    EXPECT_EQ(windows.flex().activeFormName(), QStringLiteral("frmIOflex"));
    frame.hide();
    ASSERT_EQ(static_cast<QWidget*>(area->currentSubWindow()), &frame);
    EXPECT_EQ(windows.flex().activeFormName(), QString());
}

// The flexible window's outer height, title bar and border included, is at
// least the warning label's bottom; rows that need more make the inside as
// tall as they need.
TEST_F(IoWindowsInAnAreaTest, TheFlexibleWindowsOuterHeightIsAtLeastTheWarningsBottom)
{
    struct Row {
        const char* what;
        bool digitalRows;
        bool rowsNeedMore; // than the warning's bottom
    };
    const Row rows[] = {
        {"the servo's digital and analogue rows", true, true},
        {"two analogue rows only", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.digitalRows) {
            hold("IO_DINAVAIL", 0);
            hold("IO_DOUTAVAIL", 0);
        }
        test.state.gUseIoFlex = true;
        windows.showFlex();
        ASSERT_NE(windows.flexForm(), nullptr);
        QWidget& form = *windows.flexForm();
        QWidget& frame = gui::frameOf(form);
        ASSERT_NE(&frame, &form);
        QCoreApplication::processEvents();
        const QMargins margins = frame.contentsMargins();
        const int border = margins.top() + margins.bottom();
        ASSERT_GT(border, 0);
        const int rowsHeight = twipsToPixels(windows.flex().state().innerHeight);
        const int warningBottom = twipsToPixels(IoFlexLogic::kWarningBottom);
        EXPECT_EQ(rowsHeight + border > warningBottom, row.rowsNeedMore);
        if (row.rowsNeedMore) {
            EXPECT_EQ(form.height(), rowsHeight);
            EXPECT_EQ(frame.height(), rowsHeight + border);
        } else {
            EXPECT_EQ(frame.height(), warningBottom);
            EXPECT_EQ(form.height(), warningBottom - border);
        }
        saveArtefact(frame, QStringLiteral("io-flex-outer-height-") + QString::number(&row - rows));
        windows.unloadFlex();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class FixedIoWindowsInAnAreaTest : public IoWindowsInAnAreaTest {
protected:
    FixedIoWindowsInAnAreaTest() : IoWindowsInAnAreaTest(kFixedIoSample, false) {}
};

// In the area the fixed window's place is its frame's, not that of its form
// inside the frame.
TEST_F(FixedIoWindowsInAnAreaTest, ThePlaceKeptIsTheFramesInTheArea)
{
    windows.showFixed();
    QWidget& frame = gui::frameOf(*windows.fixedForm());
    ASSERT_NE(&frame, windows.fixedForm());
    frame.move(45, 30);
    windows.unloadFixed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QSettings settings(QStringLiteral("TARVELIN"), test.state.gAppName);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmIO_Left")).toInt(), 45 * 15);
    EXPECT_EQ(settings.value(QStringLiteral("Windows/frmIO_Top")).toInt(), 30 * 15);
    windows.showFixed();
    EXPECT_EQ(gui::frameOf(*windows.fixedForm()).pos(), QPoint(45, 30));
}

} // namespace
} // namespace qoma::guitest

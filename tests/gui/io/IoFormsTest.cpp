// The IO and capture windows' forms offscreen against the simulated drive:
// each drawn (a PNG for a reviewer), the row controls worked from the
// keyboard, their label boxes keeping their text, and a capture refresh that
// selects list entries without writing them back.
#include "io/IoDriveFixture.h"
#include "io/frmCapture.h"
#include "io/frmIO.h"
#include "io/IoWindows.h"
#include "io/frmIOflex.h"
#include "support/Artefacts.h"
#include "support/ManualPollTimer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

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
    // The column heads: English from the string table, each whole.
    QStringList heads;
    for (QWidget* frame : {form.frameDig, form.frameAna})
        for (const QLabel* head : frame->findChildren<QLabel*>()) {
            heads << head->text();
            EXPECT_GE(head->width(), head->sizeHint().width()) << head->text().toStdString();
        }
    EXPECT_EQ(heads, QStringList({"Dig IO", "Function", "Force", "off", "0", "1", "Ana IO", "Value", "Name",
                                  "Set value", "Force", "off", "on"}));
    // Heads of one line stand apart.
    for (QWidget* frame : {form.frameDig, form.frameAna}) {
        const auto labels = frame->findChildren<QLabel*>();
        for (const QLabel* a : labels)
            for (const QLabel* b : labels)
                if (a != b && a->y() == b->y() && a->x() < b->x()) {
                    EXPECT_LT(a->x() + a->sizeHint().width(), b->x())
                        << a->text().toStdString() << " | " << b->text().toStdString();
                }
    }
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
    // The user's choice, from the keyboard.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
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

} // namespace
} // namespace qoma::guitest

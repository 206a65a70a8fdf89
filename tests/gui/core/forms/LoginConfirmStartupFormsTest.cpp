// The login, safety confirmation and start-up message windows offscreen:
// typed keys, modal answers scripted while the window waits, and each window
// rendered for review.
#include "core/forms/frmConfirm.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmStartUpMsg.h"
#include "support/Artefacts.h"
#include "support/TestState.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::saveArtefact;

// Runs the step once the modal window waits.
void whenShown(QDialog& dialog, std::function<void()> step)
{
    // Queue this before runModal(), whose event loop then runs it. The step must close the dialog
    // itself, or runModal() does not return. The dialog is also the timer's context, so nothing
    // fires once it is gone.
    QTimer::singleShot(0, &dialog, [&dialog, step = std::move(step)] {
        ASSERT_TRUE(dialog.isVisible());
        step();
    });
}

// The logic knows the expert code only through a hash of 318205, so a test logs in by typing those
// six digits. The order of the members matters: state, then logic, then form.
class LoginForm : public testing::Test {
protected:
    qoma::guitest::TestState t;
    LoginLogic logic{t.state, *ExpertCode::fromHash(ExpertCode::hashOf(QStringLiteral("318205"), 10))};
    frmLogin form{t.state, logic};
};

TEST_F(LoginForm, TypedCodeAndEnterLogInAsExpert)
{
    EXPECT_EQ(form.windowTitle(), "user dialog");
    EXPECT_EQ(form.okButton->text(), "Login EXPERT");
    EXPECT_EQ(form.cbUser->currentText(), "EXPERTE");
    whenShown(form, [this] {
        // The digits typed are 3 1 8 2 0 5 7 9; the field keeps the first six, which are exactly
        // the fixture's code.
        QTest::keyClicks(form.txtPwd, QStringLiteral("31a8.2%0579"));
        // Letters, points and percent signs never arrive; the seventh digit neither.
        EXPECT_EQ(form.txtPwd->text(), "318205");
        // Each character shows as "*".
        EXPECT_EQ(form.txtPwd->displayText(), "******");
        saveArtefact(form, QStringLiteral("frmLogin"));
        QTest::keyClick(form.txtPwd, Qt::Key_Return);
    });
    form.runModal();
    EXPECT_TRUE(t.state.gExpertMode);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(LoginForm, WrongCodeStaysOpenAndUserLevelHidesTheCode)
{
    whenShown(form, [this] {
        QTest::keyClicks(form.txtPwd, QStringLiteral("111111"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        // A refused code stays in the field: one backspace leaves five of its six digits.
        QTest::keyClick(form.txtPwd, Qt::Key_Backspace);
        EXPECT_EQ(form.txtPwd->text(), "11111");
        form.cbUser->setCurrentIndex(LoginLogic::kUserEntry);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        emit form.cbUser->activated(LoginLogic::kUserEntry);
        EXPECT_FALSE(form.txtPwd->isVisible());
        EXPECT_FALSE(form.okButton->isVisible());
        // With the login button hidden, Cancel is what ends the modal run, and the expert mode
        // stays off.
        QTest::mouseClick(form.cancelButton, Qt::LeftButton);
    });
    form.runModal();
    EXPECT_FALSE(t.state.gExpertMode);
}

class ConfirmForm : public testing::Test {
protected:
    qoma::guitest::TestState t;
    ConfirmLogic logic;
    frmConfirm form{t.state, logic};
};

TEST_F(ConfirmForm, AltFOnTheCloseButtonConfirms)
{
    whenShown(form, [this] {
        EXPECT_EQ(form.lblWarning->text(), "WARNING");
        EXPECT_TRUE(form.lblTextPunkt[1]->text().endsWith(
            QStringLiteral("Make sure that a functioning button for EMERGENCY STOP is within reach.")));
        saveArtefact(form, QStringLiteral("frmConfirm"));
        // Shift together with Alt+F must not confirm; the window stays open until the plain Alt+F
        // that follows.
        QTest::keyClick(form.closeButton, Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClick(form.closeButton, Qt::Key_F, Qt::AltModifier);
    });
    EXPECT_TRUE(form.runModal());
}

// The window has its design size, 7095 x 8775 twips at 15 twips to the
// pixel, whatever its texts; every paragraph is whole above the close button.
TEST_F(ConfirmForm, HasItsDesignSizeAndEveryTextFits)
{
    QSize shown;
    whenShown(form, [&] {
        shown = form.size();
        // mapTo() turns the label's lower edge into form coordinates, so it can be compared with
        // the button even if the label sits inside another widget.
        const int lastTextBottom = form.lblTextEnde->mapTo(&form, QPoint(0, form.lblTextEnde->height())).y();
        EXPECT_LE(lastTextBottom, form.closeButton->geometry().top());
        EXPECT_LE(form.closeButton->geometry().bottom(), form.height());
        // heightForWidth() is the height a label's text needs at its present width; a label lower
        // than that would cut its text off.
        for (QLabel* label : form.findChildren<QLabel*>())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        form.close();
    });
    form.runModal();
    // 7095 / 15 = 473 and 8775 / 15 = 585. The size was taken while the window was shown, since
    // the run is over by now.
    EXPECT_EQ(shown, QSize(473, 585));
}

TEST_F(ConfirmForm, CloseButtonAndCloseBoxRefuseEvenAfterAConfirmation)
{
    // The first run confirms on purpose: the same form then runs again, and an answer left over
    // from this run would make the later ones return true.
    whenShown(form, [this] { QTest::keyClick(form.closeButton, Qt::Key_F, Qt::AltModifier); });
    ASSERT_TRUE(form.runModal());
    whenShown(form, [this] { form.close(); });
    EXPECT_FALSE(form.runModal());
    whenShown(form, [this] { QTest::mouseClick(form.closeButton, Qt::LeftButton); });
    EXPECT_FALSE(form.runModal());
    EXPECT_EQ(form.closeButton->text(), "Close");
}

TEST(StartUpMsgForm, ShowsTheSectionsButtonsAndAnswers)
{
    qoma::guitest::TestState t;
    QFile ini(QDir(t.state.programFolder).filePath(QStringLiteral("startup.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The number in the section name is the one given to runModal(): 3 finds STARTUPMSG_BIT_3,
    // while 5 finds nothing. The file has to be closed before the run so that its content is on
    // disk.
    ini.write("[STARTUPMSG_BIT_3]\r\nMSG=The motor was replaced. Check the commutation offset before the first "
              "movement.\r\nOK=Acknowledge\r\nCANCEL=Later\r\nHELP=manual.pdf#Startup3\r\n");
    ini.close();
    StartUpMsgLogic logic(t.state, nullptr);
    frmStartUpMsg form(t.state, logic);
    whenShown(form, [&] {
        EXPECT_EQ(form.windowTitle(), "StartUpMessage");
        EXPECT_TRUE(form.buttonOK->isVisible());
        EXPECT_TRUE(form.buttonCancel->isVisible());
        EXPECT_TRUE(form.buttonHelp->isVisible());
        EXPECT_EQ(form.buttonHelp->text(), "Help");
        saveArtefact(form, QStringLiteral("frmStartUpMsg"));
        QTest::mouseClick(form.buttonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(form.runModal(3));

    // No section: the fallback text with a lone Cancel, which does not acknowledge.
    whenShown(form, [&] {
        EXPECT_EQ(form.lblMultiTextField->text(), "Bit = 5");
        EXPECT_FALSE(form.buttonOK->isVisible());
        EXPECT_FALSE(form.buttonHelp->isVisible());
        QTest::mouseClick(form.buttonCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form.runModal(5));
    // The close box neither.
    whenShown(form, [&] { form.close(); });
    // Message 3 has its section and an OK button, so the false answer comes from the way the
    // window was closed, not from a missing text.
    EXPECT_FALSE(form.runModal(3));
}

} // namespace

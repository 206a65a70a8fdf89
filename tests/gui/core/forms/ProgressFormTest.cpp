// The progress window's form: it draws the logic's state, puts in its
// captions at each load, loads an unloaded logic when it is shown, and shows
// the product text whole.
#include "core/ProgressLogic.h"
#include "core/forms/frmProgress.h"
#include "support/Artefacts.h"
#include "support/TestState.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

class ProgressForm : public testing::Test {
protected:
    qoma::guitest::TestState t;
    QWidget owner;
    ProgressLogic logic{t.state};
    frmProgress form{logic, t.state.strings, &owner};
};

TEST_F(ProgressForm, FollowsTheLogic)
{
    EXPECT_FALSE(form.isVisible());
    logic.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.lblProgress->text(), "Loading configuration...");
    logic.SetProgressKonst2(1);
    logic.SetProgressCount(40);
    EXPECT_EQ(form.progressBar->value(), 40);
    logic.setProductCode(QStringLiteral("TVD-340 Servo Drive"));
    EXPECT_EQ(form.lblProductCode->text(), "TVD-340 Servo Drive");
    logic.setProgressText(QStringLiteral(" Digital IO  LI3  "));
    EXPECT_EQ(form.lblProgress->text(), " Digital IO  LI3  ");
    logic.SetProgressCount(100);
    EXPECT_FALSE(logic.isLoaded());
    EXPECT_FALSE(form.isVisible());
    // Loaded anew, its own text again.
    logic.show();
    EXPECT_EQ(form.lblProgress->text(), "Loading configuration...");
}

TEST_F(ProgressForm, ShowingTheFormLoadsTheLogic)
{
    ASSERT_FALSE(logic.isLoaded());
    form.show();
    EXPECT_TRUE(logic.isLoaded());
    EXPECT_TRUE(t.state.gProgressActive);
}

// The connect writes the drive's maker, product and version into the window:
// the text shows whole, on a second line when it is longer than the window is
// wide.
TEST_F(ProgressForm, TheProductTextFits)
{
    logic.show();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char* text : {" TARVELIN - QSD-SIM - P21249V02 ",
                             " TARVELIN ANTRIEBSTECHNIK - QSD-SIM DOPPELACHSE 400V - P21249V02 "}) {
        SCOPED_TRACE(text);
        logic.setProductCode(QString::fromLatin1(text));
        // The window lays itself out anew as the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLabel& label = *form.lblProductCode;
        const int needed = label.hasHeightForWidth() ? label.heightForWidth(label.width()) : label.sizeHint().height();
        EXPECT_LE(needed, label.height());
        if (!label.wordWrap()) {
            EXPECT_LE(label.sizeHint().width(), label.width());
        }
        const QRect shown(label.mapTo(&form, QPoint(0, 0)), label.size());
        EXPECT_TRUE(form.rect().contains(shown));
        const QRect bar(form.progressBar->mapTo(&form, QPoint(0, 0)), form.progressBar->size());
        EXPECT_FALSE(shown.intersects(bar));
    }
    EXPECT_FALSE(qoma::guitest::saveArtefact(form, QStringLiteral("frmProgress-long-product")).isEmpty());
}

TEST_F(ProgressForm, RendersForReview)
{
    logic.show();
    logic.setProductCode(QStringLiteral(" TARVELIN - QSD-SIM - P21249V02 "));
    logic.SetProgressKonst2(1);
    logic.SetProgressCount(40);
    EXPECT_EQ(form.size(), QSize(390, 134));
    EXPECT_FALSE(qoma::guitest::saveArtefact(form, QStringLiteral("frmProgress")).isEmpty());
}

} // namespace

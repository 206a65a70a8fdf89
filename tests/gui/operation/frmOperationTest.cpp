// The operation panel's form offscreen: each tab's frame drawn from the
// logic's state (a PNG of each for a reviewer), and the encoder window.
#include "support/NeighbourDoubles.h"
#include "operation/DriveSequenceControl.h"
#include "operation/frmEncoderPositionSet.h"
#include "operation/frmOperation.h"
#include "params/ObjectAccessDouble.h"
#include "params/ParaListe.h"
#include "support/Artefacts.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

TEST(frmOperation, DrawsEveryTabsFrameAndTheEncoderWindow)
{
    TestSettings::clear();
    TestState test;
    test.state.gConnectionKind = 4;
    ObjectAccessDouble access;
    ParaListe list{ParameterContext{&test.state, &access}};
    ASSERT_TRUE(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")));
    qint16 index = 0;
    qint16 subindex = 0;
    ASSERT_TRUE(list.getIndexSubindex(QStringLiteral("DCOM_DRIVEMODES"), index, subindex));
    access.objects[{index, subindex}] = QStringLiteral("004F0025");
    NoMotionSequences sequences{list};
    PanelDrive drive{test.state, list, access};
    DriveSequenceControl editor{drive};
    OperationPanelLogic logic(test.state, list, access, sequences, editor);
    frmOperation form(test.state, logic);
    logic.Form_Load();
    EXPECT_FALSE(form.isVisible()); // hidden after the load
    logic.DialogeEnable(true, true);
    logic.show();
    ASSERT_EQ(form.OpmTabStrip->count(), 10);
    for (int i = 0; i < form.OpmTabStrip->count(); ++i) {
        form.OpmTabStrip->setCurrentIndex(i);
        EXPECT_EQ(form.frames->currentIndex(), logic.state().visibleFrame);
        const QString key = logic.state().tabs[i].key;
        saveArtefact(form, QStringLiteral("operation-tab-") + key);
    }
    EXPECT_EQ(form.OpmTabStrip->currentIndex(), 9);
    EXPECT_EQ(form.frames->currentIndex(), opframe::kMotionSequence);

    EncoderPositionLogic encoder(drive);
    frmEncoderPositionSet window(encoder);
    encoder.Form_Load();
    encoder.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lblEncoderName->text(), "Setencposusr");
    saveArtefact(window, QStringLiteral("operation-encoder-position"));
    window.close();
    EXPECT_FALSE(window.isVisible()); // hidden, not unloaded
}

} // namespace
} // namespace qoma::guitest

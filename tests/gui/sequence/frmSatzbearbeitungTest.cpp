// The record window's form offscreen over the simulated drive: the grid drawn
// with its colours, an open text editor and value list, the reduced mode,
// with pictures for a reviewer.
#include "SequenceFixture.h"

#include "sequence/frmSatzbearbeitung.h"
#include "support/Artefacts.h"
#include "support/ManualPollTimer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace qoma::guitest {
namespace {

using namespace gui;

class frmSatzbearbeitungTest : public SequenceFixture {};

TEST_F(frmSatzbearbeitungTest, DrawsTheRecordsTheirColoursAndTheEditors)
{
    driveRecord(0, 1, 1000, 500, 1);
    driveRecord(1, 2, -250, 800, 2);
    driveRecord(2, 0, 0, 0, -1);
    driveRecord(3, 4, 300, 0, 0);
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    EXPECT_FALSE(form.isVisible());
    logic.show();
    timer.fire();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Motion Sequence Mode"));
    EXPECT_EQ(form.sendButton->toolTip(), QStringLiteral("markierten Datensatz zu Antrieb senden"));
    EXPECT_TRUE(form.sendAllButton->isEnabled());
    EXPECT_EQ(form.lblXend->text(), QStringLiteral("XEND"));
    EXPECT_EQ(form.flxDatensatz->rowCount(), 17);
    EXPECT_EQ(form.flxDatensatz->columnCount(), 16);
    EXPECT_EQ(form.flxDatensatz->item(0, 4)->text(), QStringLiteral("Speed"));
    EXPECT_EQ(form.flxDatensatz->item(2, 2)->text(), QStringLiteral("-250"));
    EXPECT_EQ(form.flxDatensatz->item(3, 4)->background().color(), QColor(0xE1, 0xE1, 0xE1)); // type 0
    EXPECT_EQ(form.flxDatensatz->item(1, 0)->background().color(), QColor(0, 0xFF, 0));       // marked
    EXPECT_EQ(form.cbSatzbetrieb->currentText(), QStringLiteral("Sequential records"));
    saveArtefact(form, QStringLiteral("sequence-records"));

    logic.flxDatensatz_Click(1, 4);
    ASSERT_TRUE(form.txtEingabe->isVisible());
    EXPECT_EQ(form.txtEingabe->text(), QStringLiteral("500"));
    form.txtEingabe->setText(QStringLiteral("750"));
    emit form.txtEingabe->textEdited(QStringLiteral("750"));
    EXPECT_EQ(form.flxDatensatz->item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0)); // yellow
    saveArtefact(form, QStringLiteral("sequence-text-editor"));
    emit form.txtEingabe->returnPressed();
    EXPECT_FALSE(form.txtEingabe->isVisible());

    logic.flxDatensatz_Click(2, 1);
    ASSERT_TRUE(form.cbAuswahl->isVisible());
    EXPECT_EQ(form.cbAuswahl->count(), 5);
    saveArtefact(form, QStringLiteral("sequence-type-list"));
    emit form.cbAuswahl->activated(0);
    EXPECT_FALSE(form.cbAuswahl->isVisible());
    EXPECT_EQ(form.flxDatensatz->item(2, 2)->background().color(), QColor(0xE1, 0xE1, 0xE1));

    emit form.cbSatzbetrieb->activated(0);
    EXPECT_EQ(form.flxDatensatz->columnCount(), 10);
    saveArtefact(form, QStringLiteral("sequence-direct-selection"));
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(logic.state().loaded);
}

} // namespace
} // namespace qoma::guitest

// The editor and the operation panel together against the simulated drive:
// records edited in the record window, the panel's start refused while an
// edit is unsent, then the sequence run from the panel and its records
// stepping by the acknowledge bits and the active-record marker.
#include "SequenceFixture.h"

#include "operation/OperationPanelLogic.h"
#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "support/ManualPollTimer.h"

namespace qoma::guitest {
namespace {

using namespace gui;
using namespace std::chrono_literals;

class SequenceFromPanelTest : public SequenceFixture {
protected:
    SequenceFromPanelTest()
    {
        drive.setClock([this] { return now; });
        const auto control = [this](std::uint32_t word) {
            ASSERT_TRUE(drive.write(sim::drivestate::kStdIndex, sim::drivestate::kControlWordSub, word).ok());
        };
        control(sim::drivestate::kSwitchOn);
        control(sim::drivestate::kEnableOperation);
        set(sim::op::kSetPosition, 0);
    }
    void set(sim::op::Address a, std::int32_t v)
    {
        ASSERT_TRUE(drive.write(a.index, a.subindex, static_cast<std::uint32_t>(v)).ok());
    }
    // A second of drive time, then the editor's and the panel's polls.
    void tick()
    {
        now += 1s;
        editorTimer.fire();
        panel.IstwerteTimer_Timer();
    }

    sim::DriveClock::time_point now{};
    ManualPollTimer editorTimer;
    SatzbearbeitungLogic window{{&editor, &module, &editorTimer, {}, [] { return QStringLiteral("00000000"); }}};
    OperationPanelLogic panel{test.state, list, access, module, window};
};

TEST_F(SequenceFromPanelTest, RecordsEditedInTheWindowRunFromThePanel)
{
    driveRecord(0, 1, 0, 100, 1);
    driveRecord(1, 1, 0, 100, 2);
    driveRecord(2, 1, 0, 100, -1);
    set(sim::op::kSelectedRecord, 0);
    ASSERT_TRUE(window.Form_Load());
    editorTimer.job = [this] { window.timerLesewerte_Timer(); };
    editorTimer.fire();
    // Targets typed into the grid: 200, 400 and 600.
    for (int row = 1; row <= 3; ++row) {
        window.flxDatensatz_Click(row, seqcol::kTarget);
        window.txtEingabe_Change(QString::number(200 * row));
        window.txtEingabe_Enter();
    }
    panel.Form_Load();
    panel.show();
    const auto& tabs = panel.state().tabs;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].key.startsWith(QStringLiteral("10-"))) panel.OpmTabStrip_Click(i);
    ASSERT_EQ(panel.state().visibleFrame, opframe::kMotionSequence);
    // An unsent edit keeps the sequence from starting.
    panel.sequence().cmdStartSetData_Click();
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_EQ(test.messages.shown[0].text, test.state.str(3641));
    EXPECT_EQ(driveField(0, sim::op::kRecordTarget), 0);
    window.sendAllButton_Click();
    EXPECT_EQ(driveField(2, sim::op::kRecordTarget), 600);

    panel.sequence().cmdStartSetData_Click();
    EXPECT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(window.recordEditsChecked());
    QList<int> marked;
    bool xendSeenClear = false;
    for (int second = 0; second < 20 && !(xendSeenClear && window.state().lblXend == "XEND"); ++second) {
        tick();
        xendSeenClear = xendSeenClear || window.state().lblXend.isEmpty();
        if (marked.isEmpty() || marked.last() != window.state().markerRow) marked << window.state().markerRow;
    }
    EXPECT_TRUE(xendSeenClear);
    EXPECT_EQ(window.state().lblXend, QStringLiteral("XEND"));
    EXPECT_EQ(window.state().lblXerr, QString());
    EXPECT_EQ(marked.last(), 3); // the last record's row
    // Each record's row marked in its turn.
    EXPECT_LT(marked.indexOf(1), marked.indexOf(2));
    EXPECT_LT(marked.indexOf(2), marked.indexOf(3));
    EXPECT_GE(marked.indexOf(1), 0);
    EXPECT_EQ(drive.read(sim::op::kActualPosition.index, sim::op::kActualPosition.subindex).value, 600u);
}

} // namespace
} // namespace qoma::guitest

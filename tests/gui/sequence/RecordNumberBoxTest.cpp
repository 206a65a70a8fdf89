// The record window's number box against the simulated drive: the number the
// box's text is taken as is the record marked and sent, whatever blanks stand
// around it; a refused text marks and sends nothing new.
#include "SequenceFixture.h"

#include "sequence/RecordNames.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "support/ManualPollTimer.h"
#include "support/RecordingProgress.h"

namespace qoma::guitest {
namespace {

using namespace gui;

class RecordNumberBoxTest : public SequenceFixture {
protected:
    void SetUp() override
    {
        // Absolute records: their speed cells take typed values.
        for (int number = 0; number < 16; ++number) driveRecord(number, 1, 0, 10, -1);
        window = std::make_unique<SatzbearbeitungLogic>(SatzbearbeitungLogic::Surroundings{
            &editor, &module, &timer, [this] { return &progress; }, [] { return QStringLiteral("00200000"); }});
        ASSERT_TRUE(window->Form_Load());
        timer.job = [this] { window->timerLesewerte_Timer(); };
        ASSERT_TRUE(timer.fire());                          // XEND: transfers allowed
        ASSERT_EQ(window->state().flxDatensatz.Rows(), 17); // records 0 to 15
        access.onAccess = [this](qint16 index, qint16 subindex) {
            if (index == sim::op::kSelectedRecord.index && subindex == sim::op::kSelectedRecord.subindex) ++selections;
        };
    }
    // An unsent speed in the record's row, as typed into its cell.
    void editSpeed(int record, int speed)
    {
        window->flxDatensatz_Click(record + 1, seqcol::kSpeed);
        ASSERT_TRUE(window->state().txtEingabe.visible);
        window->txtEingabe_Change(QString::number(speed));
        window->txtEingabe_Enter();
    }
    int markedRow() const
    {
        int marked = -1;
        const RecordGrid& grid = window->state().flxDatensatz;
        for (int row = 1; row < grid.Rows(); ++row)
            if (grid.cell(row, seqcol::kNumber)->back == gridcolour::kMarked) {
                EXPECT_EQ(marked, -1) << "two rows marked";
                marked = row;
            }
        return marked;
    }

    ManualPollTimer timer;
    RecordingProgress progress;
    std::unique_ptr<SatzbearbeitungLogic> window;
    int selections = 0;
};

TEST_F(RecordNumberBoxTest, TheCheckedNumberIsTheRecordMarkedAndSent)
{
    const struct {
        const char16_t* typed;
        int record; // the record marked and sent; -1: refused, record 2 stays marked
    } cases[] = {
        {u"5", 5},         {u"\u00A05", 5},                    // no-break space
        {u"\r5", 5},       {u"\v5", 5},     {u"\u30005", 5},   // ideographic space
        {u" 7\u00A0", 7},  {u"\u00A00", 0}, {u"\u00A015", 15}, // the last record
        {u"5.5", -1},                                          // a fraction
        {u"16", -1},                                           // one past the last record
        {u"\u00A016", -1}, {u"-1", -1},     {u"five", -1},     {u"5x", -1}, {u"", -1},
    };
    int speed = 100;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        window->txtSollPos_Change(QStringLiteral("2"));
        const int record = c.record < 0 ? 5 : c.record;
        editSpeed(record, ++speed);
        const std::int32_t before = driveField(record, sim::op::kRecordSpeed);
        window->txtSollPos_Change(typed);
        EXPECT_EQ(markedRow(), (c.record < 0 ? 2 : c.record) + 1);
        selections = 0;
        window->sendButton_Click();
        if (c.record < 0) {
            // Record 2 has nothing unsent: nothing is selected, the edit waits.
            EXPECT_EQ(window->state().txtSollPos, QStringLiteral("2"));
            EXPECT_EQ(selections, 0);
            EXPECT_EQ(driveField(record, sim::op::kRecordSpeed), before);
        } else {
            EXPECT_EQ(window->state().txtSollPos, typed);
            EXPECT_GT(selections, 0);
            EXPECT_EQ(drive.read(sim::op::kSelectedRecord.index, sim::op::kSelectedRecord.subindex).value,
                      static_cast<std::uint32_t>(c.record));
            EXPECT_EQ(driveField(record, sim::op::kRecordSpeed), speed);
        }
    }
}

} // namespace
} // namespace qoma::guitest

// The outline printed below a recording's chart, and the comment cut into rows.
#include "RecordWindowFixture.h"
#include "recordwindow/CommentLogic.h"
#include "recordwindow/RecordingPrintout.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

TEST(RecordingPrintout, CommentRows)
{
    EXPECT_TRUE(commentRows(QString()).isEmpty());
    const QString long200(200, QLatin1Char('x'));
    EXPECT_EQ(commentRows(long200), (QStringList{QString(80, 'x'), QString(80, 'x'), QString(40, 'x')}));
    EXPECT_EQ(commentRows(QString(80, 'y')), QStringList{QString(80, 'y')});
    EXPECT_EQ(commentRows(QStringLiteral("a\\r\\n\\R\\Nb\\r\\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // Backslashes are kept escaped; they print as typed.
    EXPECT_EQ(commentRows(QStringLiteral("Log in C:\\\\new\\\\run\\r\\nend")),
              (QStringList{QStringLiteral("Log in C:\\new\\run"), QStringLiteral("end")}));
}

// A comment typed in the comment window prints line by line: its breaks
// never print as the escaped characters it is kept with.
TEST(RecordingPrintout, CommentFromTheCommentWindowPrintsItsLines)
{
    const struct {
        const char* typed;
        QStringList rows;
    } rows[] = {
        {"first\nsecond", {QStringLiteral("first"), QStringLiteral("second")}},
        {"first\r\n\r\nthird\n", {QStringLiteral("first"), QString(), QStringLiteral("third")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        RecorderState rec;
        CommentLogic comment(rec);
        comment.show();
        comment.rtbEdit_Change(QString::fromLatin1(row.typed));
        comment.okButton_Click();
        EXPECT_EQ(commentRows(rec.gScopeComment), row.rows);
    }
}

class RecordingOutline : public RecordWindowFixture {
protected:
    QList<PrintItem> rowsNamed(const QList<PrintItem>& outline, const QString& start) const
    {
        QList<PrintItem> found;
        for (const PrintItem& item : outline)
            if (item.kind == PrintItem::Kind::Row && item.name.trimmed().startsWith(start)) found << item;
        return found;
    }
};

// The signal row prints the first signal as its value and the others
// behind it as its unit; the tune signal row prints labelSignal's caption
// as its value and the chosen test signal as its unit.
TEST_F(RecordingOutline, SignalsTriggerAndTuneRows)
{
    load();
    const struct {
        std::vector<int> entries; // Voltage, Actual, Speed, Current
        const char* value;
        const char* unit;
    } lists[] = {
        {{}, "", ""},
        {{2}, "Speed", ""},
        {{2, 1, 0}, "Speed", ", Actual, Voltage"},
        {{3, 2, 1, 0}, "Current", ", Speed, Actual, Voltage"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.unit);
        logic->RemoveAllSignal();
        for (int entry : list.entries) logic->cbSignale_Click(entry);
        const auto signal = rowsNamed(recordingOutline(logic->state(), QString(), app.state.strings),
                                      QStringLiteral("Signal"));
        ASSERT_EQ(signal.size(), 2);
        EXPECT_EQ(signal[0].name, QStringLiteral("      Signal"));
        EXPECT_EQ(signal[0].value, QString::fromLatin1(list.value));
        EXPECT_EQ(signal[0].unit, QString::fromLatin1(list.unit));
        EXPECT_EQ(signal[1].name, QStringLiteral("            Signal"));
        EXPECT_EQ(signal[1].value, QStringLiteral("Signal"));
        EXPECT_EQ(signal[1].unit, QStringLiteral("square symetric"));
    }
    logic->RemoveAllSignal();
    for (int entry : {2, 1, 0}) logic->cbSignale_Click(entry);
    logic->cbSlope_Click(1);
    auto outline = recordingOutline(logic->state(), QStringLiteral("note"), app.state.strings);
    EXPECT_EQ(rowsNamed(outline, QStringLiteral("Sampling signals")).first().value, QStringLiteral("333"));
    EXPECT_EQ(rowsNamed(outline, QStringLiteral("Value")).size(), 1); // an edge: one value row
    EXPECT_EQ(outline.last(), (PrintItem{PrintItem::Kind::Row, QStringLiteral("note"), {}, {}, false, false}));

    logic->cbSlope_Click(5); // Binary AND
    outline = recordingOutline(logic->state(), QString(), app.state.strings);
    const auto values = rowsNamed(outline, QStringLiteral("Mask"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].unit, QStringLiteral("unit"));
    EXPECT_EQ(rowsNamed(outline, QStringLiteral("Value")).first().unit, QStringLiteral("unit"));
    EXPECT_EQ(outline.last().kind, PrintItem::Kind::Heading); // an empty comment: its heading alone
}

} // namespace

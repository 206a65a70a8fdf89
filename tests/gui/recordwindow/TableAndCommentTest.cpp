// The curve table read from the chart, and the recording comment kept on one
// line.
#include "recorder/RecorderState.h"
#include "recordwindow/CommentLogic.h"
#include "recordwindow/CurveTableModel.h"
#include "recordwindow/RecordingChart.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

// A chart as the drawing leaves it: a time axis and one channel per value axis.
void draw(RecordingChart& chart, int channels, int points)
{
    chart.removeAll();
    chart.setAxisTitle(ChartAxis::X, chart.addAxis(ChartAxis::X), QStringLiteral("Time [ms]"));
    for (int k = 0; k < channels; ++k) {
        const int c = chart.addChannel();
        chart.setAxisTitle(ChartAxis::Y, chart.addAxis(ChartAxis::Y), QStringLiteral("S%1   [ u ]").arg(k));
        QVector<double> x, y;
        for (int p = 1; p <= points; ++p) {
            x << p * 0.25;
            y << (k + 1) * 10 + p;
        }
        chart.addPoints(c, x, y);
    }
}

TEST(CurveTable, RowsAndColumnsFollowTheChart)
{
    RecordingChart chart;
    CurveTableModel table(QLocale::c());
    EXPECT_FALSE(table.TabelleFuellen(chart, true)); // no axis yet
    draw(chart, 3, 500);
    EXPECT_FALSE(table.TabelleFuellen(chart, false)); // no recording
    EXPECT_EQ(table.rowCount(), 0);
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.rowCount(), 500);
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time [ms]"));
    EXPECT_EQ(table.data(table.index(499, 0)).toString(), QStringLiteral("125"));
    EXPECT_EQ(table.data(table.index(0, 3)).toString(), QStringLiteral("31"));

    draw(chart, 1, 3);
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.rowCount(), 3);

    // A chart whose channels hold no points: new headers over the first row
    // as it was; the rows after it are gone.
    draw(chart, 2, 0);
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.columnCount(), 3);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.headerData(2, Qt::Horizontal).toString(), QStringLiteral("S1   [ u ]"));
    EXPECT_EQ(table.data(table.index(0, 0)).toString(), QStringLiteral("0.25"));
    EXPECT_EQ(table.data(table.index(0, 1)).toString(), QStringLiteral("11"));
    EXPECT_EQ(table.data(table.index(0, 2)).toString(), QString());

    draw(chart, 1, 2);
    chart.setAxisTitle(ChartAxis::X, 0, QStringLiteral("Time [µs]"));
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.data(table.index(1, 0)).toString(), QStringLiteral("500"));
}

TEST(CurveTable, CopiedTextForASpreadsheet)
{
    RecordingChart chart;
    draw(chart, 2, 2);
    CurveTableModel table(QLocale(QLocale::German));
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.copyAll(), QStringLiteral("\tS0   [ u ]\tS1   [ u ]\r\n0,25\t11\t21\r\n0,5\t12\t22\r\n"));
    EXPECT_EQ(table.copySelection(0, 1, 1, 2), QStringLiteral("11\t21\r12\t22"));

    // The user's decimal separator and no group separator, which a
    // spreadsheet would take for a decimal one.
    chart.removeAll();
    chart.setAxisTitle(ChartAxis::X, chart.addAxis(ChartAxis::X), QStringLiteral("Time [ms]"));
    chart.setAxisTitle(ChartAxis::Y, chart.addAxis(ChartAxis::Y), QStringLiteral("S0   [ u ]"));
    chart.addPoints(chart.addChannel(), {1000.25}, {-1234567.5});
    ASSERT_TRUE(table.TabelleFuellen(chart, true));
    EXPECT_EQ(table.copyAll(), QStringLiteral("\tS0   [ u ]\r\n1000,25\t-1234567,5\r\n"));
}

TEST(RecordingComment, KeptOnOneLineAndShownAsLines)
{
    RecorderState rec;
    CommentLogic comment(rec);
    comment.show();
    EXPECT_TRUE(comment.text().isEmpty());
    comment.rtbEdit_Change(QStringLiteral("first\r\nsecond"));
    comment.okButton_Click();
    EXPECT_FALSE(comment.visible());
    EXPECT_EQ(rec.gScopeComment, QStringLiteral("first\\r\\nsecond"));
    CommentLogic again(rec);
    again.show();
    EXPECT_EQ(again.text(), QStringLiteral("first\r\nsecond"));
    again.rtbEdit_Change(QString(300, QLatin1Char('x')));
    EXPECT_EQ(again.text().size(), CommentLogic::kMaxLength);
}

TEST(RecordingComment, HiddenWindowTakesTheCommentLoadedMeanwhile)
{
    RecorderState rec;
    CommentLogic comment(rec);
    comment.show();
    comment.rtbEdit_Change(QStringLiteral("old"));
    comment.okButton_Click();
    rec.gScopeComment = QStringLiteral("from the file"); // a parameter file was loaded
    comment.show();
    EXPECT_EQ(comment.text(), QStringLiteral("from the file"));
    comment.okButton_Click();
    EXPECT_EQ(rec.gScopeComment, QStringLiteral("from the file"));

    // The user's own unsaved text stays while the stored comment is unchanged.
    comment.show();
    comment.rtbEdit_Change(QStringLiteral("typing"));
    comment.cancelButton_Click();
    comment.show();
    EXPECT_EQ(comment.text(), QStringLiteral("typing"));
}

} // namespace

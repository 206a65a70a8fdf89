// The chart drawn from a decoded recording, read through the recording chart:
// channels, axes, points, ranges and the data cursors.
#include "RecordWindowFixture.h"
#include "recorder/OrsaBufferBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

class ChartDrawing : public RecordWindowFixture {
protected:
    // The signals in the window's list taken into the slots, then the record decoded.
    void record(const QStringList& signalNames, const OrsaBufferBuilder& buffer)
    {
        load();
        for (const QString& name : signalNames) logic->cbSignale_Click(int(logic->state().cbSignale.items.indexOf(name)));
        logic->getRecordingValues();
        QString error;
        auto decoded = orsaParam::decode(buffer.text(), nullptr, &error);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        rec.gOrsaParam = *decoded;
        rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    }
};

TEST_F(ChartDrawing, OneChannelAndValueAxisPerSignalOnACommonTimeAxis)
{
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(2, 4);
    buffer.sampleTime = 250;
    // Speed (UINT32) and Actual (INT32, one decimal), point by point.
    buffer.samples = {100, 0xFFFFFFF6, 200, 5, 300, 10, 400, 12345};
    record({QStringLiteral("Speed"), QStringLiteral("Actual")}, buffer);
    logic->Zeichnen();

    ASSERT_EQ(chart.xAxes.size(), 1);
    EXPECT_EQ(chart.xAxes[0].title, QStringLiteral("Time [ms]"));
    EXPECT_EQ(chart.xAxes[0].min, 0);
    EXPECT_EQ(chart.xAxes[0].span, 1.0);
    ASSERT_EQ(chart.channels.size(), 2);
    ASSERT_EQ(chart.yAxes.size(), 2);
    EXPECT_EQ(chart.channels[0].title, QStringLiteral("Speed"));
    EXPECT_EQ(chart.channels[1].yAxisName, QStringLiteral("Y-Axis 2"));
    EXPECT_EQ(chart.channels[0].x, (QVector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(chart.channels[0].y, (QVector<double>{100, 200, 300, 400}));
    EXPECT_EQ(chart.channels[1].y, (QVector<double>{-1, 0.5, 1, 1234.5}));
    EXPECT_EQ(chart.yAxes[0].title, QStringLiteral("Speed   [  ]"));
    EXPECT_EQ(chart.yAxes[0].color, chart.channels[0].color);
    // Fitted to 100..400 and widened by 2.5 % on either side.
    EXPECT_DOUBLE_EQ(chart.yAxes[0].min, 92.5);
    EXPECT_DOUBLE_EQ(chart.yAxes[0].span, 315);

    // Both data cursors, hidden, on their channels; their buttons usable.
    ASSERT_EQ(chart.cursors.size(), 2);
    EXPECT_EQ(chart.cursors[1].channel, 1);
    EXPECT_FALSE(chart.cursors[0].visible);
    for (int b : {button::kCursor1, button::kCursor1Type, button::kCursor2, button::kCursor2Type})
        EXPECT_TRUE(logic->state().buttonEnabled[b - 1]) << b;
    EXPECT_EQ(logic->members().timeAxisSpan, 1.0);

    // "Graphic view" draws the same picture again.
    logic->Toolbar_ButtonClick(button::kGraphicView);
    EXPECT_EQ(chart.removals, 2);
    EXPECT_EQ(chart.channels.size(), 2);
}

TEST_F(ChartDrawing, OneChannelLeavesTheSecondCursorOut)
{
    record({QStringLiteral("Speed")}, OrsaBufferBuilder::counting(1, 3));
    logic->Zeichnen();
    EXPECT_EQ(chart.cursors.size(), 1);
    EXPECT_FALSE(logic->state().buttonEnabled[button::kCursor2 - 1]);
    EXPECT_FALSE(logic->state().buttonEnabled[button::kCursor2Type - 1]);
}

TEST_F(ChartDrawing, SignalsOfOneUnitShareOneRangeAndOthersKeepTheirs)
{
    // Voltage has its unit from the list; give Speed and Current one unit, Actual another.
    load();
    for (const auto& entry : rec.gSignalCatalogue) {
        if (entry->ShortName == QStringLiteral("Speed") || entry->ShortName == QStringLiteral("Current"))
            entry->Unit = QStringLiteral("1/min");
        if (entry->ShortName == QStringLiteral("Actual")) entry->Unit = QStringLiteral("A");
    }
    for (const char* name : {"Speed", "Actual", "Current"})
        logic->cbSignale_Click(int(logic->state().cbSignale.items.indexOf(QString::fromLatin1(name))));
    logic->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(3, 2);
    buffer.samples = {0, 1000, 40, 100, 2000, 80}; // Speed 0..100, Actual 100..200, Current 40..80
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    logic->Zeichnen();
    ASSERT_EQ(chart.yAxes.size(), 3);
    EXPECT_DOUBLE_EQ(chart.yAxes[0].min, -2.5);
    EXPECT_DOUBLE_EQ(chart.yAxes[0].span, 105);
    EXPECT_DOUBLE_EQ(chart.yAxes[2].min, -2.5);
    EXPECT_DOUBLE_EQ(chart.yAxes[2].span, 105);
    EXPECT_DOUBLE_EQ(chart.yAxes[1].min, 97.5); // A stands alone
}

// Units u, w, u, u: axis 1 keeps its own range; axis 0 heads the group of
// axes 0, 2 and 3, but axis 2 heads one of its own with axis 3 (its taken
// flag was cleared while axis 1 scanned), whose range is set last.
TEST_F(ChartDrawing, AxesOfOneUnitTakeTheRangesOfTheirGroupsInAxisOrder)
{
    load();
    const QStringList units = {QStringLiteral("u"), QStringLiteral("w"), QStringLiteral("u"), QStringLiteral("u")};
    const QStringList names = {QStringLiteral("Speed"), QStringLiteral("Actual"), QStringLiteral("Current"),
                               QStringLiteral("Voltage")};
    for (int i = 0; i < 4; ++i) {
        logic->GetSignalParamByShortName(names[i])->Unit = units[i];
        logic->cbSignale_Click(int(logic->state().cbSignale.items.indexOf(names[i])));
    }
    logic->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(4, 2);
    buffer.samples = {0, 500, 40, 1000, 100, 600, 80, 3000}; // u: 0..100, 40..80, 1000..3000 (one decimal: 100..300)
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    logic->Zeichnen();
    ASSERT_EQ(chart.yAxes.size(), 4);
    // Widened by 2.5 %: axis 0 -2.5..102.5, axis 2 39..81, axis 3 95..305.
    EXPECT_DOUBLE_EQ(chart.yAxes[0].min, -2.5);
    EXPECT_DOUBLE_EQ(chart.yAxes[0].span, 307.5);
    for (int axis : {2, 3}) {
        EXPECT_DOUBLE_EQ(chart.yAxes[axis].min, 39) << axis;
        EXPECT_DOUBLE_EQ(chart.yAxes[axis].span, 266) << axis;
    }
    EXPECT_DOUBLE_EQ(chart.yAxes[1].min, 49.75); // w alone: 50..60 widened
    EXPECT_DOUBLE_EQ(chart.yAxes[1].span, 10.5);
}

TEST_F(ChartDrawing, CursorsTakeTheirChannelsColoursAndKeepTheirIndexes)
{
    record({QStringLiteral("Speed"), QStringLiteral("Actual")}, OrsaBufferBuilder::counting(2, 3));
    logic->Zeichnen();
    ASSERT_EQ(chart.cursors.size(), 2);
    EXPECT_EQ(chart.cursors[0].color, chart.channels[0].color);
    EXPECT_EQ(chart.cursors[1].color, chart.channels[1].color);

    logic->RemoveAllSignal();
    logic->cbSignale_Click(2);
    logic->getRecordingValues();
    rec.gOrsaParam = *orsaParam::decode(OrsaBufferBuilder::counting(1, 3).text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    logic->Zeichnen();
    EXPECT_FALSE(logic->state().buttonEnabled[button::kCursor2 - 1]);
    EXPECT_EQ(logic->members().cursor2Index, 1);
}

TEST_F(ChartDrawing, ClickedChannelBringsItsAxisToTheFront)
{
    record({QStringLiteral("Speed"), QStringLiteral("Actual"), QStringLiteral("Voltage")},
           OrsaBufferBuilder::counting(3, 2));
    logic->Zeichnen();
    const auto order = [this] {
        return QList<int>{chart.yAxes[0].z, chart.yAxes[1].z, chart.yAxes[2].z};
    };
    EXPECT_EQ(order(), (QList<int>{0, 1, 2}));
    logic->iPlotX1_OnClickChannel(0);
    EXPECT_EQ(order(), (QList<int>{2, 1, 0}));
    logic->iPlotX1_OnClickChannel(0);
    EXPECT_EQ(order(), (QList<int>{2, 1, 0}));
    logic->iPlotX1_OnClickChannel(1);
    EXPECT_EQ(order(), (QList<int>{1, 2, 0}));
}

TEST_F(ChartDrawing, RecordWithoutChannelsLeavesTheChart)
{
    load();
    chart.addChannel();
    logic->Zeichnen();
    EXPECT_EQ(chart.removals, 0);
    EXPECT_EQ(chart.channels.size(), 1);
}

} // namespace

/*
 * Implements the ScopeChart interface in memory, with public lists that a test can read directly.
 * The add calls return zero-based indexes, and later calls use them to reach an element, with
 * checked() throwing on a bad one. Channels are tied to axes by name and cursors to channels by
 * index, so axes and channels come first, then points, then whatever is computed from the points,
 * such as a fitted range or a cursor position.
 */
#pragma once
// The recording window's chart as tests see it: keeps the axes, channels,
// points and cursors it was given and the toolbar commands it was sent, in
// order, so a test reads what the window drew without pixels.

#include "recordwindow/ScopeChart.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qoma::guitest {

class RecordingChart : public gui::ScopeChart {
public:
    // The range is kept as start and length, not start and end: 20 to 70 is min 20, span 50.
    struct Axis {
        QString name;
        QString title;
        double min = 0;
        double span = 100;
        quint32 color = 0;
        bool reversed = false;
        int z = 0;
    };
    // A point is the same index in x and y, so both must grow by the same number of values.
    struct Channel {
        QString title;
        QString xAxisName;
        QString yAxisName;
        quint32 color = 0;
        QVector<double> x;
        QVector<double> y;
    };
    struct Cursor {
        int channel = 0;
        bool visible = false;
        int style = 0;
        quint32 color = 0;
        // An index into the channel's points, not a coordinate; cursorX() and cursorY() look the
        // position up on each call.
        int sample = 0;
    };

    double zoomFactor = 0;
    QList<gui::ChartCommand> commands;
    QList<Axis> xAxes;
    QList<Axis> yAxes;
    QList<Channel> channels;
    QList<Cursor> cursors;
    // Rises with each removeAll(), so a test can tell one drawing from the next. The counters, the
    // commands and the zoom factor outlast a removal.
    int removals = 0;
    int clipboardCopies = 0;

    void setZoomFactor(double factor) override { zoomFactor = factor; }
    void command(gui::ChartCommand c) override { commands << c; }

    void removeAll() override
    {
        ++removals;
        xAxes.clear();
        yAxes.clear();
        channels.clear();
        // Cursors go together with the channels, as they hold channel indexes that would otherwise
        // point at nothing or at a later channel.
        cursors.clear();
    }
    int addAxis(gui::ChartAxis kind) override
    {
        auto& list = axes(kind);
        Axis axis;
        // Names count from 1 while indexes count from 0: the first Y axis is "Y-Axis 1" at index
        // 0. After removeAll() the numbering starts again.
        axis.name = QStringLiteral("%1-Axis %2").arg(kind == gui::ChartAxis::X ? 'X' : 'Y').arg(list.size() + 1);
        axis.min = 0;
        axis.z = int(list.size());
        list << axis;
        return int(list.size()) - 1;
    }
    int axisCount(gui::ChartAxis kind) const override { return int(axes(kind).size()); }
    void setAxisTitle(gui::ChartAxis kind, int axis, const QString& title) override { at(kind, axis).title = title; }
    QString axisTitle(gui::ChartAxis kind, int axis) const override { return at(kind, axis).title; }
    void setAxisRange(gui::ChartAxis kind, int axis, double min, double span) override
    {
        at(kind, axis).min = min;
        at(kind, axis).span = span;
    }
    double axisMin(gui::ChartAxis kind, int axis) const override { return at(kind, axis).min; }
    double axisSpan(gui::ChartAxis kind, int axis) const override { return at(kind, axis).span; }
    void setAxisColor(gui::ChartAxis kind, int axis, quint32 color) override { at(kind, axis).color = color; }
    // Spans the values of every channel bound to this axis by name: 3, -2 and 7 give min -2 and
    // span 9. Without any value the range stays as it was, and a single value gives span 0.
    void fitAxisToData(gui::ChartAxis kind, int axis) override
    {
        Axis& a = at(kind, axis);
        bool any = false;
        double lo = 0;
        double hi = 0;
        for (const Channel& c : channels) {
            if ((kind == gui::ChartAxis::X ? c.xAxisName : c.yAxisName) != a.name) continue;
            for (double v : kind == gui::ChartAxis::X ? c.x : c.y) {
                // The first value sets both ends, so the initial zeros never widen the range of
                // data that lies wholly above or below 0.
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        }
        if (any) {
            a.min = lo;
            a.span = hi - lo;
        }
    }
    int axisZOrder(int yAxis) const override { return at(gui::ChartAxis::Y, yAxis).z; }
    void setAxisZOrder(int yAxis, int z) override { at(gui::ChartAxis::Y, yAxis).z = z; }
    bool axisReversed(int yAxis) const override { return at(gui::ChartAxis::Y, yAxis).reversed; }
    void setAxisReversed(int yAxis, bool reversed) override { at(gui::ChartAxis::Y, yAxis).reversed = reversed; }

    int addChannel() override
    {
        Channel channel;
        // Gives each channel of a drawing its own colour, 0x100, then 0x200, so a test can see
        // which one was passed on.
        channel.color = quint32(0x100 * (channels.size() + 1));
        channels << channel;
        return int(channels.size()) - 1;
    }
    int channelCount() const override { return int(channels.size()); }
    void setChannelTitle(int channel, const QString& title) override { chan(channel).title = title; }
    void setChannelAxes(int channel, const QString& x, const QString& y) override
    {
        chan(channel).xAxisName = x;
        chan(channel).yAxisName = y;
    }
    quint32 channelColor(int channel) const override { return channels.at(checked(channel, channels.size())).color; }
    void addPoints(int channel, const QVector<double>& x, const QVector<double>& y) override
    {
        chan(channel).x += x;
        chan(channel).y += y;
    }
    // Takes the last x without searching, which is the largest only when points are added in
    // ascending order; 0 for an empty channel.
    double channelLargestX(int channel) const override
    {
        const Channel& c = channels.at(checked(channel, channels.size()));
        return c.x.isEmpty() ? 0 : c.x.last();
    }

    int pointCount(int channel) const override { return int(channels.at(checked(channel, channels.size())).x.size()); }
    double pointX(int channel, int point) const override
    {
        const Channel& c = channels.at(checked(channel, channels.size()));
        return c.x.at(checked(point, c.x.size()));
    }
    double pointY(int channel, int point) const override
    {
        const Channel& c = channels.at(checked(channel, channels.size()));
        return c.y.at(checked(point, c.y.size()));
    }

    int addCursor(int channel) override
    {
        cursors << Cursor{channel, false, 0, 0, 0};
        return int(cursors.size()) - 1;
    }
    int cursorCount() const override { return int(cursors.size()); }
    bool cursorVisible(int cursor) const override { return cursors.at(checked(cursor, cursors.size())).visible; }
    void setCursorVisible(int cursor, bool visible) override { cursors[checked(cursor, cursors.size())].visible = visible; }
    int cursorStyle(int cursor) const override { return cursors.at(checked(cursor, cursors.size())).style; }
    void setCursorStyle(int cursor, int style) override { cursors[checked(cursor, cursors.size())].style = style; }

    void setCursorColor(int cursor, quint32 color) override { cursors[checked(cursor, cursors.size())].color = color; }
    double cursorX(int cursor) const override
    {
        const Cursor& c = cursors.at(checked(cursor, cursors.size()));
        // value() yields 0 for an index outside the list, so a cursor on a channel without points
        // reads 0.
        return channels.at(c.channel).x.value(c.sample);
    }
    double cursorY(int cursor) const override
    {
        const Cursor& c = cursors.at(checked(cursor, cursors.size()));
        return channels.at(c.channel).y.value(c.sample);
    }
    // Snaps to the nearest point. On a tie the strict comparison keeps the earlier one: with x at
    // 1, 2 and 3, a request for 2.5 selects sample 1, at x = 2.
    void setCursorX(int cursor, double x) override
    {
        Cursor& c = cursors[checked(cursor, cursors.size())];
        const auto& xs = channels.at(c.channel).x;
        int best = 0;
        for (int i = 1; i < xs.size(); ++i)
            if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
        c.sample = best;
    }

    void copyToClipboard() override { ++clipboardCopies; }

private:
    // Throws before Qt's own bounds assertion can abort the whole test program, so a wrong index
    // fails just the test that used it.
    static int checked(int i, qsizetype n)
    {
        if (i < 0 || i >= n) throw std::out_of_range("no such chart element");
        return i;
    }
    QList<Axis>& axes(gui::ChartAxis kind) { return kind == gui::ChartAxis::X ? xAxes : yAxes; }
    const QList<Axis>& axes(gui::ChartAxis kind) const { return kind == gui::ChartAxis::X ? xAxes : yAxes; }
    // The reference points into the list and holds only until an axis is added or the lists are
    // cleared.
    Axis& at(gui::ChartAxis kind, int i) { return axes(kind)[checked(i, axes(kind).size())]; }
    const Axis& at(gui::ChartAxis kind, int i) const { return axes(kind).at(checked(i, axes(kind).size())); }
    Channel& chan(int i) { return channels[checked(i, channels.size())]; }
};

} // namespace qoma::guitest

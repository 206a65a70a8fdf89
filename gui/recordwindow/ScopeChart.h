#pragma once
// The recording window's chart as its logic sees it: channels of points drawn
// against named axes, data cursors, the zoom commands of the chart's own
// hidden toolbar and a copy of the picture. The form implements it over
// QCustomPlot; tests record what the window asked of it.
//
// Axes, channels and cursors are counted from 0 in the order they were added;
// removeAll() starts the counting again. A new X axis is named "X-Axis 1",
// "X-Axis 2", ..., a new Y axis "Y-Axis 1", "Y-Axis 2", ...; a channel is
// drawn against the axes whose names it was given. Colours are 24-bit values
// with red in the low byte.

#include <QString>
#include <QVector>

#include <QtGlobal>

namespace qoma::gui {

enum class ChartAxis { X, Y };

// The commands of the chart's own toolbar that the window's toolbar issues.
enum class ChartCommand {
    ZoomIn,       // every axis by the zoom factor
    ZoomOut,
    AxisZoomMode, // the user zooms single axes with the mouse
    Resume,       // the axes as they were before the user zoomed
    ZoomBoxMode,  // the user drags a rectangle to zoom into
    SelectMode,   // ends the zoom-box mode
};

class ScopeChart {
public:
    virtual ~ScopeChart() = default;

    virtual void setZoomFactor(double factor) = 0;
    virtual void command(ChartCommand command) = 0;

    // Removes every channel, axis and data cursor.
    virtual void removeAll() = 0;
    virtual int addAxis(ChartAxis kind) = 0;
    virtual int axisCount(ChartAxis kind) const = 0;
    virtual void setAxisTitle(ChartAxis kind, int axis, const QString& title) = 0;
    virtual QString axisTitle(ChartAxis kind, int axis) const = 0;
    virtual void setAxisRange(ChartAxis kind, int axis, double min, double span) = 0;
    virtual double axisMin(ChartAxis kind, int axis) const = 0;
    virtual double axisSpan(ChartAxis kind, int axis) const = 0;
    virtual void setAxisColor(ChartAxis kind, int axis, quint32 color) = 0;
    // Minimum and span enclose the points of the channels drawn against it.
    virtual void fitAxisToData(ChartAxis kind, int axis) = 0;
    // The value axes' z-order: a permutation of 0 .. count - 1; the axis
    // holding count - 1 is in front.
    virtual int axisZOrder(int yAxis) const = 0;
    virtual void setAxisZOrder(int yAxis, int z) = 0;
    // A reversed value axis draws its maximum at the bottom.
    virtual bool axisReversed(int yAxis) const = 0;
    virtual void setAxisReversed(int yAxis, bool reversed) = 0;

    virtual int addChannel() = 0;
    virtual int channelCount() const = 0;
    virtual void setChannelTitle(int channel, const QString& title) = 0;
    virtual void setChannelAxes(int channel, const QString& xAxisName, const QString& yAxisName) = 0;
    // The colour the chart chose for the channel when it was added.
    virtual quint32 channelColor(int channel) const = 0;
    // Appends the points; x rises.
    virtual void addPoints(int channel, const QVector<double>& x, const QVector<double>& y) = 0;
    // The X of the channel's last point, 0 without points.
    virtual double channelLargestX(int channel) const = 0;
    virtual int pointCount(int channel) const = 0;
    virtual double pointX(int channel, int point) const = 0;
    virtual double pointY(int channel, int point) const = 0;

    // A data cursor on a channel, hidden until shown; its style code 0 to 5:
    // value X-Y, value X, value Y, period, peak-peak, frequency.
    virtual int addCursor(int channel) = 0;
    virtual int cursorCount() const = 0;
    virtual bool cursorVisible(int cursor) const = 0;
    virtual void setCursorVisible(int cursor, bool visible) = 0;
    virtual int cursorStyle(int cursor) const = 0;
    virtual void setCursorStyle(int cursor, int style) = 0;
    virtual void setCursorColor(int cursor, quint32 color) = 0;
    // The sample the cursor stands on (the user moves it with the mouse and
    // the arrow keys); moved to the sample nearest x.
    virtual double cursorX(int cursor) const = 0;
    virtual double cursorY(int cursor) const = 0;
    virtual void setCursorX(int cursor, double x) = 0;

    // Puts the chart's picture on the clipboard.
    virtual void copyToClipboard() = 0;
};

} // namespace qoma::gui

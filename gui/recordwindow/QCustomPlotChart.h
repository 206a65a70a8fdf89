#pragma once
// The recording window's chart drawn by QCustomPlot: every X and Y axis of
// ScopeChart is an axis of the one axis rectangle, a channel is a graph once
// it knows both of its axes, a data cursor is a tracer on its channel's graph
// with a text that shows the cursor's style of value. Looks as the window's
// design sets it: silver background, white titles, grid lines, a legend.
// A new drawing, a toolbar command and a cursor shown, hidden or restyled
// are painted on the event loop's next turn, so that all changes made in one
// go paint once.

#include "recordwindow/ScopeChart.h"

#include <qcustomplot.h>

#include <QList>

#include <functional>
#include <optional>

namespace qoma::gui {

class QCustomPlotChart : public QCustomPlot, public ScopeChart {
    Q_OBJECT
public:
    explicit QCustomPlotChart(QWidget* parent = nullptr);
    ~QCustomPlotChart() override;

    void setZoomFactor(double factor) override { zoomFactor_ = factor; }
    double zoomFactor() const { return zoomFactor_; }
    void command(ChartCommand command) override;

    void removeAll() override;
    int addAxis(ChartAxis kind) override;
    int axisCount(ChartAxis kind) const override { return axes(kind).size(); }
    void setAxisTitle(ChartAxis kind, int axis, const QString& title) override;
    QString axisTitle(ChartAxis kind, int axis) const override;
    void setAxisRange(ChartAxis kind, int axis, double min, double span) override;
    double axisMin(ChartAxis kind, int axis) const override;
    double axisSpan(ChartAxis kind, int axis) const override;
    void setAxisColor(ChartAxis kind, int axis, quint32 color) override;
    void fitAxisToData(ChartAxis kind, int axis) override;
    int axisZOrder(int yAxis) const override;
    void setAxisZOrder(int yAxis, int z) override;
    bool axisReversed(int yAxis) const override;
    void setAxisReversed(int yAxis, bool reversed) override;

    int addChannel() override;
    int channelCount() const override { return int(channels_.size()); }
    void setChannelTitle(int channel, const QString& title) override;
    void setChannelAxes(int channel, const QString& xAxisName, const QString& yAxisName) override;
    quint32 channelColor(int channel) const override;
    void addPoints(int channel, const QVector<double>& x, const QVector<double>& y) override;
    double channelLargestX(int channel) const override;
    int pointCount(int channel) const override;
    double pointX(int channel, int point) const override;
    double pointY(int channel, int point) const override;

    int addCursor(int channel) override;
    int cursorCount() const override { return int(cursors_.size()); }
    bool cursorVisible(int cursor) const override;
    void setCursorVisible(int cursor, bool visible) override;
    int cursorStyle(int cursor) const override;
    void setCursorStyle(int cursor, int style) override;
    void setCursorColor(int cursor, quint32 color) override;
    double cursorX(int cursor) const override;
    double cursorY(int cursor) const override;
    void setCursorX(int cursor, double x) override;

    void copyToClipboard() override;

    // A click on a channel's curve, with the channel's index.
    std::function<void(int)> onClickChannel;
    // The cursor the arrow keys move: the one last dragged or shown.
    int activeCursor() const { return activeCursor_; }
    // The reading a cursor shows beside its sample.
    QString cursorReading(int cursor) const;

    // The interaction the toolbar's modes set (for tests and the form).
    bool axisZoomMode() const { return axisZoomMode_; }
    bool zoomBoxMode() const { return selectionRectMode() == QCP::srmZoom; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Channel {
        QCPGraph* graph = nullptr;
        QString title;
        quint32 color = 0;
        // Points given before the channel knew its axes.
        QVector<double> pendingX;
        QVector<double> pendingY;
        double largestX = 0;
        // Points the graph's reused container holds without growing.
        qsizetype room = 0;
    };
    void fillGraph(Channel& c, const QVector<double>& x, const QVector<double>& y, qsizetype n);
    struct Cursor {
        int channel = 0;
        int style = 0;
        bool visible = false;
        // Where the user put it, in time units; it stands on the nearest sample.
        double x = 0;
        bool placed = false;
        std::optional<quint32> color;
        QCPItemTracer* tracer = nullptr;
        QCPItemText* label = nullptr;
    };

    const QList<QCPAxis*>& axes(ChartAxis kind) const { return kind == ChartAxis::X ? xAxes_ : yAxes_; }
    QCPAxis* axisAt(ChartAxis kind, int axis) const;
    QCPAxis* axisNamed(const QString& name) const;
    Channel& channelAt(int channel);
    const Channel& channelAt(int channel) const;
    Cursor& cursorAt(int channel);
    const Cursor& cursorAt(int channel) const;
    void styleAxis(QCPAxis& axis) const;
    void placeCursor(Cursor& cursor);
    void keepRangesBeforeZoom();
    void showFrontAxis();
    // The cursor whose line is within a few pixels of x, or -1.
    int cursorNear(double pixelX) const;

    QList<QCPAxis*> xAxes_;
    QList<QCPAxis*> yAxes_;
    QList<Channel> channels_;
    // The data of the graphs removeAll took away, emptied with their storage
    // kept: the next draw fills them in place instead of allocating (and
    // faulting in) a recording's worth of memory again.
    struct SpareData {
        QSharedPointer<QCPGraphDataContainer> data;
        qsizetype room = 0; // the points it held
    };
    QList<SpareData> spareData_;
    QList<Cursor> cursors_;
    QList<QCPRange> rangesBeforeZoom_;
    QList<int> zOrder_;
    int dragging_ = -1;
    int activeCursor_ = -1;
    double zoomFactor_ = 1.05;
    bool axisZoomMode_ = false;
};

} // namespace qoma::gui

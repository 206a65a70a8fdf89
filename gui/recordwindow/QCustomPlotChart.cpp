/*
 * Keeps lists of axes, channels and data cursors over a QCustomPlot and addresses them by index
 * from 0. A drawing starts with removeAll, then adds axes and channels, joins them by axis name in
 * setChannelAxes, which creates the graph, and adds points before or after that. Cursor changes
 * and range changes made through setAxisRange or command pass through placeCursor, which snaps the
 * cursor to a sample and rewrites its label. Zoom commands share one snapshot of the axis ranges,
 * which Resume puts back.
 */
#include "recordwindow/QCustomPlotChart.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qoma::gui {

namespace {

// Red sits in the lowest byte: 0xC80000 is QColor(0, 0, 200), a blue. Bits above the lower 24 are
// ignored.
QColor fromBgr(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

quint32 toBgr(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Channel colours in the order channels are added: dark enough for the
// silver background and apart from each other.
const QColor kChannelColors[] = {QColor(0, 0, 200),   QColor(200, 0, 0),   QColor(0, 120, 0),
                                 QColor(160, 0, 160), QColor(0, 120, 140), QColor(150, 90, 0)};

QString styleText(int style, double x, double y, double dx, double dy)
{
    switch (style) {
    case 0: return QStringLiteral("X: %1  Y: %2").arg(x, 0, 'g', 6).arg(y, 0, 'g', 6);
    case 1: return QStringLiteral("X: %1").arg(x, 0, 'g', 6);
    case 2: return QStringLiteral("Y: %1").arg(y, 0, 'g', 6);
    case 3: return QStringLiteral("dX: %1").arg(dx, 0, 'g', 6);
    case 4: return QStringLiteral("dY: %1").arg(dy, 0, 'g', 6);
    // The time axis is in milliseconds: its reciprocal in hertz.
    case 5: return dx != 0 ? QStringLiteral("1/dX: %1 Hz").arg(1000.0 / dx, 0, 'g', 6) : QStringLiteral("1/dX: -");
    default: return QString();
    }
}

} // namespace

QCustomPlotChart::QCustomPlotChart(QWidget* parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("iPlotX1"));
    setBackground(QBrush(QColor(192, 192, 192)));
    axisRect()->setBackground(QBrush(QColor(192, 192, 192)));
    // Long recordings: thin curves drawn as fast polylines, and the cursors on
    // a layer of their own so that dragging one redraws only that layer.
    setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    // The layer must exist before the first addCursor below, which puts its items on it by name.
    addLayer(QStringLiteral("cursors"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    layer(QStringLiteral("cursors"))->setMode(QCPLayer::lmBuffered);
    // Shown once a channel has a name: before the first recording there is nothing to name.
    legend->setVisible(false);
    legend->setBrush(QBrush(QColor(128, 128, 128)));
    legend->setTextColor(Qt::white);
    legend->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Bold));
    // The design's look: one time axis, one value axis, one empty channel;
    // unnamed until a recording is drawn.
    axisRect()->removeAxis(xAxis2);
    axisRect()->removeAxis(yAxis2);
    xAxes_ << xAxis;
    yAxes_ << yAxis;
    // setChannelAxes finds axes by these object names, so they are set before it is called further
    // down and follow the pattern addAxis uses.
    xAxis->setObjectName(QStringLiteral("X-Axis 1"));
    yAxis->setObjectName(QStringLiteral("Y-Axis 1"));
    for (QCPAxis* axis : {xAxis, yAxis}) {
        styleAxis(*axis);
        axis->setRange(1, 101);
    }
    // zOrder_ holds one entry per value axis, at the same index as yAxes_.
    zOrder_ << 0;
    const int channel = addChannel();
    setChannelAxes(channel, QStringLiteral("X-Axis 1"), QStringLiteral("Y-Axis 1"));
    addCursor(channel);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* plottable, int, QMouseEvent*) {
        for (int c = 0; c < channels_.size(); ++c)
            if (channels_[c].graph == plottable && onClickChannel) onClickChannel(c);
    });
}

QCustomPlotChart::~QCustomPlotChart() = default;

// Gives an axis its default look. setAxisColor replaces the white of label and tick labels, so it
// has to come after this.
void QCustomPlotChart::styleAxis(QCPAxis& axis) const
{
    const QFont bold(QStringLiteral("Arial"), 9, QFont::Bold);
    axis.setLabelFont(bold);
    axis.setLabelColor(Qt::white);
    axis.setTickLabelColor(Qt::white);
    axis.grid()->setVisible(true);
    axis.grid()->setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
}

QCPAxis* QCustomPlotChart::axisAt(ChartAxis kind, int axis) const
{
    const auto& list = axes(kind);
    if (axis < 0 || axis >= list.size()) throw std::out_of_range("no such chart axis");
    return list[axis];
}

// Names are unique by kind and position, such as "Y-Axis 2" for index 1. An unknown name gives
// nullptr, which the caller has to check.
QCPAxis* QCustomPlotChart::axisNamed(const QString& name) const
{
    for (const auto* list : {&xAxes_, &yAxes_}) {
        for (QCPAxis* axis : *list) {
            if (axis->objectName() == name) return axis;
        }
    }
    return nullptr;
}

// The reference points into channels_ and holds until a channel is added or the list is cleared.
QCustomPlotChart::Channel& QCustomPlotChart::channelAt(int channel)
{
    if (channel < 0 || channel >= channels_.size()) throw std::out_of_range("no such chart channel");
    return channels_[channel];
}

const QCustomPlotChart::Channel& QCustomPlotChart::channelAt(int channel) const
{
    if (channel < 0 || channel >= channels_.size()) throw std::out_of_range("no such chart channel");
    return channels_[channel];
}

QCustomPlotChart::Cursor& QCustomPlotChart::cursorAt(int cursor)
{
    if (cursor < 0 || cursor >= cursors_.size()) throw std::out_of_range("no such data cursor");
    return cursors_[cursor];
}

const QCustomPlotChart::Cursor& QCustomPlotChart::cursorAt(int cursor) const
{
    if (cursor < 0 || cursor >= cursors_.size()) throw std::out_of_range("no such data cursor");
    return cursors_[cursor];
}

void QCustomPlotChart::keepRangesBeforeZoom()
{
    // The first zoom command of a series takes the snapshot and later ones leave it, so Resume
    // goes back to the view before the whole series. The order is time axes first, then value
    // axes, and Resume must walk them the same way.
    if (!rangesBeforeZoom_.isEmpty()) return;
    for (const auto* list : {&xAxes_, &yAxes_}) {
        for (const QCPAxis* axis : *list) rangesBeforeZoom_ << axis->range();
    }
}

void QCustomPlotChart::command(ChartCommand command)
{
    switch (command) {
    case ChartCommand::ZoomIn:
    case ChartCommand::ZoomOut: {
        keepRangesBeforeZoom();
        // scaleRange works about the middle of the range: with a zoomFactor_ of 2, an axis of
        // 0..100 goes to 25..75 on ZoomIn and to -50..150 on ZoomOut.
        const double factor = command == ChartCommand::ZoomIn ? 1.0 / zoomFactor_ : zoomFactor_;
        for (const auto* list : {&xAxes_, &yAxes_}) {
            for (QCPAxis* axis : *list) axis->scaleRange(factor);
        }
        break;
    }
    case ChartCommand::AxisZoomMode:
        keepRangesBeforeZoom();
        axisZoomMode_ = true;
        setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        // The axis lists are handed over on each entry into the mode, because removeAll deletes
        // the axes and a new drawing has others.
        axisRect()->setRangeZoomAxes(xAxes_, yAxes_);
        axisRect()->setRangeDragAxes(xAxes_, yAxes_);
        break;
    case ChartCommand::Resume: {
        axisZoomMode_ = false;
        setInteractions(QCP::Interactions());
        int i = 0;
        for (const auto* list : {&xAxes_, &yAxes_}) {
            for (QCPAxis* axis : *list) {
                // An axis added after the snapshot has no entry and keeps its range; with no
                // snapshot at all nothing is restored. The selection rectangle mode is not touched
                // here, SelectMode ends that.
                if (i < rangesBeforeZoom_.size()) axis->setRange(rangesBeforeZoom_[i]);
                ++i;
            }
        }
        rangesBeforeZoom_.clear();
        break;
    }
    case ChartCommand::ZoomBoxMode:
        keepRangesBeforeZoom();
        setSelectionRectMode(QCP::srmZoom);
        break;
    case ChartCommand::SelectMode: setSelectionRectMode(QCP::srmNone); break;
    }
    // A label can show a figure taken from the time axis's span, so the texts are renewed after a
    // zoom as well.
    for (Cursor& cursor : cursors_) placeCursor(cursor);
    // Queued: what the window sets right after a command (the zoom keeps the
    // whole time axis) is in the same paint.
    replot(rpQueuedReplot);
}

void QCustomPlotChart::removeAll()
{
    // The order matters: the tracers refer to graphs and the graphs to axes, so cursors go first,
    // then graphs, then axes, and nothing is left pointing at a deleted object.
    for (Cursor& cursor : cursors_) {
        removeItem(cursor.tracer);
        removeItem(cursor.label);
    }
    cursors_.clear();
    for (const Channel& c : channels_) {
        if (!c.graph) continue;
        const QSharedPointer<QCPGraphDataContainer> data = c.graph->data();
        // The size is read before clear() sets it to 0. It tells fillGraph how many points the
        // emptied container can take again without growing. The shared pointer in spareData_ keeps
        // the container alive when clearGraphs deletes its graph.
        const qsizetype room = data->size();
        data->clear();
        spareData_ << SpareData{data, room};
    }
    clearGraphs();
    channels_.clear();
    for (auto* list : {&xAxes_, &yAxes_}) {
        for (QCPAxis* axis : *list) axisRect()->removeAxis(axis);
        list->clear();
    }
    rangesBeforeZoom_.clear();
    zOrder_.clear();
    // Both are indexes into cursors_, which is empty now; a drag in progress ends here.
    dragging_ = -1;
    activeCursor_ = -1;
    // The new drawing that follows is painted once, when it is complete: on
    // the event loop's next turn, whatever else it changes before then.
    replot(rpQueuedReplot);
}

int QCustomPlotChart::addAxis(ChartAxis kind)
{
    auto& list = kind == ChartAxis::X ? xAxes_ : yAxes_;
    QCPAxis* axis = axisRect()->addAxis(kind == ChartAxis::X ? QCPAxis::atBottom : QCPAxis::atLeft);
    list << axis;
    // The name counts from 1 while the returned index counts from 0: the first value axis is
    // "Y-Axis 1" at index 0.
    axis->setObjectName((kind == ChartAxis::X ? QStringLiteral("X-Axis %1") : QStringLiteral("Y-Axis %1")).arg(list.size()));
    axis->setRange(0, 100);
    styleAxis(*axis);
    // Only the first axis of each kind draws the grid.
    axis->grid()->setVisible(list.size() == 1);
    if (kind == ChartAxis::Y) {
        // A new value axis gets the highest z and so comes to the front: the third one gets 2.
        // showFrontAxis then moves the grid to it, whatever was set just above.
        zOrder_ << int(zOrder_.size());
        showFrontAxis();
    }
    return int(list.size()) - 1;
}

void QCustomPlotChart::setAxisTitle(ChartAxis kind, int axis, const QString& title)
{
    axisAt(kind, axis)->setLabel(title);
}

QString QCustomPlotChart::axisTitle(ChartAxis kind, int axis) const
{
    return axisAt(kind, axis)->label();
}

void QCustomPlotChart::setAxisRange(ChartAxis kind, int axis, double min, double span)
{
    axisAt(kind, axis)->setRange(min, min + span);
    // Cursors keep their asked place, but their labels can depend on the range. Nothing is
    // repainted here; that is left to the caller or to a replot already queued.
    for (Cursor& cursor : cursors_) placeCursor(cursor);
}

double QCustomPlotChart::axisMin(ChartAxis kind, int axis) const
{
    return axisAt(kind, axis)->range().lower;
}

double QCustomPlotChart::axisSpan(ChartAxis kind, int axis) const
{
    return axisAt(kind, axis)->range().size();
}

void QCustomPlotChart::setAxisColor(ChartAxis kind, int axis, quint32 color)
{
    QCPAxis* a = axisAt(kind, axis);
    const QColor c = fromBgr(color);
    a->setBasePen(QPen(c));
    a->setTickPen(QPen(c));
    a->setSubTickPen(QPen(c));
    a->setLabelColor(c);
    a->setTickLabelColor(c);
}

// Sets the axis to the range enclosing the curves drawn against it, taken over all their points
// and not just the visible ones. Channels without a graph or without points are passed over, and
// if none remains the axis keeps its range.
void QCustomPlotChart::fitAxisToData(ChartAxis kind, int axis)
{
    QCPAxis* a = axisAt(kind, axis);
    bool any = false;
    QCPRange total;
    for (const Channel& channel : channels_) {
        if (!channel.graph) continue;
        const bool against = kind == ChartAxis::X ? channel.graph->keyAxis() == a : channel.graph->valueAxis() == a;
        if (!against) continue;
        bool found = false;
        const QCPRange range = kind == ChartAxis::X ? channel.graph->getKeyRange(found) : channel.graph->getValueRange(found);
        if (!found) continue;
        total = any ? QCPRange(std::min(total.lower, range.lower), std::max(total.upper, range.upper)) : range;
        any = true;
    }
    if (!any) return;
    // A constant curve has no span to fit: a band around its value keeps it
    // inside the axis (and off the axis line when it is 0).
    if (total.size() <= 0) {
        // A constant 50 gets 45..55; a constant 3 gets 2..4, since the band is at least 1 to each
        // side, and 0 gets -1..1.
        const double half = std::max(1.0, std::abs(total.lower) * 0.1);
        total = QCPRange(total.lower - half, total.upper + half);
    }
    a->setRange(total.lower, total.upper);
}

int QCustomPlotChart::axisZOrder(int yAxis) const
{
    // Called for its range check alone: a wrong index throws here before zOrder_ is used.
    axisAt(ChartAxis::Y, yAxis);
    return zOrder_.value(yAxis);
}

void QCustomPlotChart::setAxisZOrder(int yAxis, int z)
{
    axisAt(ChartAxis::Y, yAxis);
    // Changes this one entry. Keeping the values a permutation of 0 to count - 1 is up to the
    // caller, who swaps two axes with two calls; between them no axis may hold the front value.
    zOrder_[yAxis] = z;
    showFrontAxis();
    replot();
}

// The front value axis carries the grid and a heavier line.
void QCustomPlotChart::showFrontAxis()
{
    // With three value axes the front one is that whose z is 2. The pen is read back and given a
    // new width, so the axis keeps its colour.
    const int front = int(zOrder_.size()) - 1;
    for (int i = 0; i < yAxes_.size(); ++i) {
        const bool isFront = zOrder_.value(i) == front;
        QPen pen = yAxes_[i]->basePen();
        pen.setWidthF(isFront ? 2 : 1);
        yAxes_[i]->setBasePen(pen);
        yAxes_[i]->grid()->setVisible(isFront);
    }
}

bool QCustomPlotChart::axisReversed(int yAxis) const
{
    return axisAt(ChartAxis::Y, yAxis)->rangeReversed();
}

void QCustomPlotChart::setAxisReversed(int yAxis, bool reversed)
{
    axisAt(ChartAxis::Y, yAxis)->setRangeReversed(reversed);
    replot();
}

int QCustomPlotChart::addChannel()
{
    Channel channel;
    // The colour follows from the number of channels already there: the seventh gets the first
    // colour again, and after removeAll the count restarts. There is no graph yet, setChannelAxes
    // creates it.
    const QColor color = kChannelColors[channels_.size() % std::size(kChannelColors)];
    channel.color = toBgr(color);
    channels_ << channel;
    return int(channels_.size()) - 1;
}

void QCustomPlotChart::setChannelTitle(int channel, const QString& title)
{
    Channel& c = channelAt(channel);
    // Kept in the channel too, because the graph may not exist yet; setChannelAxes passes it on
    // when it creates one.
    c.title = title;
    if (c.graph) c.graph->setName(title);
    if (!title.isEmpty()) legend->setVisible(true);
}

void QCustomPlotChart::setChannelAxes(int channel, const QString& xAxisName, const QString& yAxisName)
{
    Channel& c = channelAt(channel);
    QCPAxis* key = axisNamed(xAxisName);
    QCPAxis* value = axisNamed(yAxisName);
    if (!key || !value) return; // drawn once both axes are named
    if (!c.graph) {
        c.graph = addGraph(key, value);
        c.graph->setPen(QPen(fromBgr(c.color), 1));
        c.graph->setName(c.title);
        c.graph->setAdaptiveSampling(true);
        if (!spareData_.isEmpty()) {
            // The emptied container must be in place, with its room noted, before the points go
            // in: fillGraph looks at both to choose its way.
            const SpareData spare = spareData_.takeLast();
            c.graph->setData(spare.data);
            c.room = spare.room;
        }
        if (!c.pendingX.isEmpty()) fillGraph(c, c.pendingX, c.pendingY, c.pendingX.size());
        // From here on the graph holds the points, and pointCount, pointX and pointY read them
        // there.
        c.pendingX.clear();
        c.pendingY.clear();
    } else {
        // A channel that already has a graph just moves to the other axes and keeps its points.
        c.graph->setKeyAxis(key);
        c.graph->setValueAxis(value);
    }
}

quint32 QCustomPlotChart::channelColor(int channel) const
{
    return channelAt(channel).color;
}

// Adds the first n points (sorted by x) without copying x and y first: in
// place into a reused container that has room for them, else into one array
// of the right size that an empty container takes over as it is.
void QCustomPlotChart::fillGraph(Channel& c, const QVector<double>& x, const QVector<double>& y, qsizetype n)
{
    const QSharedPointer<QCPGraphDataContainer> data = c.graph->data();
    // set() replaces the whole content, so this way is open to an empty container only. With a
    // room of 1000, 800 points are added in place while 1200 get a new array. The true tells the
    // container that the points are sorted already.
    if (data->isEmpty() && n > c.room) {
        QVector<QCPGraphData> points;
        points.reserve(n);
        for (qsizetype i = 0; i < n; ++i) points.append(QCPGraphData(x[i], y[i]));
        data->set(points, true);
    } else {
        for (qsizetype i = 0; i < n; ++i) data->add(QCPGraphData(x[i], y[i]));
    }
    // The room counts for the first fill after reuse; later points are added behind those present.
    c.room = 0;
}

void QCustomPlotChart::addPoints(int channel, const QVector<double>& x, const QVector<double>& y)
{
    Channel& c = channelAt(channel);
    // Surplus values of the longer list are dropped.
    const qsizetype n = std::min(x.size(), y.size());
    if (n == 0) return;
    if (c.graph) {
        fillGraph(c, x, y, n);
    } else {
        c.pendingX += x.first(n);
        c.pendingY += y.first(n);
    }
    // The last x is the largest only because x comes sorted. The drawing takes the time axis's
    // span from it.
    c.largestX = x[n - 1];
}

double QCustomPlotChart::channelLargestX(int channel) const
{
    return channelAt(channel).largestX;
}

int QCustomPlotChart::pointCount(int channel) const
{
    const Channel& c = channelAt(channel);
    return c.graph ? c.graph->dataCount() : int(c.pendingX.size());
}

double QCustomPlotChart::pointX(int channel, int point) const
{
    const Channel& c = channelAt(channel);
    // pointCount counts in the same store that is read next, the graph or the pending list, so the
    // check fits either.
    if (point < 0 || point >= pointCount(channel)) throw std::out_of_range("no such chart point");
    return c.graph ? c.graph->data()->at(point)->key : c.pendingX[point];
}

double QCustomPlotChart::pointY(int channel, int point) const
{
    const Channel& c = channelAt(channel);
    if (point < 0 || point >= pointCount(channel)) throw std::out_of_range("no such chart point");
    return c.graph ? c.graph->data()->at(point)->value : c.pendingY[point];
}

int QCustomPlotChart::addCursor(int channel)
{
    Cursor cursor;
    cursor.channel = channel;
    cursor.tracer = new QCPItemTracer(this);
    cursor.tracer->setLayer(QStringLiteral("cursors"));
    cursor.tracer->setStyle(QCPItemTracer::tsCrosshair);
    cursor.tracer->setPen(QPen(QColor(255, 255, 0)));
    cursor.label = new QCPItemText(this);
    cursor.label->setLayer(QStringLiteral("cursors"));
    cursor.label->setColor(Qt::black);
    cursor.label->setBrush(QBrush(QColor(255, 255, 225)));
    cursor.label->setPadding(QMargins(3, 2, 3, 2));
    cursor.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    cursors_ << cursor;
    // placeCursor writes the position back into the cursor, so it has to work on the element in
    // the list and not on the local copy. A channel without points is no error: the cursor is
    // placed once there are some.
    Cursor& added = cursors_.last();
    placeCursor(added);
    return int(cursors_.size()) - 1;
}

void QCustomPlotChart::placeCursor(Cursor& cursor)
{
    // Visibility is set before the early returns, so a cursor without data can still be shown or
    // hidden.
    cursor.tracer->setVisible(cursor.visible);
    cursor.label->setVisible(cursor.visible);
    if (cursor.channel < 0 || cursor.channel >= channels_.size()) return;
    const Channel& channel = channels_[cursor.channel];
    if (!channel.graph || channel.graph->dataCount() == 0) return;
    // Coloured like its channel unless told otherwise; it starts in the middle
    // of the time axis and stands on the sample nearest where it was put.
    cursor.tracer->setPen(QPen(fromBgr(cursor.color.value_or(channel.color))));
    cursor.tracer->setGraph(channel.graph);
    cursor.tracer->setInterpolating(false);
    const QCPRange keys = channel.graph->keyAxis()->range();
    if (!cursor.placed) {
        // A time axis of 0..200 puts a new cursor at 100. From then on placed keeps it there when
        // the range changes.
        cursor.x = keys.lower + keys.size() * 0.5;
        cursor.placed = true;
    }
    cursor.tracer->setGraphKey(cursor.x);
    // Without this the tracer would take its position at the next paint and the two reads below
    // would give the old one. With samples at 2 and 3, an x of 2.3 reads as 2, while cursor.x
    // stays 2.3.
    cursor.tracer->updatePosition();
    const double x = cursor.tracer->position->key();
    const double y = cursor.tracer->position->value();
    cursor.label->position->setAxes(channel.graph->keyAxis(), channel.graph->valueAxis());
    cursor.label->position->setCoords(x, y);
    // The dx passed on is a tenth of the time axis's span: 200 ms give 20.
    cursor.label->setText(styleText(cursor.style, x, y, keys.size() * 0.1, 0));
}

QString QCustomPlotChart::cursorReading(int cursor) const
{
    return cursorAt(cursor).label->text();
}

bool QCustomPlotChart::cursorVisible(int cursor) const
{
    return cursorAt(cursor).visible;
}

void QCustomPlotChart::setCursorVisible(int cursor, bool visible)
{
    Cursor& c = cursorAt(cursor);
    c.visible = visible;
    // The cursor shown last is the one the arrow keys move; hiding a cursor does not change that.
    if (visible) activeCursor_ = cursor;
    placeCursor(c);
    // Queued: a drawing that sets up several cursors is painted once.
    replot(rpQueuedReplot);
}

int QCustomPlotChart::cursorStyle(int cursor) const
{
    return cursorAt(cursor).style;
}

void QCustomPlotChart::setCursorStyle(int cursor, int style)
{
    Cursor& c = cursorAt(cursor);
    c.style = style;
    placeCursor(c);
    replot(rpQueuedReplot);
}

void QCustomPlotChart::setCursorColor(int cursor, quint32 color)
{
    Cursor& c = cursorAt(cursor);
    // Once set, this colour takes precedence over the channel's in placeCursor.
    c.color = color;
    placeCursor(c);
}

double QCustomPlotChart::cursorX(int cursor) const
{
    return cursorAt(cursor).tracer->position->key();
}

double QCustomPlotChart::cursorY(int cursor) const
{
    return cursorAt(cursor).tracer->position->value();
}

void QCustomPlotChart::setCursorX(int cursor, double x)
{
    Cursor& c = cursorAt(cursor);
    c.x = x;
    // Keeps placeCursor from moving the cursor to the middle of the axis. Dragging and the arrow
    // keys both come through here, so either makes the cursor the active one.
    c.placed = true;
    activeCursor_ = cursor;
    placeCursor(c);
    layer(QStringLiteral("cursors"))->replot();
}

int QCustomPlotChart::cursorNear(double pixelX) const
{
    constexpr double kGrabPixels = 6;
    // Searched from the last added, so where two cursors overlap the later one is taken. The
    // distance is in pixels and includes the limit: a cursor at 200 is caught from 194 to 206.
    for (int i = int(cursors_.size()) - 1; i >= 0; --i) {
        const Cursor& c = cursors_[i];
        if (!c.visible || c.channel >= channels_.size() || !channels_[c.channel].graph) continue;
        const double at = channels_[c.channel].graph->keyAxis()->coordToPixel(c.tracer->position->key());
        if (std::abs(at - pixelX) <= kGrabPixels) return i;
    }
    return -1;
}

void QCustomPlotChart::mousePressEvent(QMouseEvent* event)
{
    dragging_ = cursorNear(event->position().x());
    if (dragging_ >= 0) {
        activeCursor_ = dragging_;
        setFocus();
        event->accept();
        // The base class does not see a press that catches a cursor, so no range drag or zoom box
        // starts along with it. Move and release are kept from it in the same way.
        return;
    }
    QCustomPlot::mousePressEvent(event);
}

void QCustomPlotChart::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ >= 0) {
        const Cursor& c = cursors_[dragging_];
        // The graph needs no check: cursorNear returns a cursor only if its channel has one, and
        // removeAll ends the drag when it deletes the graphs.
        setCursorX(dragging_, channels_[c.channel].graph->keyAxis()->pixelToCoord(event->position().x()));
        event->accept();
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void QCustomPlotChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ >= 0) {
        dragging_ = -1;
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

// The arrow keys move the active cursor one sample on.
void QCustomPlotChart::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0 || activeCursor_ < 0 || activeCursor_ >= cursors_.size()) {
        QCustomPlot::keyPressEvent(event);
        return;
    }
    const Cursor& c = cursors_[activeCursor_];
    const QCPGraph* graph = c.channel < channels_.size() ? channels_[c.channel].graph : nullptr;
    // Having at least one point also keeps the upper bound of the clamp below from falling under
    // 0.
    if (!graph || graph->dataCount() == 0) return;
    const auto data = graph->data();
    const double key = c.tracer->position->key();
    // With false, findBegin gives the first sample not before key instead of the one ahead of it.
    // As the tracer stands on a sample, that is the sample's own index. The clamp stops at the
    // ends: at 99 of 100 samples, Right stays at 99.
    int at = int(data->findBegin(key, false) - data->constBegin());
    at = std::clamp(at + step, 0, graph->dataCount() - 1);
    setCursorX(activeCursor_, data->at(at)->key);
    event->accept();
}

void QCustomPlotChart::copyToClipboard()
{
    // toPixmap draws the plot anew, so changes still waiting for a queued replot are in the
    // picture.
    QApplication::clipboard()->setPixmap(toPixmap());
}

} // namespace qoma::gui

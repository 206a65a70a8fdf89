// The chart drawn from the decoded recording: one channel and one value axis
// per recorded signal on a common time axis in milliseconds, each value axis
// fitted and widened by 5 %, signals of one unit on one common range, and the
// two data cursors made available.
#include "recordwindow/RecordWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "recordwindow/ScopeChart.h"

#include <cmath>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmAufzeichnung");
constexpr int kSubscriptOutOfRange = 9;
constexpr quint32 kBlack = 0;

void addFivePercent(ScopeChart& chart, int axis)
{
    const double min = chart.axisMin(ChartAxis::Y, axis);
    const double span = chart.axisSpan(ChartAxis::Y, axis);
    chart.setAxisRange(ChartAxis::Y, axis, min - 0.025 * span, span + 2 * (0.025 * span));
}

// Value axes of signals with the same non-empty unit get one range enclosing
// theirs: each axis whose unit is not taken by an earlier group heads a group
// of the later axes of its unit. Every group's range is worked out first, then
// set in axis order, so where groups share axes the later group's range stays
// (the taken flags are cleared again while later axes are scanned).
void getSameUnit(ScopeChart& chart, const QStringList& units)
{
    const int n = std::min(int(units.size()), chart.axisCount(ChartAxis::Y));
    QList<int> count(n, 0);
    QList<double> low(n, 0);
    QList<double> span(n, 0);
    QList<bool> taken(n, false);
    QList<QList<int>> members(n);
    for (int i = 0; i < n; ++i) {
        low[i] = chart.axisMin(ChartAxis::Y, i);
        double high = low[i] + chart.axisSpan(ChartAxis::Y, i);
        if (units[i].isEmpty() || taken[i]) continue;
        for (int j = i + 1; j < n; ++j) {
            taken[j] = false;
            if (units[j] != units[i]) continue;
            members[i] << j;
            taken[j] = true;
            ++count[i];
            low[i] = std::min(low[i], chart.axisMin(ChartAxis::Y, j));
            high = std::max(high, chart.axisMin(ChartAxis::Y, j) + chart.axisSpan(ChartAxis::Y, j));
        }
        span[i] = high - low[i];
    }
    for (int i = 0; i < n; ++i) {
        if (count[i] == 0) continue;
        chart.setAxisRange(ChartAxis::Y, i, low[i], span[i]);
        for (int j : std::as_const(members[i])) chart.setAxisRange(ChartAxis::Y, j, low[i], span[i]);
    }
}

// Util::bitsToValue for one data type, chosen once for a channel's samples.
double (*sampleConversion(const QString& type))(quint32)
{
    if (type == QStringView(Util::kUint32)) return [](quint32 bits) { return double(bits); };
    if (type == QStringView(Util::kUint16)) return [](quint32 bits) { return double(bits & 0xFFFFu); };
    if (type == QStringView(Util::kInt16)) return [](quint32 bits) { return double(qint16(bits & 0xFFFFu)); };
    if (type == QStringView(Util::kInt32)) return [](quint32 bits) { return double(qint32(bits)); };
    return [](quint32) { return 0.0; };
}

} // namespace

void RecordWindowLogic::Zeichnen()
{
    guarded(app_, kForm, QStringLiteral("Zeichnen"), [this] {
        const orsaParam& record = rec_.gOrsaParam;
        const int channels = record.channelCount();
        const int points = record.pointCount();
        if (channels == 0) return;
        chart_.removeAll();
        const int x = chart_.addAxis(ChartAxis::X);
        chart_.setAxisTitle(ChartAxis::X, x, str(3143) + QStringLiteral(" [ms]"));
        chart_.setAxisColor(ChartAxis::X, x, kBlack);
        const double sampleTime = record.SampleTime.getDouble(rec_.gRecording.Timebase.datentyp);
        QVector<double> times(points);
        for (int p = 1; p <= points; ++p) times[p - 1] = p * sampleTime / 1000;
        QStringList units;
        for (int c = 1; c <= channels; ++c) {
            // A channel beyond the recording's signals ends the drawing there.
            // Its own signals, not the set-up armed since (see RecorderState).
            if (c > rec_.signalsOfRecording.size())
                throw GuiError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            const cntrlParam signal = rec_.signalsOfRecording[c - 1];
            if (signal.nachkomma > 4) throw GuiError::overflow();
            const double divisor = std::pow(10.0, signal.nachkomma);
            const QString type = signal.datentyp.isEmpty() ? QStringLiteral("UINT32") : signal.datentyp;
            const int k = chart_.addChannel();
            chart_.setChannelTitle(k, signal.ShortName);
            const int y = chart_.addAxis(ChartAxis::Y);
            chart_.setAxisTitle(ChartAxis::Y, y, signal.ShortName + QStringLiteral("   [ ") + signal.Unit + QStringLiteral(" ]"));
            chart_.setAxisColor(ChartAxis::Y, y, chart_.channelColor(k));
            // The value axes have four names: a fifth channel ends the drawing.
            if (y < 0 || y >= int(yAxisTitles_.size()))
                throw GuiError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            chart_.setChannelAxes(k, QStringLiteral("X-Axis 1"), yAxisTitles_[y]);
            // The raw words converted numerically; the type is looked at once.
            const auto convert = sampleConversion(type);
            QVector<double> values(points);
            for (int p = 1; p <= points; ++p) values[p - 1] = convert(record.ChanData(c, p)) / divisor;
            chart_.addPoints(k, times, values);
            chart_.fitAxisToData(ChartAxis::Y, y);
            units << signal.Unit;
        }
        members_.timeAxisMin = 0;
        members_.timeAxisSpan = chart_.channelLargestX(chart_.channelCount() - 1) + chart_.axisMin(ChartAxis::X, x);
        if (members_.timeAxisSpan == 0) members_.timeAxisSpan = 2;
        chart_.setAxisRange(ChartAxis::X, x, members_.timeAxisMin, members_.timeAxisSpan);
        for (int c = 0; c < channels; ++c) {
            chart_.fitAxisToData(ChartAxis::Y, c);
            addFivePercent(chart_, c);
        }
        getSameUnit(chart_, units);

        availableCursor();
        changed();
    });
}

void RecordWindowLogic::availableCursor()
{
    guarded(app_, kForm, QStringLiteral("availableCursor"), [this] {
        const int count = chart_.channelCount();
        // Each cursor coloured like its channel and hidden; its two buttons usable.
        const auto prepare = [this](int channel, int& index) {
            index = chart_.addCursor(channel);
            chart_.setCursorColor(index, chart_.channelColor(index));
            chart_.setCursorVisible(index, false);
        };
        const bool one = count >= 1;
        const bool two = count >= 2;
        if (one) prepare(0, members_.cursor1Index);
        state_.buttonEnabled[button::kCursor1 - 1] = one;
        state_.buttonEnabled[button::kCursor1Type - 1] = one;
        if (one) {
            if (two) prepare(1, members_.cursor2Index);
            state_.buttonEnabled[button::kCursor2 - 1] = two;
            state_.buttonEnabled[button::kCursor2Type - 1] = two;
        }
        changed();
    });
}

void RecordWindowLogic::iPlotX1_OnClickChannel(int channel)
{
    guarded(app_, kForm, QStringLiteral("iPlotX1_OnClickChannel"), [this, channel] {
        const int n = chart_.axisCount(ChartAxis::Y);
        if (n <= 0 || chart_.axisZOrder(channel) == n - 1) return;
        for (int i = 0; i < n; ++i) {
            if (chart_.axisZOrder(i) == n - 1) {
                chart_.setAxisZOrder(i, chart_.axisZOrder(channel));
                chart_.setAxisZOrder(channel, n - 1);
                return;
            }
        }
    });
}

} // namespace qoma::gui

#pragma once
// What a recording chart shows of each curve: its value axis' title (the
// signal's name and unit) and its first and last values (scaled by the
// signal's decimals), to compare one drawing with another.

#include "recordwindow/ScopeChart.h"

#include <QList>
#include <QString>

#include <ostream>

namespace qoma::guitest {

struct DrawnCurve {
    QString axisTitle;
    double first = 0;
    double last = 0;
    bool operator==(const DrawnCurve&) const = default;
};

inline QList<DrawnCurve> drawnCurves(const gui::ScopeChart& chart)
{
    QList<DrawnCurve> curves;
    for (int k = 0; k < chart.channelCount(); ++k) {
        DrawnCurve curve;
        if (k < chart.axisCount(gui::ChartAxis::Y)) curve.axisTitle = chart.axisTitle(gui::ChartAxis::Y, k);
        const int points = chart.pointCount(k);
        if (points > 0) {
            curve.first = chart.pointY(k, 0);
            curve.last = chart.pointY(k, points - 1);
        }
        curves << curve;
    }
    return curves;
}

inline void PrintTo(const DrawnCurve& curve, std::ostream* out)
{
    *out << '"' << curve.axisTitle.toStdString() << "\" " << curve.first << ".." << curve.last;
}

} // namespace qoma::guitest

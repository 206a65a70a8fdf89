/*
 * Turns a double into text, whole numbers below 1e15 through a 64-bit integer, so -0.0 gives " 0",
 * not " -0".
 */
#include "recorder/RecorderNumbers.h"

#include <cmath>

namespace qoma::gui {

QString signedNumberText(double value)
{
    QString digits;
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        digits = QString::number(static_cast<qint64>(value));
    else
        digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

} // namespace qoma::gui

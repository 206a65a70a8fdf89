/*
 * Asks the parameter list for the two device values and turns the length of their rounded ratio
 * into a power of ten, returned as text.
 */
#include "core/PositionScaling.h"

#include "core/AppState.h"
#include "core/NumberReading.h"
#include "core/services/ParameterListServices.h"

namespace qoma::gui::Util {

QString getPositionScaling(AppState& state)
{
    const QString unknown = QStringLiteral("1000");
    if (!state.gParaListe) return unknown;
    const auto denominator = state.gParaListe->receiveDeviceValue(QString::fromLatin1(kPositionDenominator));
    if (!denominator) return unknown;
    const auto numerator = state.gParaListe->receiveDeviceValue(QString::fromLatin1(kPositionNumerator));
    if (!numerator) return unknown;
    // Must precede the division, which a numerator of 0 would spoil.
    if (*denominator == 0 || *numerator == 0) return QStringLiteral("0");
    const QString ratio = QString::number(roundHalfEven(*denominator / *numerator), 'f', 0);
    const auto n = ratio.size();
    // One character leaves no room for n - 2; a ratio of 360 has three and gives "10".
    if (n <= 1) return QStringLiteral("0");
    return QStringLiteral("1") + QString(n - 2, u'0');
}

} // namespace qoma::gui::Util

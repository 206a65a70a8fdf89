#include "link/ValueSize.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "link/OwnFieldbusStrings.h"

namespace qoma::gui {

bool fitsObjectSize(quint32 bits, int size)
{
    if (size >= 4) return true;
    if (size < 1) return false;
    const auto value = static_cast<qint32>(bits);
    const qint32 highest = (qint32(1) << (8 * size)) - 1;
    const qint32 lowest = -(qint32(1) << (8 * size - 1));
    return value >= lowest && value <= highest;
}

bool takeForSize(AppState& state, qint16 index, qint16 subindex, quint32 bits, int size)
{
    if (fitsObjectSize(bits, size)) return true;
    Util::reportParameterError(state, index, subindex,
                               state.str(str::kValueDoesNotFitSize) + QStringLiteral("0x") +
                                   QString::number(bits, 16).toUpper().rightJustified(8, u'0') +
                                   QStringLiteral(", ") + QString::number(size));
    return false;
}

bool takeForSize(AppState& state, qint16 index, qint16 subindex, const QString& hexDigits, int size)
{
    bool ok = false;
    const quint32 bits = hexDigits.size() <= 8 ? hexDigits.toUInt(&ok, 16) : 0;
    if (!ok) {
        Util::reportParameterError(state, index, subindex,
                                   state.str(str::kValueDoesNotFitSize) + hexDigits + QStringLiteral(", ") +
                                       QString::number(size));
        return false;
    }
    return takeForSize(state, index, subindex, bits, size);
}

} // namespace qoma::gui

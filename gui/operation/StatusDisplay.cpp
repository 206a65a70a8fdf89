/*
 * Turns the polled status text into a 32-bit word and takes single bits and the mode number out of
 * it; that number then selects a caption from the string table.
 */
#include "operation/StatusDisplay.h"

#include "core/AppState.h"

namespace qoma::gui {

quint32 statusWordBits(const QString& statusWordText)
{
    bool ok = false;
    const quint32 bits = statusWordText.left(8).toUInt(&ok, 16);
    return ok ? bits : 0;
}

bool statusBit(quint32 word, int bit)
{
    return (word >> bit) & 1u;
}

int statusModeNumber(quint32 word)
{
    // For 0x00214000 the shift leaves 0x21 and the mask 1, so bit 21 does not leak into the mode
    // number.
    return static_cast<int>((word >> 16) & 0xFu);
}

QString operatingModeName(const AppState& state, int modeNumber)
{
    // Status-word numbering, not the tab keys' numbering.
    switch (modeNumber) {
    case 1: return state.str(2041);
    case 2: return state.str(2042);
    case 3: return state.str(2043);
    case 4: return state.str(2044);
    case 5: return state.str(2118);
    case 6: return state.str(2164);
    case 7: return state.str(2163);
    case 8: return state.str(2323);
    case 10: return state.str(2165);
    case 12: return state.str(2413);
    default: return QString();
    }
}

} // namespace qoma::gui

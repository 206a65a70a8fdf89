/*
 * Turns a parameter's display settings into what its in-place editor needs: the kind of editor,
 * the entries to offer and the text that stands for a set of ticked bits.
 */
#include "paramwindow/ValueEditors.h"

#include "core/NumberReading.h"
#include "params/parameter.h"

#include <cmath>

namespace qoma::gui {

namespace {

// A value's low 32 bits, whatever its sign.
quint32 low32(double value)
{
    // The step through qint64 keeps negative values defined: -1 becomes 0xFFFFFFFF, whereas a
    // negative double cast straight to an unsigned type is undefined.
    return static_cast<quint32>(static_cast<qint64>(std::llround(value)));
}

} // namespace

EditorKind editorKindFor(const parameter& p)
{
    if (p.darstmodus == darst::kValueList) return EditorKind::ValueList;
    if (p.darstmodus == darst::kBitList) return EditorKind::BitList;
    return EditorKind::Text;
}

QList<BitListItem> bitListItems(const parameter& p)
{
    QList<BitListItem> items;
    const quint32 value = low32(p.wertUser);
    // With a value of 5, masks 1, 2 and 4 give ticked, not ticked, ticked; a mask of 0 is never
    // ticked.
    for (qsizetype i = 1; i < p.darstCollDisplay.size(); ++i) {
        const quint32 mask = low32(Util::readNumber(p.darstCollValue.value(i)));
        items.append({p.darstCollDisplay[i], (mask & value) != 0});
    }
    return items;
}

QString bitListText(const parameter& p, const QList<BitListItem>& items)
{
    QStringList ticked;
    for (const BitListItem& item : items)
        if (item.ticked) ticked.append(item.text);
    return ticked.isEmpty() ? p.darstCollDisplay.value(0) : ticked.join(u',');
}

QStringList valueListItems(const parameter& p)
{
    return p.darstCollDisplay;
}

} // namespace qoma::gui

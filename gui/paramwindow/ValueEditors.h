#pragma once
// Which in-place editor a value cell gets, by the parameter's display mode,
// and the bit list's items and text: entries 2 and on are the bits with
// their masks (32 bits wide), entry 1 names the value with no bit set.

#include <QList>
#include <QString>
#include <QStringList>

namespace qoma::gui {

class parameter;

enum class EditorKind { Text, ValueList, BitList };

EditorKind editorKindFor(const parameter& p);

struct BitListItem {
    QString text;
    bool ticked = false;
};

// The bits of the user value, in list order.
QList<BitListItem> bitListItems(const parameter& p);
// The ticked items joined by "," in list order; the no-bit entry when none is.
QString bitListText(const parameter& p, const QList<BitListItem>& items);
// The value list's entries, the first one included.
QStringList valueListItems(const parameter& p);

} // namespace qoma::gui

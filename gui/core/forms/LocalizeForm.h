#pragma once
// Form localisation: a window's visible texts come from the string table by
// the numbers its design wrote into its controls:
// - the window's own "Tag" property: its caption;
// - a QLabel's "Tag": its text;
// - a menu entry (QAction in a QMenu, or the QMenu's own title): the first four
//   characters of its text;
// - a tab bar: each tab's data (its Tag) for the tab's text, and the first four
//   characters of its tool tip;
// - a tool bar: the first four characters of each button's tool tip;
// - a list view (QTreeWidget): each column header's kTagRole data;
// - a grid (QTableWidget): the leading number of its "Tag" for its format
//   string (FlexGridFormat.h), the leading number of its tool tip;
// - any other widget: the leading number of its "Tag" for its caption (button
//   text, group box title, dock or window title), the leading number of its
//   tool tip.
// Where the whole text must be the number, it must be a whole number; a
// leading number is read by the number reading rule (0 when there is none).
// A number of 0 or below, above 32767, or without a text in the table leaves
// that one property as designed; nothing is ever reported.

#include <QWidget>

namespace qoma::gui {

class StringTable;

inline constexpr char kTagProperty[] = "Tag";
// The data role that carries a list view column header's Tag.
inline constexpr int kTagRole = Qt::UserRole + 0x7A6;

void localizeForm(QWidget& window, const StringTable& strings);

} // namespace qoma::gui

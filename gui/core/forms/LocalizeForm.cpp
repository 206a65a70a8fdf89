/*
 * Walks over a window's widgets and swaps the numbers found in their texts, tags and tool tips for
 * texts of the string table. localizeForm does the window's caption itself and hands every
 * descendant to localizeControl, which picks the handler by widget type. The handlers read a
 * number strictly (wholeNumber) or loosely (leadingNumber) and pass it to replace with a setter,
 * which runs only when a text was found.
 */
#include "core/forms/LocalizeForm.h"

#include "core/forms/FlexGridFormat.h"
#include "core/NumberReading.h"
#include "core/StringTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace qoma::gui {
namespace {

constexpr int kMaxNumber = 32767;

// The whole text as a whole number (blanks around it allowed).
std::optional<int> wholeNumber(const QString& text)
{
    // At most nine digits, so the conversion to int below cannot overflow before the range is
    // checked.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?\\d{1,9}\\s*$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    const int value = text.trimmed().toInt();
    if (value > kMaxNumber || value < -kMaxNumber - 1) return std::nullopt;
    return value;
}

// The range is checked on the rounded double, before the cast, as casting a value too large for
// int would be undefined.
std::optional<int> leadingNumber(const QString& text)
{
    const double value = Util::roundHalfEven(Util::readNumber(text));
    if (value > kMaxNumber || value < -kMaxNumber - 1) return std::nullopt;
    return static_cast<int>(value);
}

// One replacement step: the text of number, or nothing when there is none.
std::optional<QString> lookUp(const StringTable& strings, std::optional<int> number)
{
    if (!number || *number <= 0) return std::nullopt;
    return strings.find(*number);
}

// Without a usable number or a table text, set is not called and the property stays as it is.
void replace(const StringTable& strings, std::optional<int> number, const std::function<void(const QString&)>& set)
{
    if (const auto text = lookUp(strings, number)) set(*text);
}

QString tagOf(const QObject& object)
{
    return object.property(kTagProperty).toString();
}

void localizeMenuAction(QAction& action, const StringTable& strings)
{
    if (action.isSeparator()) return;
    // "1234 Open" gives 1234, but "12 Open" is cut to "12 O", which is no whole number, and stays.
    // A number shorter than four digits needs blanks up to the fourth character.
    replace(strings, wholeNumber(action.text().left(4)), [&](const QString& t) { action.setText(t); });
}

void localizeTabs(QTabBar& tabs, const StringTable& strings)
{
    for (int i = 0; i < tabs.count(); ++i) {
        // The number is kept in the tab's data, not in its text, so the tab's text can be replaced
        // again from another table.
        replace(strings, wholeNumber(tabs.tabData(i).toString()), [&](const QString& t) { tabs.setTabText(i, t); });
        replace(strings, wholeNumber(tabs.tabToolTip(i).left(4)), [&](const QString& t) { tabs.setTabToolTip(i, t); });
    }
}

void localizeToolBar(QToolBar& bar, const StringTable& strings)
{
    for (QAction* action : bar.actions()) {
        if (action->isSeparator()) continue;
        replace(strings, wholeNumber(action->toolTip().left(4)), [&](const QString& t) { action->setToolTip(t); });
    }
}

void localizeListView(QTreeWidget& list, const StringTable& strings)
{
    QTreeWidgetItem* header = list.headerItem();
    for (int column = 0; header && column < header->columnCount(); ++column) {
        replace(strings, wholeNumber(header->data(column, kTagRole).toString()),
                [&](const QString& t) { header->setText(column, t); });
    }
}

void localizeGrid(QTableWidget& grid, const StringTable& strings)
{
    // The table's text is itself a format string here, so it sets the number of columns, their
    // headers, alignments and widths together.
    replace(strings, leadingNumber(tagOf(grid)), [&](const QString& t) { applyFlexGridFormat(grid, t); });
    replace(strings, leadingNumber(grid.toolTip()), [&](const QString& t) { grid.setToolTip(t); });
}

// The caption of a widget that has one.
std::function<void(const QString&)> captionSetter(QWidget& widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return [button](const QString& t) { button->setText(t); };
    if (auto* group = qobject_cast<QGroupBox*>(&widget)) return [group](const QString& t) { group->setTitle(t); };
    if (auto* dock = qobject_cast<QDockWidget*>(&widget)) return [dock](const QString& t) { dock->setWindowTitle(t); };
    // An empty function, which tests false in localizeOther: such a widget gets its tool tip only.
    return {};
}

void localizeOther(QWidget& widget, const StringTable& strings)
{
    if (const auto set = captionSetter(widget)) replace(strings, leadingNumber(tagOf(widget)), set);
    replace(strings, leadingNumber(widget.toolTip()), [&](const QString& t) { widget.setToolTip(t); });
}

void localizeControl(QWidget& widget, const StringTable& strings)
{
    // The first matching type decides, so a label, menu or tool bar never reaches localizeOther,
    // and the tool tip of its own is left alone.
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        replace(strings, wholeNumber(tagOf(*label)), [&](const QString& t) { label->setText(t); });
    } else if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        localizeMenuAction(*menu->menuAction(), strings);
        for (QAction* action : menu->actions()) {
            // A submenu's entry is the menuAction of that QMenu, which is localized when the
            // submenu itself comes up as a child widget.
            if (!action->menu()) localizeMenuAction(*action, strings);
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        localizeTabs(*tabs, strings);
    } else if (auto* bar = qobject_cast<QToolBar*>(&widget)) {
        localizeToolBar(*bar, strings);
    } else if (auto* list = qobject_cast<QTreeWidget*>(&widget)) {
        localizeListView(*list, strings);
    } else if (auto* grid = qobject_cast<QTableWidget*>(&widget)) {
        localizeGrid(*grid, strings);
    } else {
        localizeOther(widget, strings);
    }
}

} // namespace

void localizeForm(QWidget& window, const StringTable& strings)
{
    replace(strings, wholeNumber(tagOf(window)), [&](const QString& t) { window.setWindowTitle(t); });
    // The search goes through all levels but leaves out the window itself, whose caption is
    // therefore set above.
    const auto controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) localizeControl(*control, strings);
}

} // namespace qoma::gui

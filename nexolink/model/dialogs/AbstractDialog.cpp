/*
 * Gives dialogs access to their controls by number instead of by widget pointer. The add functions
 * create widgets and enter them in one id map through registerControl; the item, combo, radio and
 * progress functions look them up there and act according to the widget's real type. An id that is
 * unknown or of an unsuitable type yields false, an empty result or the unchecked state, never a
 * crash on a null pointer. Controls are built with translation keys as their texts, which
 * initDialogElements later swaps for translations, and showEvent fills them when the dialog is
 * first shown.
 */
#include "AbstractDialog.h"

#include "DialogHost.h"
#include "DialogIds.h"
#include "WrapEdit.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "qoma/controls/WheelFocus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace Nexolink::dialogs {

AbstractDialog::AbstractDialog(Translator translator, QWidget* parent)
    : QDialog(parent), translator_(std::move(translator))
{}

// Several ids may lead to the same widget, but its object name and "controlId" property carry just
// the first one. Registering an id again redirects it to the new widget.
void AbstractDialog::registerControl(QWidget* widget, int id, std::initializer_list<int> moreIds)
{
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
    controls_[id] = widget;
    for (int more : moreIds) controls_[more] = widget;
}

QWidget* AbstractDialog::control(int id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// Reads each text back from its control, uses it as the key and writes the translation in its
// place. A second run would therefore look up texts that are already translated. Without a
// dictionary nothing is touched and the keys stay visible.
bool AbstractDialog::initDialogElements(const std::vector<int>& ids)
{
    if (!translator_.hasDictionary()) return false;
    const QString title = windowGetTitle(kMaxTextLength);
    if (!title.isEmpty()) windowSetTitle(translate(title));
    for (int id : ids) itemSetText(id, translate(itemGetText(id, kMaxTextLength)));
    return true;
}

bool AbstractDialog::comboAddEntry(int id, const QString& text, int itemData)
{
    CORVANE_TRACE("comboAddEntry");
    auto* combo = controlAs<QComboBox>(id);
    if (!combo) return false;
    combo->addItem(text, itemData);
    // No layout may make it narrower than its longest entry: the entry's
    // text with the frame and arrow the style puts around it.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QSize textSize(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    const int needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, textSize, combo).width();
    // The minimum width only grows: entries that need 120, 90 and 150 pixels leave it at 120, 120
    // and 150, if it started lower.
    combo->setMinimumWidth(std::max(combo->minimumWidth(), needed));
    return true;
}

bool AbstractDialog::comboSelectEntry(int id, int index)
{
    CORVANE_TRACE("comboSelectEntry");
    auto* combo = controlAs<QComboBox>(id);
    if (!combo) return false;
    // An index outside the list leaves nothing selected, so OK keeps the
    // field as it was.
    const bool inList = index >= 0 && index < combo->count();
    combo->setCurrentIndex(inList ? index : -1);
    return inList;
}

std::optional<int> AbstractDialog::comboSelectedIndex(int id) const
{
    CORVANE_TRACE("comboSelectedItemData");
    const auto* combo = controlAs<QComboBox>(id);
    // Qt reports index -1 when nothing is selected, which becomes an empty optional here, so
    // callers can tell it from the first entry, index 0.
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    return combo->currentIndex();
}

std::optional<int> AbstractDialog::comboSelectedItemData(int id) const
{
    CORVANE_TRACE("comboSelectedItemData");
    const auto* combo = controlAs<QComboBox>(id);
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    // The data is the int that comboAddEntry stored with the entry, so it does not depend on the
    // entry's position in the list.
    return combo->currentData().toInt();
}

bool AbstractDialog::radioSetCheck(int id, int state)
{
    CORVANE_TRACE("radioSetCheck");
    auto* button = controlAs<QAbstractButton>(id);
    if (!button) return false;
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        // The third state stays switched on for the box afterwards, so the user can click back to
        // it. Boxes never set to kIndeterminate are left as they were.
        if (state == kIndeterminate) box->setTristate(true);
        box->setCheckState(state == kUnchecked ? Qt::Unchecked
                           : state == kIndeterminate ? Qt::PartiallyChecked
                                                     : Qt::Checked);
    } else {
        // Other buttons have two states, so kIndeterminate checks them, and radioGetCheck then
        // reports kChecked rather than the value that was set.
        button->setChecked(state != kUnchecked);
    }
    return true;
}

int AbstractDialog::radioGetCheck(int id) const
{
    CORVANE_TRACE("radioGetCheck");
    const auto* button = controlAs<QAbstractButton>(id);
    // A missing control reads the same as an unchecked one; the caller cannot tell them apart from
    // the result.
    if (!button) return kUnchecked;
    if (const auto* box = qobject_cast<const QCheckBox*>(button)) {
        switch (box->checkState()) {
            case Qt::Unchecked:
                return kUnchecked;
            case Qt::PartiallyChecked:
                return kIndeterminate;
            case Qt::Checked:
                return kChecked;
        }
    }
    return button->isChecked() ? kChecked : kUnchecked;
}

bool AbstractDialog::itemSetText(int id, const QString& text)
{
    CORVANE_TRACE("itemSetText");
    // An unknown id gives null, and qobject_cast of null is null as well, so that case falls
    // through every branch to the false at the end. Push buttons, radio buttons and check boxes
    // share the QAbstractButton branch.
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
    } else if (auto* number = qobject_cast<WrapEdit*>(widget)) {
        number->setText(text);
    } else {
        return false;
    }
    return true;
}

QString AbstractDialog::itemGetText(int id, int maximum) const
{
    CORVANE_TRACE("itemGetText");
    const QWidget* widget = control(id);
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        text = group->title();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        text = edit->text();
    } else if (const auto* number = qobject_cast<const WrapEdit*>(widget)) {
        text = number->text();
    }
    // A control without a text, or an unknown id, leaves the text empty. Up to maximum characters
    // are returned, whereas windowGetTitle returns one fewer.
    return text.left(maximum);
}

bool AbstractDialog::itemSetEnable(int id, bool enable)
{
    CORVANE_TRACE("itemSetEnable");
    QWidget* widget = control(id);
    if (!widget) return false;
    widget->setEnabled(enable);
    return true;
}

bool AbstractDialog::itemSetVisible(int id, bool visible)
{
    CORVANE_TRACE("itemSetVisible");
    QWidget* widget = control(id);
    if (!widget) return false;
    widget->setVisible(visible);
    return true;
}

bool AbstractDialog::itemLimitText(int id, int maximum)
{
    CORVANE_TRACE("itemLimitText");
    QWidget* widget = control(id);
    // The limit counts characters for a line edit and is passed on as a number of digits for a
    // WrapEdit.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setMaxLength(maximum);
        return true;
    }
    if (auto* number = qobject_cast<WrapEdit*>(widget)) {
        number->setMaxDigits(maximum);
        return true;
    }
    return false;
}

bool AbstractDialog::spinBoxSetRange(int id, int lower, int upper)
{
    CORVANE_TRACE("spinBoxSetRange");
    auto* number = controlAs<WrapEdit>(id);
    if (!number) return false;
    // The range passed on starts one above lower and ends one below upper: 0 and 128 become 1 and
    // 127.
    number->setValidRange(lower + 1, upper - 1);
    return true;
}

bool AbstractDialog::progressBarSetPos(int id, int position)
{
    CORVANE_TRACE("progressBarSetPos(" + corvane::toString(id) + "," + corvane::toString(position) + ")");
    auto* bar = controlAs<QProgressBar>(id);
    if (!bar) return false;
    // A bar never set stands at its minimum (Qt reports one below it).
    const int previous = std::max(bar->value(), bar->minimum());
    bar->setValue(position);
    // The result tells whether the bar stood at a position other than 0 before the call, not
    // whether the call worked. On a bar from 0 to 100, moving from 0 to 30 returns false and from
    // 30 to 60 returns true.
    return previous != 0;
}

QString AbstractDialog::windowGetTitle(int maximum) const
{
    CORVANE_TRACE("windowGetTitle");
    // One character of the maximum is held back: 10 gives at most 9 characters. Zero or less gives
    // an empty text, which also keeps a negative length away from left(), where it would mean the
    // whole title.
    return maximum > 0 ? windowTitle().left(maximum - 1) : QString();
}

bool AbstractDialog::windowSetTitle(const QString& text)
{
    CORVANE_TRACE("windowSetTitle");
    setWindowTitle(text);
    return true;
}

AbstractDialog& AbstractDialog::setDontShowDialog(bool flag)
{
    dontShowDialog_ = flag;
    // The listener is called even when the flag keeps its value, and after the member is set, so
    // it sees the new state if it reads the dialog.
    if (dontShowListener_) dontShowListener_(flag);
    return *this;
}

QLabel* AbstractDialog::addLabel(int id, const char* key)
{
    return addControl(new QLabel(QString::fromUtf8(key), this), id);
}

QComboBox* AbstractDialog::addCombo(int id)
{
    auto* combo = addControl(new QComboBox(this), id);
    // At least 12 characters wide, and as wide as its longest entry (an
    // adapter's maker and hardware id, see comboAddEntry) so that no entry is cut.
    combo->setMinimumContentsLength(12);
    // This policy sizes the box by the 12 characters above and not by its contents; the room for
    // longer entries comes from the minimum width that comboAddEntry raises.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QCheckBox* AbstractDialog::addCheck(int id, const char* key)
{
    return addControl(new QCheckBox(QString::fromUtf8(key), this), id);
}

QGroupBox* AbstractDialog::addGroup(int id, const char* key)
{
    return addControl(new QGroupBox(QString::fromUtf8(key), this), id);
}

QWidget* AbstractDialog::addButtonRow(const char* cancelText, bool withOk)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withOk) {
        auto* ok = addControl(new QPushButton(QString::fromUtf8(kOkText), row), ctl::kOk);
        // As the default button, OK is also triggered by Enter in the dialog.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok);
    }
    layout->addStretch(1);
    auto* cancel = addControl(new QPushButton(QString::fromUtf8(cancelText), row), ctl::kCancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
    if (!withOk) layout->addStretch(1); // a lone Cancel sits in the middle
    return row;
}

void AbstractDialog::showEvent(QShowEvent* event)
{
    if (!filled_) {
        // Set before the filling, so a show event that arrives while fillControls runs does not
        // start it again. Hiding and showing the dialog later keeps what the user entered.
        filled_ = true;
        // The platform's wheel rule also where the client showing the dialog
        // keeps none of its own (only qoma does, for its own windows).
        qoma::controls::keepWheelToFocus(*this);
        // Lives to the end of this block and so spans the whole of fillControls.
        WaitCursor wait;
        fillControls();
    }
    QDialog::showEvent(event);
}

} // namespace Nexolink::dialogs

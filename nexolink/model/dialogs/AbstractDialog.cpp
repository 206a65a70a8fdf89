#include "AbstractDialog.h"

#include "DialogHost.h"
#include "DialogIds.h"
#include "WrapEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Nexolink::dialogs {

AbstractDialog::AbstractDialog(Translator translator, QWidget* parent)
    : QDialog(parent), translator_(std::move(translator))
{}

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

bool AbstractDialog::initDialogElements(const std::vector<int>& ids)
{
    if (!translator_.hasDictionary()) return false;
    if (!windowTitle().isEmpty()) setWindowTitle(translate(windowTitle()));
    for (int id : ids) {
        const QString text = itemGetText(id, 255);
        if (!text.isEmpty()) itemSetText(id, translate(text));
    }
    return true;
}

bool AbstractDialog::comboAddEntry(int id, const QString& text, int itemData)
{
    auto* combo = controlAs<QComboBox>(id);
    if (!combo) return false;
    combo->addItem(text, itemData);
    return true;
}

bool AbstractDialog::comboSelectEntry(int id, int index)
{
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
    const auto* combo = controlAs<QComboBox>(id);
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    return combo->currentIndex();
}

std::optional<int> AbstractDialog::comboSelectedItemData(int id) const
{
    const auto* combo = controlAs<QComboBox>(id);
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    return combo->currentData().toInt();
}

bool AbstractDialog::checkSet(int id, bool checked)
{
    auto* box = controlAs<QAbstractButton>(id);
    if (!box) return false;
    box->setChecked(checked);
    return true;
}

bool AbstractDialog::isChecked(int id) const
{
    const auto* box = controlAs<QAbstractButton>(id);
    return box && box->isChecked();
}

bool AbstractDialog::itemSetText(int id, const QString& text)
{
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
    return text.left(maximum);
}

bool AbstractDialog::itemSetEnable(int id, bool enable)
{
    QWidget* widget = control(id);
    if (!widget) return false;
    widget->setEnabled(enable);
    return true;
}

bool AbstractDialog::itemSetVisible(int id, bool visible)
{
    QWidget* widget = control(id);
    if (!widget) return false;
    widget->setVisible(visible);
    return true;
}

bool AbstractDialog::itemLimitText(int id, int maximum)
{
    QWidget* widget = control(id);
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

QLabel* AbstractDialog::addLabel(int id, const char* key)
{
    return addControl(new QLabel(QString::fromUtf8(key), this), id);
}

QComboBox* AbstractDialog::addCombo(int id)
{
    auto* combo = addControl(new QComboBox(this), id);
    combo->setMinimumContentsLength(12);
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
        filled_ = true;
        WaitCursor wait;
        fillControls();
    }
    QDialog::showEvent(event);
}

} // namespace Nexolink::dialogs

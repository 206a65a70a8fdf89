/*
 * Lets the user pick one protocol from a sorted list of translated names. Each row carries the
 * index of its protocol in the list passed in, and OK maps the selected row back through that
 * index, so the caller gets the original name and not the translated text.
 */
#include "SelectProtocolDialog.h"

#include "DialogIds.h"

#include "common/Dbg.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Nexolink::dialogs {

SelectProtocolDialog::SelectProtocolDialog(Translator translator, std::vector<corvane::WString> protocolNames,
                                           corvane::WString current, QWidget* parent)
    : AbstractDialog(std::move(translator), parent),
      list_(addControl(new QTreeWidget(this), ctl::kProtocolList)),
      protocolNames_(std::move(protocolNames)),
      current_(std::move(current))
{
    setWindowTitle(QString::fromUtf8(label::kSelectProtocol));
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("S.No")});
    list_->header()->setSectionsClickable(false);
    list_->header()->setStretchLastSection(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setMinimumSize(360, 170);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(addButtonRow(kCancelText));
}

void SelectProtocolDialog::fillControls()
{
    initDialogElements({});
    for (std::size_t i = 0; i < protocolNames_.size(); ++i) {
        // A name such as Modbus becomes the key LABEL_MODBUS; a key the dictionary lacks is shown
        // as it is.
        const QString key = QString::fromUtf8(label::kPrefix) + toQString(protocolNames_[i].toUpper());
        auto* row = new QTreeWidgetItem(list_, {translate(key)});
        // Sorting moves the rows but not the names: with Modbus, CANopen passed in, CANopen may
        // come first yet still carries index 1. The names must therefore keep their order after
        // this fill.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    list_->sortItems(0, Qt::AscendingOrder);
    // The first row, in the list's order, whose text begins with the current
    // protocol's name; none when no text does (an empty name finds none).
    QTreeWidgetItem* preselected = nullptr;
    // Compared with the translated row texts, so a translation that does not begin with the
    // protocol's name is not preselected.
    const QString current = toQString(current_);
    for (int r = 0; r < list_->topLevelItemCount() && !current.isEmpty() && !preselected; ++r)
        if (list_->topLevelItem(r)->text(0).startsWith(current, Qt::CaseInsensitive))
            preselected = list_->topLevelItem(r);
    if (preselected) list_->setCurrentItem(preselected);
    list_->setFocus();
}

void SelectProtocolDialog::accept()
{
    CORVANE_TRACE("OnOK");
    const QList<QTreeWidgetItem*> rows = list_->selectedItems();
    selected_ = rows.isEmpty() ? corvane::WString() : protocolNames_[rows.front()->data(0, Qt::UserRole).toInt()];
    QDialog::accept();
}

} // namespace Nexolink::dialogs

/*
 * Asks for a scan range and closes with OK only once the scan target accepts the text. The range
 * passed in fills the edit at the first showing; a refused text leaves the dialog open with an
 * error below the edit.
 */
#include "RangeDialog.h"

#include "DialogIds.h"

#include "common/Dbg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Nexolink::dialogs {

RangeDialog::RangeDialog(Translator translator, NetworkScanTarget& target, corvane::WString range, QWidget* parent)
    : AbstractDialog(std::move(translator), parent), target_(target), range_(std::move(range))
{
    setWindowTitle(QString::fromUtf8(label::kRange));
    auto* edit = addControl(new QLineEdit(this), ctl::kRangeEdit);
    edit->setMaxLength(255);
    edit->setMinimumWidth(260);
    auto* error = addControl(new QLabel(QStringLiteral("Static"), this), ctl::kRangeError);
    error->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    error->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(error);
    layout->addWidget(addButtonRow(kCancelText));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RangeDialog::fillControls()
{
    // The empty list means only the title is translated; the range text must not be taken as a
    // label key.
    initDialogElements({});
    itemSetText(ctl::kRangeEdit, toQString(range_));
    itemSetText(ctl::kRangeError, QString());
}

void RangeDialog::accept()
{
    CORVANE_TRACE("OnOK");
    const corvane::WString text = toWString(itemGetText(ctl::kRangeEdit, 255));
    if (target_.isValidScanRange(text)) {
        // Stored only after validation, so a refused text never replaces the earlier range.
        range_ = text;
        QDialog::accept();
        return;
    }
    // The target's default follows as a hint: a default of 1-10 would end the message with "
    // (1-10)".
    itemSetText(ctl::kRangeError, translate(label::kRangeError) + QStringLiteral(" (") +
                                      toQString(target_.defaultScanRange()) + QStringLiteral(")"));
}

} // namespace Nexolink::dialogs

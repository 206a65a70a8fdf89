#include "ScanProgressDialog.h"

#include "DialogIds.h"

#include "common/Dbg.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Nexolink::dialogs {

ScanProgressDialog::ScanProgressDialog(Translator translator, NetworkScanTarget& target, QWidget* parent)
    : AbstractDialog(std::move(translator), parent), target_(target), stepCount_(target.scanRangeSize())
{
    setWindowTitle(QString::fromUtf8(label::kScanProgress));
    auto* bar = addControl(new QProgressBar(this), ctl::kScanProgressBar);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMinimumWidth(300);
    auto* step = addControl(new QLabel(QString::fromUtf8(label::kInitialize), this), ctl::kScanStepText);
    step->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(step);
    layout->addWidget(addButtonRow(kCancelText, false));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    target_.addNetworkScanObserver(this);
}

ScanProgressDialog::~ScanProgressDialog()
{
    // Returns only when no observer call is under way, so nothing posts to
    // this object once the QObject part goes (its posted events go with it).
    target_.removeNetworkScanObserver(this);
}

void ScanProgressDialog::networkScanStepped(int32_t id, bool found)
{
    QMetaObject::invokeMethod(this, [this, id, found] { showStep(id, found); }, Qt::QueuedConnection);
}

void ScanProgressDialog::networkScanFinished()
{
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
}

void ScanProgressDialog::fillControls()
{
    initDialogElements({ctl::kScanStepText});
    target_.startNetworkScan();  // a refusal shows as a dialog without progress
}

void ScanProgressDialog::showStep(int32_t id, bool found)
{
    ++stepsDone_;
    const int percent = stepCount_ > 0 ? static_cast<int>(static_cast<double>(stepsDone_) / stepCount_ * 100.0) : 0;
    if (auto* bar = controlAs<QProgressBar>(ctl::kScanProgressBar)) bar->setValue(std::min(percent, 100));
    itemSetText(ctl::kScanStepText, toQString(target_.scanProtocolName()) + QLatin1Char(' ') + translate(label::kId) +
                                        QLatin1Char(' ') + QString::number(id) + QLatin1Char(' ') +
                                        translate(found ? label::kFound : label::kNotFound));
}

void ScanProgressDialog::finish()
{
    CORVANE_TRACE("networkScanFinished");
    QTimer::singleShot(finishedDelay_, this, [this] { done(QDialog::Accepted); });
}

}  // namespace Nexolink::dialogs

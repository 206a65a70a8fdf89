/*
 * Runs a network scan behind a progress bar and closes itself when the scan reports its end. The
 * observer calls only record events under a mutex and post takeScanEvents, which shows them on the
 * dialog's own thread, so the scan may report from another thread. The dialog observes the target
 * from construction to destruction, while the scan starts only at the first showing.
 */
#include "ScanProgressDialog.h"

#include "DialogIds.h"

#include "common/Dbg.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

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
    {
        std::lock_guard lock(eventsMutex_);
        pendingSteps_.push_back({id, found});
    }
    // Queued so that no control is touched on the reporting thread. It is posted after the lock is
    // released.
    QMetaObject::invokeMethod(this, "takeScanEvents", Qt::QueuedConnection);
}

void ScanProgressDialog::networkScanFinished()
{
    {
        std::lock_guard lock(eventsMutex_);
        finishPending_ = true;
    }
    QMetaObject::invokeMethod(this, "takeScanEvents", Qt::QueuedConnection);
}

void ScanProgressDialog::takeScanEvents()
{
    std::vector<Step> steps;
    bool finished = false;
    {
        std::lock_guard lock(eventsMutex_);
        // The swap takes all waiting steps at once and keeps the lock short. One pass may serve
        // several posts; a later one then finds nothing and changes nothing.
        steps.swap(pendingSteps_);
        finished = std::exchange(finishPending_, false);
    }
    // The finish comes after the last step, so the steps go first.
    for (const Step& step : steps) showStep(step.id, step.found);
    if (finished) finish();
}

void ScanProgressDialog::fillControls()
{
    initDialogElements({ctl::kScanStepText});
    target_.startNetworkScan(); // a refusal shows as a dialog without progress
}

void ScanProgressDialog::showStep(int32_t id, bool found)
{
    ++stepsDone_;
    // With 8 steps expected, the third gives 37.5, cut to 37. An expected count of 0 keeps the bar
    // at 0, and more steps than expected are held at 100 below.
    const int percent = stepCount_ > 0 ? static_cast<int>(static_cast<double>(stepsDone_) / stepCount_ * 100.0) : 0;
    progressBarSetPos(ctl::kScanProgressBar, std::min(percent, 100));
    itemSetText(ctl::kScanStepText, toQString(target_.scanProtocolName()) + QLatin1Char(' ') + translate(label::kId) +
                                        QLatin1Char(' ') + QString::number(id) + QLatin1Char(' ') +
                                        translate(found ? label::kFound : label::kNotFound));
}

void ScanProgressDialog::finish()
{
    CORVANE_TRACE("networkScanFinished");
    // The dialog is the timer's context, so the call is dropped if the dialog is destroyed first.
    // Rejecting the dialog during the delay still ends the run as cancelled.
    QTimer::singleShot(finishedDelay_, this, [this] { done(QDialog::Accepted); });
}

} // namespace Nexolink::dialogs

/*
 * Maps a running count onto a progress bar by a linear formula and closes the window when the bar
 * is full. load must come first, as the setters do nothing before it and it resets the terms.
 * SetProgressBase, SetProgressZahl and SetProgressKonst2 only store their term, while the count,
 * sum and Konst1 setters also redraw through ProgressTimer_Timer. That method picks the normal or
 * the IO path by gIoProgressMode, read afresh on each call. Both paths take their value from
 * barValue and report its GuiError as a message.
 */
#include "core/frmProgress.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/LocalizeForm.h"
#include "core/MessageService.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/Twips.h"
#include "mainwindow/MainWindowServices.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

namespace qoma::gui {

frmProgress::frmProgress(AppState& state, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), state_(state)
{
    setObjectName(QStringLiteral("frmProgress"));
    setGeometry(twipsToPixels(kLeft), twipsToPixels(kTop), twipsToPixels(kWidth), twipsToPixels(kHeight));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("Picture1"));
    QIcon icon = QApplication::windowIcon();
    // An application without an icon of its own gets the style's computer icon.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    picture->setPixmap(icon.pixmap(32, 32));

    lblProgress = new QLabel(QStringLiteral("Loading..."), frame);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setProperty(kTagProperty, QString::number(str::kLoadingConfiguration));
    lblProductCode = new QLabel(frame);
    lblProductCode->setObjectName(QStringLiteral("lblProductCode"));
    QFont bold = lblProductCode->font();
    bold.setBold(true);
    lblProductCode->setFont(bold);
    progressBar = new QProgressBar(frame);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(false);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblProgress);
    texts->addWidget(lblProductCode);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(twipsToPixels(240), twipsToPixels(240), twipsToPixels(240), twipsToPixels(240));
    inner->addLayout(top);
    inner->addStretch(1);
    inner->addWidget(progressBar);

    // Interval 0 at design: it runs only once a caller gives it an interval.
    connect(&ProgressTimer, &QTimer::timeout, this, &frmProgress::ProgressTimer_Timer);
}

void frmProgress::load()
{
    base_ = 1;
    konst1_ = 0;
    // While Konst2 is 0 the product is 0 whatever the count, so the bar shows Konst1 alone.
    konst2_ = 0;
    zahl_ = 0;
    progressBar->setValue(progressBar->minimum());
    localizeForm(*this, state_.strings);
    QPalette palette = progressBar->palette();
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xFF));
    progressBar->setPalette(palette);
    state_.gProgressActive = true;
    loaded_ = true;
}

void frmProgress::unload()
{
    // The terms keep their last values, and the getters still return them, until load resets them.
    ProgressTimer.stop();
    hide();
    loaded_ = false;
}

void frmProgress::showEvent(QShowEvent* event)
{
    // A window already loaded while hidden keeps the terms its caller has set.
    if (!loaded_) load();
    QWidget::showEvent(event);
}

void frmProgress::SetProgressBase(qint32 lBase)
{
    if (!loaded_) return;
    base_ = lBase;
}

void frmProgress::SetProgressZahl(qint32 lZahl)
{
    if (!loaded_) return;
    zahl_ = lZahl;
}

void frmProgress::SetProgressCount(qint32 lCount)
{
    if (!loaded_) return;
    // A count of 0 is taken as 1: with Konst2 50, Base 10 and Konst1 0 the bar shows 5, not 0.
    zahl_ = lCount == 0 ? 1 : lCount;
    ProgressTimer_Timer();
}

void frmProgress::SetProgressSumCount(qint32 lSumCount)
{
    if (!loaded_) return;
    // Zero restarts the running sum; any other value, negative ones included, is added to it.
    if (lSumCount == 0) {
        zahl_ = 0;
    } else {
        // Added in 64 bits and held at the 32-bit limits, so the sum cannot wrap: 2147483640 plus
        // 100 gives 2147483647. barValue can still reject the product made from it.
        const qint64 sum = qint64(zahl_) + lSumCount;
        zahl_ = sum > std::numeric_limits<qint32>::max()   ? std::numeric_limits<qint32>::max()
                : sum < std::numeric_limits<qint32>::min() ? std::numeric_limits<qint32>::min()
                                                           : static_cast<qint32>(sum);
    }
    ProgressTimer_Timer();
}

void frmProgress::SetProgressKonst1(qint32 lKonst1)
{
    if (!loaded_) return;
    konst1_ = lKonst1;
    ProgressTimer_Timer();
}

void frmProgress::SetProgressKonst2(qint32 lKonst2)
{
    if (!loaded_) return;
    // A factor of 0 would hold the bar at Konst1 for every count. The new factor shows at the next
    // redraw.
    konst2_ = lKonst2 == 0 ? 1 : lKonst2;
}

void frmProgress::ProgressTimer_Timer()
{
    if (!loaded_) return;
    if (state_.gIoProgressMode)
        SetIoInProgressBar();
    else
        SetProgressBar();
}

qint32 frmProgress::barValue() const
{
    // Multiplied in 64 bits so that the range can be tested before the division. A product out of
    // range is reported even when Base is 0.
    const qint64 product = qint64(konst2_) * zahl_;
    if (product > std::numeric_limits<qint32>::max() || product < std::numeric_limits<qint32>::min())
        throw GuiError::overflow();
    if (base_ == 0) throw GuiError::divisionByZero();
    // Konst1 is added before rounding, which matters at halves: Konst2 100, Zahl 1 and Base 8 give
    // 12.5, rounded to 12; with Konst1 1 it is 13.5, rounded to 14.
    const double value = Util::roundHalfEven(double(product) / base_ + konst1_);
    // Konst1 can push a quotient that was in range past the 32-bit limits.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw GuiError::overflow();
    return static_cast<qint32>(value);
}

namespace {

void showError(AppState& state, const char* where, const GuiError& e)
{
    // Without a message service the error is dropped silently.
    if (state.messages)
        state.messages->show(MessageIcon::Critical, state.str(str::kError),
                             standardErrorText(QString::fromLatin1(where), e), MessageButtons::Ok);
}

} // namespace

void frmProgress::SetProgressBar()
{
    try {
        // This may throw, and comes before any change: after an error the window stays loaded, and
        // the bar and the status timer are as they were.
        const qint32 a = barValue();
        // With the maximum of 100, a value of 99 continues and 100 ends the progress;
        // gSetupComplete ends it at any value.
        if (progressBar->maximum() > a && !state_.gSetupComplete) {
            if (state_.gMainForm && state_.gMainForm->StatusTimer().isActive()) state_.gMainForm->StatusTimer().stop();
            // QProgressBar ignores values outside its range, so a negative result is raised to the
            // minimum: -5 shows as 0.
            progressBar->setValue(std::max(a, progressBar->minimum()));
            return;
        }
        // Resumes the status poll that the branch above stops on running updates.
        if (state_.gMainForm) state_.gMainForm->StatusTimer().start();
        state_.gProgressActive = false;
        progressBar->setValue(progressBar->maximum());
        unload();
    } catch (const GuiError& e) {
        showError(state_, "Error in frmProgress SetProgressBar", e);
    }
}

void frmProgress::SetIoInProgressBar()
{
    try {
        const qint32 a = barValue();
        // This path neither stops nor starts the status timer, and gSetupComplete does not end it.
        if (a >= progressBar->maximum() || !state_.gIoProgressMode) {
            progressBar->setValue(progressBar->maximum());
            unload();
            return;
        }
        progressBar->setValue(std::max(a, progressBar->minimum()));
    } catch (const GuiError& e) {
        showError(state_, "Error in frmProgress SetIoInProgressBar", e);
    }
}

} // namespace qoma::gui

/*
 * Computes a progress bar from four terms that callers set one by one, and ends the progress
 * itself when it is done. Some setters only store their term, others recompute at once through
 * ProgressTimer_Timer, the same path the timer takes. gIoProgressMode picks the normal or the IO
 * variant at each pass. Base and Konst2 should be set before counting: after load Konst2 is 0, so
 * Zahl does not move the bar.
 */
#include "core/ProgressLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/services/MainWindowServices.h"

#include <algorithm>
#include <limits>

namespace qoma::gui {

namespace {

const QString kForm = QStringLiteral("frmProgress");

// Saturates instead of wrapping, for sums formed in 64 bits.
qint32 clamp32(qint64 value)
{
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

ProgressLogic::ProgressLogic(AppState& state) : app_(state)
{
    // Interval 0 at design: it runs only once a caller gives it an interval.
    QObject::connect(&ProgressTimer, &QTimer::timeout, [this] { ProgressTimer_Timer(); });
}

void ProgressLogic::changed()
{
    if (onChange) onChange();
}

// The product code is not reset and outlives a reload, unlike the terms and the progress text.
void ProgressLogic::load()
{
    state_.base = 1;
    state_.konst1 = 0;
    state_.konst2 = 0;
    state_.zahl = 0;
    state_.barValue = kBarMinimum;
    // Loaded anew, the window shows its own loading text again.
    state_.progressText.reset();
    app_.gProgressActive = true;
    state_.loaded = true;
    if (onLoad) onLoad();
    changed();
}

void ProgressLogic::loadIfUnloaded()
{
    if (!state_.loaded) load();
}

void ProgressLogic::show()
{
    if (!state_.loaded) load();
    state_.visible = true;
    changed();
}

void ProgressLogic::unload()
{
    // A later load does not restart the timer; startProgressTimer has to be called again.
    ProgressTimer.stop();
    state_.visible = false;
    state_.loaded = false;
    changed();
}

void ProgressLogic::SetProgressBase(qint32 lBase)
{
    loadIfUnloaded();
    // A base of 0 is stored as it is and raises the division error at the next computation.
    state_.base = lBase;
}

void ProgressLogic::SetProgressZahl(qint32 lZahl)
{
    loadIfUnloaded();
    state_.zahl = lZahl;
}

void ProgressLogic::SetProgressCount(qint32 lCount)
{
    loadIfUnloaded();
    // A count of 0 is taken as 1, so the bar reflects at least one step.
    state_.zahl = lCount == 0 ? 1 : lCount;
    ProgressTimer_Timer();
}

void ProgressLogic::SetProgressSumCount(qint32 lSumCount)
{
    loadIfUnloaded();
    // Adds to the running count, whereas 0 resets it: 5 after 10 gives 15, then 0 gives 0.
    state_.zahl = lSumCount == 0 ? 0 : clamp32(qint64(state_.zahl) + lSumCount);
    ProgressTimer_Timer();
}

void ProgressLogic::SetProgressKonst1(qint32 lKonst1)
{
    loadIfUnloaded();
    state_.konst1 = lKonst1;
    ProgressTimer_Timer();
}

void ProgressLogic::SetProgressKonst2(qint32 lKonst2)
{
    loadIfUnloaded();
    // 0 becomes 1, since a zero factor would hold the bar at Konst1 whatever the count.
    state_.konst2 = lKonst2 == 0 ? 1 : lKonst2;
}

void ProgressLogic::resetBar()
{
    setBar(kBarMinimum);
}

void ProgressLogic::setProductCode(const QString& text)
{
    state_.productCode = text;
    changed();
}

void ProgressLogic::setProgressText(const QString& text)
{
    state_.progressText = text;
    changed();
}

void ProgressLogic::startProgressTimer(int milliseconds)
{
    ProgressTimer.start(milliseconds);
}

void ProgressLogic::ProgressTimer_Timer()
{
    // Returns without loading, so a tick after the end cannot bring the window back.
    if (!state_.loaded) return;
    if (app_.gIoProgressMode)
        SetIoInProgressBar();
    else
        SetProgressBar();
}

// With Konst2 50, Zahl 3, Base 4 and Konst1 10: 150 / 4 + 10 = 47.5, rounded to the even 48.
qint32 ProgressLogic::barValue() const
{
    // Multiplied in 64 bits so that the range test sees the true product.
    const qint64 product = qint64(state_.konst2) * state_.zahl;
    if (product > std::numeric_limits<qint32>::max() || product < std::numeric_limits<qint32>::min())
        throw GuiError::overflow();
    if (state_.base == 0) throw GuiError::divisionByZero();
    const double value = Util::roundHalfEven(double(product) / state_.base + state_.konst1);
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw GuiError::overflow();
    return static_cast<qint32>(value);
}

void ProgressLogic::setBar(int value)
{
    state_.barValue = value;
    changed();
}

void ProgressLogic::SetProgressBar()
{
    guarded(app_, kForm, QStringLiteral("SetProgressBar"), [this] {
        const qint32 a = barValue();
        MainWindowServices* main = app_.gMainForm;
        // While running, each pass stops the status timer again should something have started it;
        // a completed set-up ends the progress even below the maximum.
        if (kBarMaximum > a && !app_.gSetupComplete) {
            if (main && main->StatusTimer().isActive()) main->StatusTimer().stop();
            setBar(std::max(a, kBarMinimum));
            return;
        }
        if (main) main->StatusTimer().start();
        app_.gProgressActive = false;
        // Before unload, so the form is told of the full bar while the state still counts as
        // loaded.
        setBar(kBarMaximum);
        unload();
    });
}

// Leaves the status timer, gProgressActive and gSetupComplete alone, unlike SetProgressBar.
void ProgressLogic::SetIoInProgressBar()
{
    guarded(app_, kForm, QStringLiteral("SetIoInProgressBar"), [this] {
        const qint32 a = barValue();
        if (a >= kBarMaximum || !app_.gIoProgressMode) {
            setBar(kBarMaximum);
            unload();
            return;
        }
        // A negative Konst1 can push the value below 0; the bar then stays at its minimum.
        setBar(std::max(a, kBarMinimum));
    });
}

} // namespace qoma::gui

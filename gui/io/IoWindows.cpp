#include "io/IoWindows.h"
#include "core/forms/ChildWindow.h"
#include "core/forms/VisiblePlace.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "core/forms/Twips.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qoma::gui {

class IoWindows::FlexStatus : public PolledWindowStatus {
public:
    explicit FlexStatus(IoWindows& windows) : w_(windows) {}
    bool isVisible() const override { return w_.flex_ && w_.flex_->state().visible; }
    PollTimer& pollTimer() override { return w_.flexTimer_; }

private:
    IoWindows& w_;
};

class IoWindows::CaptureStatus : public CaptureWindowStatus {
public:
    explicit CaptureStatus(IoWindows& windows) : w_(windows) {}
    bool isVisible() const override { return w_.captureForm_ && w_.capture_->state().visible; }
    PollTimer& pollTimer() override { return w_.captureTimer_; }
    void UpdateCaptureComboBoxes() override
    {
        if (CaptureLogic* c = w_.capture()) c->UpdateCaptureComboBoxes();
    }

private:
    IoWindows& w_;
};

IoWindows::IoWindows(Surroundings surroundings)
    : s_(std::move(surroundings)), forcing_(*s_.state, *s_.list, *s_.access)
{
    // A tick while the link is busy is skipped: its reads would be refused.
    const auto busy = [this] { return s_.state && linkBusy(*s_.state); };
    flexTimer_.setJob([this, busy] {
        if (flex_ && !busy()) flex_->TimerIOflex_Timer();
    });
    fixedTimer_.setJob([this, busy] {
        if (fixedForm_ && !busy()) fixed_->Timer1_Timer();
    });
    captureTimer_.setJob([this, busy] {
        CaptureLogic* c = capture();
        if (c && !busy()) c->TimerCapture_Timer();
    });
    flexStatus_ = std::make_unique<FlexStatus>(*this);
    captureStatus_ = std::make_unique<CaptureStatus>(*this);
}

IoWindows::~IoWindows()
{
    // Forms before the logic they draw.
    flexForm_.reset();
    fixedForm_.reset();
    captureForm_.reset();
}

QString IoWindows::activeFormName() const
{
    QWidget* owner = s_.owner ? s_.owner() : nullptr;
    // The main window's current child, also while a message box, a modal
    // dialog or another program has the focus.
    if (const QMdiArea* area = childAreaOf(owner)) {
        const QMdiSubWindow* current = area->currentSubWindow();
        return current && current->isVisible() && current->widget() ? current->widget()->objectName() : QString();
    }
    // Windows of their own (no main window): the one last active stands for
    // the active child; a message box or a modal dialog is none.
    const QWidget* active = QApplication::activeWindow();
    if (active && active != owner && !active->isModal() && !active->objectName().isEmpty())
        lastActive_ = active->objectName();
    return lastActive_;
}

IoFlexLogic& IoWindows::flex()
{
    if (!flex_) {
        flex_ = std::make_unique<IoFlexLogic>(*s_.state, *s_.list, flexTimer_, forcing_);
        flex_->activeFormName = [this] { return activeFormName(); };
        flex_->progressWindow = s_.progress;
    }
    if (!flexForm_) {
        QWidget* owner = s_.owner ? s_.owner() : nullptr;
        flexForm_ = std::make_unique<frmIOflex>(*flex_, owner);
        addChildWindow(owner, *flexForm_, ChildBorder::FixedWithMinimise);
        // The load lets events run: an unload meanwhile (a lost link) takes
        // flex_, and the kept parts stay until the caller is done.
        IoFlexLogic& loading = *flex_;
        loading.Form_Load();
        return loading;
    }
    return *flex_;
}

void IoWindows::showFlex()
{
    const auto entered = unloaded_.enter();
    IoFlexLogic& logic = flex();
    if (!flexForm_) return;
    logic.show();
    bringForward(*flexForm_);
}

void IoWindows::unloadFlex()
{
    if (!flexForm_) return;
    if (flex_->Form_QueryUnload(false)) return;
    flex_->Form_Unload();
    flexTimer_.stop();
    // Perhaps from inside its poll or a force (a lost link): kept, hidden
    // and drawing nothing, until that has returned.
    flex_->onChange = nullptr;
    setFrameVisible(*flexForm_, false);
    unloaded_.keep(FlexParts{std::move(flex_), std::move(flexForm_)},
                   [](const FlexParts& parts) { return parts.logic->running(); });
}

IoWindowLogic& IoWindows::fixed()
{
    if (!fixed_) fixed_ = std::make_unique<IoWindowLogic>(*s_.state, *s_.list, *s_.access, fixedTimer_, forcing_);
    if (!fixedForm_) {
        QWidget* owner = s_.owner ? s_.owner() : nullptr;
        fixedForm_ = std::make_unique<frmIO>(*s_.state, *fixed_, owner);
        addChildWindow(owner, *fixedForm_, ChildBorder::FixedWithMinimise);
        fixedForm_->unload = [this] { dropFixedForm(); };
        fixed_->Form_Load();
        // Its place is kept in twips, as every window's.
        restoreWindowPlace(frameOf(*fixedForm_), {double(fixed_->state().left), double(fixed_->state().top)}, KeptIn::Twips);
    }
    return *fixed_;
}

void IoWindows::dropFixedForm()
{
    const QWidget& frame = frameOf(*fixedForm_);
    fixed_->Form_Unload(frame.isMinimized(), pixelsToTwips(frame.x()), pixelsToTwips(frame.y()));
    fixed_->onChange = nullptr;
    // Perhaps called from the form's own close: it goes once that is done.
    fixedForm_.release()->deleteLater();
}

void IoWindows::showFixed()
{
    fixed().show();
    bringForward(*fixedForm_);
}

void IoWindows::unloadFixed()
{
    if (!fixedForm_ || fixed_->Form_QueryUnload()) return;
    dropFixedForm();
}

bool IoWindows::loadCapture()
{
    if (captureForm_) return true;
    if (!capture_) {
        capture_ = std::make_unique<CaptureLogic>(*s_.state, *s_.list, captureTimer_);
        capture_->activeFormName = [this] { return activeFormName(); };
    }
    QWidget* owner = s_.owner ? s_.owner() : nullptr;
    captureForm_ = std::make_unique<frmCapture>(*capture_, owner);
    addChildWindow(owner, *captureForm_, ChildBorder::Fixed);
    captureForm_->unload = [this] { unloadCapture(); };
    if (!capture_->Form_Load()) {
        captureForm_.reset();
        return false;
    }
    return true;
}

void IoWindows::showCapture()
{
    if (!loadCapture()) return;
    capture_->show();
    bringForward(*captureForm_);
    capture_->UpdateCapture();
}

void IoWindows::unloadCapture()
{
    if (!captureForm_) return;
    capture_->Form_Unload();
    capture_->onChange = nullptr;
    captureTimer_.stop();
    // Not from inside the form's own event: it goes once the event is done.
    captureForm_.release()->deleteLater();
}

void IoWindows::resetForcing()
{
    // The window in use takes its rows back, so that they show what the drive holds.
    if (s_.state->gUseIoFlex && flexForm_) {
        // A lost link in the reset unloads the window: the calls go to the kept one.
        const auto entered = unloaded_.enter();
        IoFlexLogic& flex = *flex_;
        flex.forcenReset();
        flex.updateForcingIO();
    } else if (!s_.state->gUseIoFlex && fixedForm_) {
        fixed_->forcenReset();
        fixed_->updateForcing();
    }
    // What no window shows (none loaded, or a signal it has no row for) is
    // taken back in the drive's words.
    forcing_.learnFromDrive();
    if (forcing_.active()) forcing_.resetInDrive();
}

PolledWindowStatus& IoWindows::flexStatus()
{
    return *flexStatus_;
}

CaptureWindowStatus& IoWindows::captureStatus()
{
    return *captureStatus_;
}

} // namespace qoma::gui

/*
 * Builds the panel's logic and form on first demand, wires them to the surroundings and hands them
 * out; the encoder window is handled the same way. The encoder logic and the built-in sequence
 * control share one PanelDrive, made in the constructor. Unloading the panel moves its parts into
 * unloaded_ instead of deleting them, because a handler of theirs may still be on the call stack.
 * Of the calls for the status poll, DialogeEnable and IstwerteTimer load the panel when needed,
 * while the others leave an unloaded panel alone.
 */
#include "operation/OperationPanelWindow.h"
#include "core/forms/ChildWindow.h"

#include "core/AppState.h"
#include "core/forms/Twips.h"

#include <QTimer>

namespace qoma::gui {

OperationPanelWindow::OperationPanelWindow(Surroundings surroundings) : s_(std::move(surroundings))
{
    // Built from s_, since the parameter has been moved from by now; state, list and access must
    // not be null.
    drive_ = std::make_unique<PanelDrive>(*s_.state, *s_.list, *s_.access);
}

OperationPanelWindow::~OperationPanelWindow()
{
    // Forms before the logic they draw.
    encoderForm_.reset();
    form_.reset();
}

OperationPanelLogic& OperationPanelWindow::panel()
{
    // logic_ and form_ are both set before Form_Load, so a call to panel() from an event during
    // the load gets the same panel and does not build a second one.
    if (!logic_) {
        MotionSequenceControl* editor = s_.sequenceControl;
        if (!editor) {
            sequenceControl_ = std::make_unique<DriveSequenceControl>(*drive_);
            editor = sequenceControl_.get();
        }
        logic_ = std::make_unique<OperationPanelLogic>(*s_.state, *s_.list, *s_.access, *s_.sequences, *editor);
        logic_->statusWordString = s_.statusWordString;
        logic_->autoTuning().refreshParameterGrid = s_.refreshParameterGrid;
        QWidget* owner = s_.owner ? s_.owner() : nullptr;
        form_ = std::make_unique<frmOperation>(*s_.state, *logic_, owner);
        addChildWindow(owner, *form_, ChildBorder::FixedWithMinimise);
        // The load lets events run: an unload meanwhile (a disconnect) takes
        // logic_, and the reaper keeps the parts until the caller is done.
        OperationPanelLogic& loading = *logic_;
        loading.Form_Load();
        return loading;
    }
    return *logic_;
}

void OperationPanelWindow::showPanel()
{
    panel().show();
    if (form_) bringForward(*form_);
}

void OperationPanelWindow::unloadPanel()
{
    if (!logic_) return;
    // The place stored is where the window is now, as at the user's close.
    const QWidget& frame = frameOf(*form_);
    // True means the close is refused, and the panel then stays loaded and untouched.
    if (logic_->Form_QueryUnload(false, frame.isMinimized(), pixelsToTwips(frame.x()), pixelsToTwips(frame.y())))
        return;
    logic_->IstwerteTimer().stop();
    logic_->hide();
    setFrameVisible(*form_, false);
    // The members of Unloaded are destroyed in reverse order: the form, then the logic it draws,
    // then the sequence control that logic uses.
    unloaded_.keep(Unloaded{std::move(sequenceControl_), std::move(logic_), std::move(form_)},
                   [](const Unloaded& panel) { return panel.logic->running(); });
}

EncoderPositionLogic& OperationPanelWindow::encoderWindow()
{
    if (!encoder_) {
        encoder_ = std::make_unique<EncoderPositionLogic>(*drive_);
        QWidget* owner = s_.owner ? s_.owner() : nullptr;
        encoderForm_ = std::make_unique<frmEncoderPositionSet>(*encoder_, owner);
        addChildWindow(owner, *encoderForm_, ChildBorder::Fixed);
        // Unloaded once its close event is done, unless it was shown again meanwhile.
        encoderForm_->closed = [this] {
            // The form is the timer's context object, so the pending call is dropped if the form
            // is destroyed first.
            QTimer::singleShot(0, encoderForm_.get(), [this] {
                if (encoder_ && !encoder_->state().visible) unloadEncoderWindow();
            });
        };
        encoder_->Form_Load();
    }
    return *encoder_;
}

void OperationPanelWindow::showEncoderWindow()
{
    encoderWindow().show();
}

void OperationPanelWindow::unloadEncoderWindow()
{
    encoderForm_.reset();
    encoder_.reset();
}

bool OperationPanelWindow::modeTabsVisible() const
{
    return logic_ && logic_->state().tabStripVisible;
}

void OperationPanelWindow::DialogeEnable(bool setFlag, bool refresh)
{
    panel().DialogeEnable(setFlag, refresh);
}

PollTimer& OperationPanelWindow::IstwerteTimer()
{
    return panel().IstwerteTimer();
}

bool OperationPanelWindow::bHideAfterLoad() const
{
    return logic_ && logic_->bHideAfterLoad;
}

void OperationPanelWindow::hideAfterLoad()
{
    if (!logic_) return;
    logic_->hide();
    logic_->bHideAfterLoad = false;
}

} // namespace qoma::gui

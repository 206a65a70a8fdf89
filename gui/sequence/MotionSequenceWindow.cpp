#include "sequence/MotionSequenceWindow.h"
#include "core/forms/ChildWindow.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "sequence/SequenceEditorState.h"

#include <QMdiSubWindow>

namespace qoma::gui {

MotionSequenceWindow::MotionSequenceWindow(Surroundings surroundings) : s_(std::move(surroundings)) {}

MotionSequenceWindow::~MotionSequenceWindow()
{
    // The form before the logic it draws.
    form_.reset();
}

template <typename Fn> auto MotionSequenceWindow::call(Fn&& fn)
{
    SatzbearbeitungLogic& logic = window();
    const auto entered = unloaded_.enter();
    return fn(logic);
}

SatzbearbeitungLogic& MotionSequenceWindow::window()
{
    if (!logic_) {
        timer_ = std::make_unique<QtPollTimer>(0);
        logic_ = std::make_unique<SatzbearbeitungLogic>(SatzbearbeitungLogic::Surroundings{
            s_.editor, s_.module, timer_.get(), s_.progress, s_.statusWordString});
        timer_->setJob([this] {
            // A tick while the link is busy is skipped: its reads would be refused.
            if (s_.state && linkBusy(*s_.state)) return;
            if (logic_) call([](SatzbearbeitungLogic& logic) { logic.timerLesewerte_Timer(); });
        });
        QWidget* owner = s_.owner ? s_.owner() : nullptr;
        form_ = std::make_unique<frmSatzbearbeitung>(*s_.state, *logic_, owner);
        addChildWindow(owner, *form_, ChildBorder::Sizable);
        // As a child of the main window: the poll starts again when its
        // frame becomes the active child.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(&frameOf(*form_)))
            QObject::connect(frame, &QMdiSubWindow::windowStateChanged, form_.get(),
                             [this](Qt::WindowStates before, Qt::WindowStates now) {
                                 if (logic_ && !(before & Qt::WindowActive) && (now & Qt::WindowActive))
                                     logic_->Form_GotFocus();
                             });
        // The load lets events run: an unload meanwhile (a disconnect) takes
        // logic_, and the reaper keeps the parts until the caller is done.
        SatzbearbeitungLogic& loading = *logic_;
        loading.Form_Load();
        return loading;
    }
    return *logic_;
}

int MotionSequenceWindow::showForMenu()
{
    window().show();
    if (form_) {
        bringForward(*form_);
        if (logic_) logic_->Form_GotFocus();
    }
    return s_.editor->gDatenliste.count();
}

void MotionSequenceWindow::unload()
{
    if (!logic_) {
        // The child windows go whenever a connection starts or ends: records
        // a parameter file left in the list, which no window holds, stay for
        // the window's next load, but their device values are no longer the
        // connected drive's (that load, on a connection, shows them so).
        if (s_.editor->gDatenliste.count() > 0) s_.editor->recordsOfNoDrive = true;
        return;
    }
    logic_->Form_QueryUnload(false, frameOf(*form_).isMinimized(), form_->placement());
    logic_->Form_Unload();
    timer_->stop();
    setFrameVisible(*form_, false);
    // Whatever of it still runs returns first; then the parts go.
    unloaded_.keep(Parts{std::move(timer_), std::move(logic_), std::move(form_)},
                   [](const Parts& parts) { return parts.logic->running(); });
}

bool MotionSequenceWindow::isAnyFieldYellow()
{
    return call([](SatzbearbeitungLogic& logic) { return logic.isAnyFieldYellow(); });
}

int MotionSequenceWindow::recordCount()
{
    return call([](SatzbearbeitungLogic& logic) { return logic.recordCount(); });
}

bool MotionSequenceWindow::sendSingleStep(bool on)
{
    return call([on](SatzbearbeitungLogic& logic) { return logic.sendSingleStep(on); });
}

std::optional<quint32> MotionSequenceWindow::acknowledge()
{
    // The sequence control, not the window: the word as the window's poll last read it.
    return s_.editor->gDatacontrol.acknowledgeWord();
}

std::optional<double> MotionSequenceWindow::readActiveRecord()
{
    return Datacontrol::readBound(s_.editor->gDatacontrol.Actnum);
}

std::optional<double> MotionSequenceWindow::readSingleStep()
{
    return Datacontrol::readBound(s_.editor->gDatacontrol.Step);
}

QString MotionSequenceWindow::nextConditionText()
{
    return call([](SatzbearbeitungLogic& logic) { return logic.nextConditionText(); });
}

void MotionSequenceWindow::markActiveRecord(int record)
{
    call([record](SatzbearbeitungLogic& logic) { logic.markActiveRecord(record); });
}

bool MotionSequenceWindow::recordEditsChecked() const
{
    return s_.editor->gNoUnsentEdits;
}

void MotionSequenceWindow::setRecordEditsChecked(bool checked)
{
    s_.editor->gNoUnsentEdits = checked;
}

bool MotionSequenceWindow::directRecordSelection() const
{
    return s_.editor->gReducedRecordMode;
}

} // namespace qoma::gui

#include "sequence/MotionSequenceWindow.h"

#include "core/AppState.h"
#include "sequence/SequenceEditorState.h"

namespace qoma::gui {

MotionSequenceWindow::MotionSequenceWindow(Surroundings surroundings) : s_(std::move(surroundings)) {}

MotionSequenceWindow::~MotionSequenceWindow()
{
    // The form before the logic it draws.
    form_.reset();
}

SatzbearbeitungLogic& MotionSequenceWindow::window()
{
    if (!logic_) {
        timer_ = std::make_unique<QtPollTimer>(0);
        logic_ = std::make_unique<SatzbearbeitungLogic>(SatzbearbeitungLogic::Surroundings{
            s_.editor, s_.module, timer_.get(), s_.progress, s_.statusWordString});
        timer_->setJob([this] { logic_->timerLesewerte_Timer(); });
        form_ = std::make_unique<frmSatzbearbeitung>(*s_.state, *logic_, s_.owner ? s_.owner() : nullptr);
        logic_->Form_Load();
    }
    return *logic_;
}

int MotionSequenceWindow::showForMenu()
{
    window().show();
    if (form_) {
        form_->showNormal();
        form_->raise();
        form_->activateWindow();
        logic_->Form_GotFocus();
    }
    return s_.editor->gDatenliste.count();
}

void MotionSequenceWindow::unload()
{
    if (!logic_) return;
    logic_->Form_QueryUnload(false, form_->isMinimized(), form_->placement());
    logic_->Form_Unload();
    form_.reset();
    logic_.reset();
    timer_.reset();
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

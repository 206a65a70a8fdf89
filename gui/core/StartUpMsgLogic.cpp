#include "core/StartUpMsgLogic.h"

#include "core/AppState.h"
#include "core/HelpFiles.h"
#include "core/MessageRelay.h"
#include "core/StringIds.h"
#include "core/services/HelpViewer.h"

namespace qoma::gui {

StartUpMsgLogic::StartUpMsgLogic(AppState& state, HelpViewer* help) : app_(state), help_(help) {}

void StartUpMsgLogic::load(int bit)
{
    const StartupMessage message = Util::readStartupMessageTexts(app_.programFolder, bit);
    state_ = State();
    state_.bit = bit;
    state_.text = message.text;
    state_.okCaption = message.buttonText[0];
    state_.cancelCaption = message.buttonText[1];
    state_.helpReference = message.buttonText[2];
    changed();
}

void StartUpMsgLogic::show()
{
    state_.visible = true;
    changed();
}

void StartUpMsgLogic::buttonOK_Click()
{
    close(true);
}

void StartUpMsgLogic::buttonCancel_Click()
{
    close(false);
}

void StartUpMsgLogic::Form_QueryUnload()
{
    if (state_.visible) close(state_.answer);
}

void StartUpMsgLogic::buttonHelp_Click()
{
    // The manual is looked for in the program's help folder, not under the
    // current folder: plainly wrong result otherwise, a program started from
    // another folder finds no help. A reference without a file part, or one
    // that leaves the help folder, names no manual we can show.
    const auto target = Util::helpTarget(app_.programFolder, state_.helpReference);
    if (target && help_ && help_->open(target->path, target->destination)) return;
    Util::showMessage(app_, app_.str(str::kHelpFileProblem), QString(), 0);
}

void StartUpMsgLogic::close(bool answer)
{
    state_.answer = answer;
    state_.visible = false;
    changed();
}

void StartUpMsgLogic::changed()
{
    if (onChange) onChange();
}

} // namespace qoma::gui

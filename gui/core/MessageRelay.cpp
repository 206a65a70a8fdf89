#include "core/MessageRelay.h"

#include "core/AppState.h"
#include "core/ConnectionKind.h"
#include "core/services/MessageService.h"
#include "core/StringIds.h"
#include "core/services/MainWindowServices.h"

namespace qoma::gui::Util {
namespace {

constexpr qint32 kTwoButtons = 1;

int plainBox(AppState& state, const QString& prompt, bool question)
{
    if (!state.messages) return 0;
    const int given = state.messages->show(MessageIcon::None, state.gMsgRelayTitle, prompt,
                                           question ? MessageButtons::OkCancel : MessageButtons::Ok);
    return given == answer::kOk ? answer::kOk : answer::kCancel;
}

} // namespace

int showMessage(AppState& state, const QString& prompt, const QString& title, qint32 buttons)
{
    if (state.gMessagesSuppressed) return 0;
    state.gMsgRelayPrompt = prompt;
    state.gMsgRelayTitle = title.isEmpty() ? state.str(str::kError) : title;
    const bool question = buttons == kTwoButtons;

    if (prompt == state.str(str::kErrorTimeout) || state.gConnectionKind == connectionkind::kOffline || !state.gMainForm)
        return plainBox(state, prompt, question);

    // One relayed window at a time: a further message shows nothing and
    // answers 0, which no caller takes for a confirmation. A drive object's
    // failure also reaches the error list, so that is not lost.
    if (state.gMsgRelayOpen) return 0;

    PollTimer& connectionTest = state.gMainForm->TestConectTimer();
    connectionTest.stop();
    state.gMsgRelayMode = question ? 1 : 0;
    state.gMainForm->activateMsgBox();
    if (state.gMainForm) state.gMainForm->TestConectTimer().start();
    return state.gMsgRelayAnswer;
}

QString getRelayPrompt(const AppState& state)
{
    return state.gMsgRelayPrompt;
}

QString getRelayTitle(const AppState& state)
{
    return state.gMsgRelayTitle;
}

} // namespace qoma::gui::Util

/*
 * Puts the drive-wide resets behind an OK/Cancel question and hands the work to the parameter
 * window's logic. A factory reset is followed by a disconnect, the other two by a full receive
 * under the hourglass.
 */
#include "paramwindow/ParameterMenuCommands.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "paramwindow/ParameterWindowLogic.h"

#include <QList>

namespace qoma::gui {

namespace {

const QList<int> kFactorySettingsQuestion = {3069, 3070, 3071};
const QList<int> kUserResetQuestion = {3550, 3551, 3552};
const QList<int> kControllerResetQuestion = {3553, 3551, 3554};

} // namespace

bool ParameterMenuCommands::confirmed(const QList<int>& paragraphs)
{
    QStringList texts;
    for (int id : paragraphs) texts << state_.str(id);
    // With nobody to ask, the answer counts as Cancel, so no reset runs unconfirmed.
    if (!state_.messages) return false;
    return state_.messages->show(MessageIcon::None, state_.str(str::kWarning), texts.join(QStringLiteral("\r\n\r\n")),
                                 MessageButtons::OkCancel) == answer::kOk;
}

void ParameterMenuCommands::mnuParaFenster_Click()
{
    // Refilled before it is shown, so the window does not appear with old values.
    window_.aktualisiereAlles();
    window_.showNormal();
}

void ParameterMenuCommands::mnuWerkseintellungen_Click()
{
    if (!confirmed(kFactorySettingsQuestion)) return;
    window_.WerkseintellungenZuruck();
    if (disconnect) disconnect();
}

void ParameterMenuCommands::resetThenReceive(const std::function<bool()>& reset)
{
    // The reset must come before the receive, which then reads the values the drive holds after
    // it.
    reset();
    if (hourglass) hourglass(true);
    window_.paraReceiveAll();
    if (hourglass) hourglass(false);
}

void ParameterMenuCommands::mnuParaReset_Click()
{
    if (!confirmed(kUserResetQuestion)) return;
    resetThenReceive([this] { return window_.ParaReset(); });
}

void ParameterMenuCommands::mnuCtrlParaReset_Click()
{
    if (!confirmed(kControllerResetQuestion)) return;
    resetThenReceive([this] { return window_.ParaControlReset(); });
}

} // namespace qoma::gui

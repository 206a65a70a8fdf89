#include "core/MainModul.h"

#include "core/AppState.h"
#include "core/CommandLine.h"
#include "core/ConnectionKind.h"
#include "core/DeveloperSwitches.h"
#include "core/ExpertCode.h"
#include "core/GuiError.h"
#include "core/services/MessageService.h"
#include "core/SettingsKeys.h"
#include "core/StringIds.h"
#include "core/services/MainWindowServices.h"

#include <QSettings>

namespace qoma::gui {
namespace {

constexpr int kStartFailed = 1;
int endStart(AppState& state, int messageId, const QSettings& settings)
{
    const GuiError error(error::kSettingsAccess,
                         settings.status() == QSettings::FormatError
                             ? QStringLiteral("The settings file is malformed: ") + settings.fileName()
                             : QStringLiteral("The settings file cannot be read: ") + settings.fileName());
    if (state.messages)
        state.messages->show(MessageIcon::Critical, state.str(str::kError),
                             standardErrorText(state.str(messageId), error), MessageButtons::Ok);
    return kStartFailed;
}

} // namespace

void setProgramTexts(AppState& state)
{
    state.gProgramTitle = state.str(str::kProgramTitle);
    // The version text of the splash and the parameter files; the about box
    // and the console make theirs from the program's version numbers.
    state.gProgramVersion = state.str(str::kProgramVersion);
}

int Main(AppState& state, const QString& commandLine, const StartupHooks& hooks, const QDate& today)
{
    setProgramTexts(state);
    state.gConnectionKind = connectionkind::kOffline;
    state.gAppName = QString::fromLatin1(settings::kApplication);

    const QSettings settings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
    if (!readDeveloperDate(state, settings, today)) return endStart(state, str::kCannotSetDeveloperFlag, settings);
    if (!readDebugFlags(state, settings)) return endStart(state, str::kCannotGetDebugFlag, settings);
    cmdline_args(state, commandLine, ExpertCode::fromSettings(settings), [&] {
        if (hooks.showLogin) hooks.showLogin(state);
    });

    const bool startFile = namesParameterFile(state.gStartFile);
    if (!startFile) {
        if (hooks.showSplash) hooks.showSplash(state);
    }

    state.gMainForm = hooks.createMainWindow(state);

    if (startFile) {
        if (hooks.loadParameterFile)
            hooks.loadParameterFile(state, state.gStartFile);
        else
            state.gMainForm->showStatus(state.str(str::kStartFileNotLoaded) + state.gStartFile);
        state.gMainForm->aktualisiereMenu();
    }

    state.gMsgRelayOpen = false;
    // A link the load's automatic connect brought up keeps what that connect
    // learnt of the drive's forcing: cleared here, the end would not ask and
    // the forced signals would stay on the drive unasked (input handled
    // unsafely, as at the question before a disconnect).
    if (state.gConnectionKind == connectionkind::kOffline) state.gNoForcing = true;
    state.gMainForm->Show();
    return 0;
}

} // namespace qoma::gui

/*
 * Connects the main window's menu entries to functions supplied from outside as hooks. install
 * registers a command with the main logic for each entry whose hooks are present; some call a hook
 * directly, others first ask the user, choose between windows or set flags in the shared
 * application state. The hooks therefore have to be filled in before install runs.
 */
#include "mainwindow/WindowCommands.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/MessageRelay.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "link/OwnLink.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MenuEntries.h"
#include "params/ParaListe.h"

namespace qoma::gui {
namespace {

// String-table texts of the questions.
constexpr int kFactoryResets = 3069;      // "Resets all device parameters to factory settings."
constexpr int kSwitchOffAndOn = 3070;     // "The unit must then be switched off and on again!"
constexpr int kReallyFactory = 3071;      // "Do you really want to reset all device parameters ..."
constexpr int kUserParameterReset = 3550; // "User parameter are set to saved user parameter."
constexpr int kUploadedAfter = 3551;      // "Parameter values will be uploaded after calculation."
constexpr int kContinue = 3552;           // "Continue?"
constexpr int kControllerCalculation = 3553;
constexpr int kConfirmToStart = 3554;     // "Please confirm with <OK> to start."
constexpr int kNodeGuardingTitle = 2111;  // "Node guarding"
constexpr int kChartLibraryMissing = 3596;
constexpr qint32 kYesCancel = 1;
constexpr int kYes = 6;
// Puts an empty line between the parts of a question.
const QString kTwoLines = QStringLiteral("\r\n\r\n");
const QString kInputsAvailable = QStringLiteral("IO_DINAVAIL");
const QString kOutputsAvailable = QStringLiteral("IO_DOUTAVAIL");
const QString kForm = QStringLiteral("frmMain");

} // namespace

// Only stores the references; no command is registered until install is called.
WindowCommands::WindowCommands(AppState& state, MainWindowLogic& main, ParaListe& list)
    : app_(state), main_(main), list_(list)
{
}

void WindowCommands::install()
{
    const auto set = [this](const char* entry, bool ready, std::function<void()> command) {
        // An entry without its hooks gets no command from here, so the handlers can call the hooks
        // they need without checking them again.
        if (ready) main_.setCommand(QLatin1String(entry), std::move(command));
    };
    // Only the presence of the hooks is tested through this reference. The commands read the
    // member when they run, so a hook replaced later takes effect, but one emptied later would
    // make the call throw.
    const Hooks& h = hooks;
    set(menu::kParaFenster, h.aktualisiereAlles && h.openParameterWindow, [this] { mnuParaFenster_Click(); });
    set(menu::kParaSendGruppe, bool(h.paraSend), [this] { hooks.paraSend(); });
    set(menu::kParaReceiveGruppe, bool(h.paraReceive), [this] { hooks.paraReceive(); });
    set(menu::kParaSendAll, bool(h.paraSendAll), [this] { hooks.paraSendAll(); });
    set(menu::kParaReceiveAll, bool(h.paraReceiveAll), [this] { hooks.paraReceiveAll(); });
    set(menu::kParaEeprom, bool(h.paraSaveEeprom), [this] { hooks.paraSaveEeprom(); });
    set(menu::kWerkseinstellungen, bool(h.WerkseintellungenZuruck), [this] { mnuWerkseintellungen_Click(); });
    set(menu::kParaReset, h.ParaReset && h.paraReceiveAll, [this] { mnuParaReset_Click(); });
    set(menu::kCtrlParaReset, h.ParaControlReset && h.paraReceiveAll, [this] { mnuCtrlParaReset_Click(); });
    set(menu::kFktBetriebsarten, bool(h.openOperationPanel), [this] { mnuFktBetriebsarten_Click(); });
    set(menu::kAufzeichnung, bool(h.openRecordingWindow), [this] { mnuAufzeichnung_Click(); });
    set(menu::kIo, h.openIoWindow && h.openIoFlexWindow, [this] { mnuIO_Click(); });
    set(menu::kEncoderPositionSet, bool(h.showEncoderPositionWindow), [this] { hooks.showEncoderPositionWindow(); });
    set(menu::kCapture, bool(h.openCaptureWindow), [this] { mnuCapture_Click(); });
    set(menu::kDataset, h.openMotionSequenceEditor && h.unloadMotionSequenceEditor, [this] { mnuDataset_Click(); });
    set(menu::kFktDeviceInfo, bool(h.openDeviceInfo), [this] { hooks.openDeviceInfo(); });
    set(menu::kFktFehlerspeicher, bool(h.openErrorMemory), [this] {
        // Runs inside the guard under the form's and the handler's name, as the operation panel's
        // command does.
        guarded(app_, kForm, QStringLiteral("mnuFktFehlerspeicher_Click"), [this] { hooks.openErrorMemory(); });
    });
    set(menu::kFktFehlerspeicherLoeschen, bool(h.clearErrorMemory), [this] { hooks.clearErrorMemory(); });
    set(menu::kFktObjAccess, bool(h.openObjectAccess), [this] { hooks.openObjectAccess(); });
}

void WindowCommands::mnuParaFenster_Click()
{
    // The refresh comes first, so the window opens on updated data.
    hooks.aktualisiereAlles();
    hooks.openParameterWindow();
}

bool WindowCommands::askDriveWide(const QString& text)
{
    // Without a message service nobody can agree, so the answer counts as no and the reset does
    // not take place.
    return app_.messages &&
           app_.messages->show(MessageIcon::None, app_.str(str::kWarning), text, MessageButtons::OkCancel) ==
               answer::kOk;
}

void WindowCommands::mnuWerkseintellungen_Click()
{
    // Anything but OK ends here, before the drive is touched and with the connection still in
    // place.
    if (!askDriveWide(app_.str(kFactoryResets) + kTwoLines + app_.str(kSwitchOffAndOn) + kTwoLines +
                      app_.str(kReallyFactory)))
        return;
    // The reset has to go out before the disconnect, since it needs the connection.
    hooks.WerkseintellungenZuruck();
    // The drive must be switched off and on: the tool lets go of it.
    main_.mnuDisconnect_Click();
}

// Used by both resets. The drive changes its own values during the reset, so the whole list is
// read back afterwards; receiving first would leave the old values on screen.
void WindowCommands::resetAndReceive(const std::function<void()>& reset)
{
    reset();
    // The busy cursor is optional and covers only the receiving, not the reset itself.
    if (hooks.setBusyCursor) hooks.setBusyCursor(true);
    hooks.paraReceiveAll();
    if (hooks.setBusyCursor) hooks.setBusyCursor(false);
}

void WindowCommands::mnuParaReset_Click()
{
    // The two reset questions differ in their texts and in the hook they pass on. install has made
    // sure that both this hook and the receive hook are there.
    if (askDriveWide(app_.str(kUserParameterReset) + kTwoLines + app_.str(kUploadedAfter) + kTwoLines +
                     app_.str(kContinue)))
        resetAndReceive(hooks.ParaReset);
}

void WindowCommands::mnuCtrlParaReset_Click()
{
    if (askDriveWide(app_.str(kControllerCalculation) + kTwoLines + app_.str(kUploadedAfter) + kTwoLines +
                     app_.str(kConfirmToStart)))
        resetAndReceive(hooks.ParaControlReset);
}

void WindowCommands::mnuFktBetriebsarten_Click()
{
    guarded(app_, kForm, QStringLiteral("mnuFktBetriebsarten_Click"), [this] {
        // With node guarding on, or over Profibus, the panel opens at once. Otherwise the user has
        // to answer the warning with yes, and any other answer leaves it closed.
        if (app_.gNodeGuarding || app_.gConnectionKind == connectionkind::kProfibus) {
            hooks.openOperationPanel();
            return;
        }
        if (Util::showMessage(app_, main_.nodeGuardWarning(), app_.str(kNodeGuardingTitle), kYesCancel) == kYes)
            hooks.openOperationPanel();
    });
}

void WindowCommands::mnuAufzeichnung_Click()
{
    // The recording window without its chart cannot work: the user is told
    // how to repair the installation.
    if (!hooks.openRecordingWindow() && app_.messages)
        app_.messages->show(MessageIcon::None, app_.str(str::kWarning), app_.str(kChartLibraryMissing),
                            MessageButtons::OkCancel);
}

bool WindowCommands::knowsParameter(const QString& name) const
{
    qint16 index = 0, subindex = 0;
    // A name counts as known only if it maps to an index and subindex and the list has a parameter
    // there. The second lookup runs only when the first has filled in both numbers.
    return list_.getIndexSubindex(name, index, subindex) && list_.getParameter(index, subindex);
}

void WindowCommands::mnuIO_Click()
{
    // Both names have to be known: a drive with only the inputs parameter still gets the ordinary
    // window. The choice is made anew on each click and stored for the rest of the program.
    app_.gUseIoFlex = knowsParameter(kInputsAvailable) && knowsParameter(kOutputsAvailable);
    if (app_.gUseIoFlex)
        hooks.openIoFlexWindow();
    else
        hooks.openIoWindow();
}

void WindowCommands::mnuCapture_Click()
{
    // The flag is set after the window has opened, so it stays unchanged if opening throws.
    hooks.openCaptureWindow();
    app_.gUseCapture = true;
}

void WindowCommands::mnuDataset_Click()
{
    // A result above 0 means the editor has something to show, so the dataset entry is made
    // visible. With 0 or less the entry is hidden, the flag is set and the editor just opened is
    // unloaded again.
    if (hooks.openMotionSequenceEditor() > 0) {
        app_.gNoMotionSequence = false;
        main_.setDatasetVisible(true);
        return;
    }
    main_.setDatasetVisible(false);
    app_.gNoMotionSequence = true;
    hooks.unloadMotionSequenceEditor();
}

} // namespace qoma::gui

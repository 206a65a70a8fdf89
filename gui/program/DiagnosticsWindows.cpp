/*
 * Creates the error memory and device information windows as children of the main window's MDI
 * area and connects them to its menu hooks. The error memory's data, file sections, poll timer and
 * logic live as long as this object, while its form is loaded hidden by attach and reached through
 * a pointer that turns null when the form is destroyed. The device information form is built on
 * the first click, together with its own logic, and again after it has gone. Both forms are placed
 * twice: once when framed, then with the position their logic holds after Form_Load.
 */
#include "program/DiagnosticsWindows.h"
#include "core/forms/VisiblePlace.h"

#include "core/PollTick.h"
#include "core/AppState.h"
#include "core/DeviceConfigFiles.h"
#include "core/QtPollTimer.h"
#include "core/SettingsKeys.h"
#include "diagnostics/DeviceInfoLogic.h"
#include "diagnostics/FaultSections.h"
#include "diagnostics/Fehlerspeicher.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "core/forms/Twips.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

namespace qoma::gui {

namespace {

// A fixed border without minimise or maximise buttons (the error memory window).
constexpr Qt::WindowFlags kFixedChild =
    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A fixed border with a minimise button only (the device information window).
constexpr Qt::WindowFlags kFixedChildWithMinimise = kFixedChild | Qt::WindowMinimizeButtonHint;

QMdiSubWindow* addChild(frmMain& main, QWidget* form, Qt::WindowFlags flags, double left, double top)
{
    QMdiSubWindow* child = main.mdiArea().addSubWindow(form, flags);
    child->setWindowTitle(form->windowTitle());
    restoreWindowPlace(*child, {left, top});
    return child;
}

} // namespace

// The order follows the references: the sections need the memory, and the logic needs memory,
// sections and timer. The job comes last because its lambda goes through logic_.
DiagnosticsWindows::DiagnosticsWindows(AppState& state, ParaListe& list, ObjectAccessServices& access)
    : state_(state), list_(list), access_(access)
{
    memory_ = std::make_unique<Fehlerspeicher>(state_, list_);
    sections_ = std::make_unique<FaultSections>(state_, list_, *memory_);
    timer_ = std::make_unique<QtPollTimer>(FehlerspeicherLogic::kRefreshMilliseconds);
    logic_ = std::make_unique<FehlerspeicherLogic>(state_, *memory_, *sections_, *timer_);
    timer_->setJob(pollTick(state_, [this] { logic_->tmrFehlerSpeicher_Timer(); }));
}

// Members are destroyed in reverse order, so logic_ goes before timer_, whose job still points at
// it; hence the timer is stopped first. Emptying the callbacks keeps the logic from calling out
// during teardown.
DiagnosticsWindows::~DiagnosticsWindows()
{
    timer_->stop();
    logic_->form = {};
    logic_->onChange = nullptr;
}

frmFehlerspeicher* DiagnosticsWindows::errorMemoryForm() const
{
    return errorMemoryForm_;
}

frmDeviceInfo* DiagnosticsWindows::deviceInfoForm() const
{
    return deviceInfoForm_;
}

ErrorMemoryServices& DiagnosticsWindows::errorMemory()
{
    return *logic_;
}

void DiagnosticsWindows::attach(MainWindowLogic& main, frmMain& form, WindowCommands::Hooks& commands)
{
    // Must be set before the load below, which returns at once without a main form.
    mainForm_ = &form;
    loadErrorMemoryForm();
    commands.openErrorMemory = [this] { logic_->mnuFktFehlerspeicher_Click(); };
    commands.clearErrorMemory = [this] { logic_->mnuFktFehlerspeicherLoeschen_Click(); };
    commands.openDeviceInfo = [this] { mnuFktDeviceInfo_Click(); };
    main.errorMemoryFromFile.held = [this] { return logic_->faultsFromFile(); };
    main.errorMemoryFromFile.drop = [this] { logic_->dropFaultsFromFile(); };
    // The main window's unload of its child windows unloads the error memory
    // window by its own road: closing its frame is the user's close box,
    // which only hides it.
    auto closeChildren = main.form.closeChildWindows;
    // Wraps the previous handler, kept by value in closeChildren. If unloads accepts every name,
    // the error memory window is unloaded here, and the previous handler then gets false for
    // "frmFehlerspeicher" and true for the others, so it is not closed twice.
    main.form.closeChildWindows = [this, closeChildren](const std::function<bool(const QString&)>& unloads) {
        const QString errorMemory = QStringLiteral("frmFehlerspeicher");
        if (unloads(errorMemory)) unloadErrorMemoryWindow();
        if (closeChildren) closeChildren([&](const QString& name) { return name != errorMemory && unloads(name); });
    };
}

void DiagnosticsWindows::unloadErrorMemoryWindow()
{
    if (errorMemoryForm_) return errorMemoryForm_->unload();
    const FehlerspeicherLogic::State& s = logic_->state();
    // With no form left but the logic still loaded, the logic gets the unload directly, with its
    // own stored position.
    if (s.loaded) logic_->Form_QueryUnload(FehlerspeicherLogic::kUnloadFromCode, s.left, s.top, false);
}

void DiagnosticsWindows::loadErrorMemoryForm()
{
    if (!mainForm_ || errorMemoryForm_) return;
    auto* errorMemoryForm = new frmFehlerspeicher(state_, *logic_);
    errorMemoryForm_ = errorMemoryForm;
    const FehlerspeicherLogic::State& s = logic_->state();
    addChild(*mainForm_, errorMemoryForm, kFixedChild, s.left, s.top)->hide();
    // Loaded with the main window and hidden at once.
    logic_->Form_Load();
    // Form_Load may have changed the position, so the frame is placed again from the current
    // state.
    if (QWidget* frame = errorMemoryForm->parentWidget())
        restoreWindowPlace(*frame, {logic_->state().left, logic_->state().top});
}

void DiagnosticsWindows::mnuFktDeviceInfo_Click()
{
    if (!mainForm_) return;
    if (!deviceInfoForm_) {
        const QSettings settings(QString::fromLatin1(settings::kOrganisation), state_.gAppName);
        auto logic = std::make_unique<DeviceInfoLogic>(state_, list_, access_, Util::accessLevelCode(settings));
        // Taken before the move: the form receives the pointer, but the logic object stays at the
        // same address and is still needed for Form_Load.
        DeviceInfoLogic& loading = *logic;
        auto* form = new frmDeviceInfo(state_, std::move(logic));
        deviceInfoForm_ = form;
        // Its frame goes with it when closed.
        QMdiSubWindow* child = addChild(*mainForm_, form, kFixedChildWithMinimise, 0, 0);
        loading.Form_Load();
        restoreWindowPlace(*child, {loading.state().left, loading.state().top});
    }
    QWidget* frame = deviceInfoForm_->parentWidget();
    // Also reached when the window is already open: a minimised one is brought back to normal size
    // before it is activated.
    frame->showNormal();
    mainForm_->mdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    deviceInfoForm_->setFocus();
}

} // namespace qoma::gui

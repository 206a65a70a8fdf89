/*
 * Opens and closes the serial connection to a drive and keeps what its dialog shows. A connect
 * stores the settings, checks the address, opens either the library's Modbus port or the program's
 * own link, hides the dialog and runs the connect steps up to node guarding. Opening sets
 * gConnectionKind, and this value later decides whether an identification is read, how the link is
 * closed and whether there is anything to close. A step that fails takes the link down again
 * through verbindungTrennenSerial, apart from a guard the library refuses. The guard time and
 * protocol in state_ are still needed once the dialog is hidden.
 */
#include "connection/VerbindSerLogic.h"

#include "core/AppState.h"
#include "core/DatabaseDownload.h"
#include "core/ErrorTexts.h"
#include "core/GuiError.h"
#include "core/MessageRelay.h"
#include "core/NumberReading.h"
#include "core/UserSettings.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "core/services/FileDialogService.h"
#include "core/services/MessageService.h"
#include "core/services/ParameterWindowServices.h"
#include "core/StringIds.h"
#include "link/ConnectSteps.h"
#include "link/Modbus.h"
#include "link/OwnLink.h"
#include "link/Schicht2ser.h"
#include "link/TermiosLine.h"
#include "params/ParaListe.h"
#include "params/TypedValue.h"

#include <QSettings>

#include <algorithm>
#include <limits>

namespace qoma::gui {

namespace {

constexpr int kPortDigitsFrom = 3; // "COM3" gives 3
constexpr int kProgressTimerMilliseconds = 1000;
constexpr int kPointToPointText = 3304;
constexpr int kMultidropText = 3305;
constexpr int kInterfaceNotInitialised = 3164;
constexpr int kAddressingFailure = 3022;
constexpr int kNoConnectionTimeout = 3163;
constexpr int kTimeoutText = 3043;
constexpr double kMillisecondsPerSecond = 1000.0;
const QString kTrapText = QStringLiteral("Error in frmVerbindSer ");
const QString kSimulation = QStringLiteral("SIM");
// Seconds, used when guarding is switched on again and in place of a stored 0 outside expert mode.
const QString kDefaultGuardTime = QStringLiteral("5");

// The numbers are 1 port, 2 baud rate, 3 format, 4 address, 5 guard time, 6 protocol index and 7
// guarding switched off. Form_Load and saveSettings must agree on them.
QString key(int number)
{
    return QString::fromLatin1(verbser::kSection) + QStringLiteral("/Obj") + QString::number(number);
}

// The number the text box shows, taken within the spin buttons' range, and
// stepped within it.
QString stepped(const QString& text, int steps, int lowest, int highest)
{
    // The shown number is brought into the range before the step as well as after it. With a range
    // of 1 to 10 and a text of 50, one step down gives 9; without the first clamp 49 would be cut
    // to 10 and the click would seem to do nothing.
    const double shown = std::clamp(Util::roundHalfEven(Util::readNumber(text)), double(lowest), double(highest));
    return QString::number(static_cast<int>(std::clamp(shown + steps, double(lowest), double(highest))));
}

// The library addresses a drive by the low byte of the address and asks for
// its identification with the first two of the address's hexadecimal digits.
TypedValueRule libraryAddressRule()
{
    TypedValueRule rule;
    rule.minimum = 0;
    rule.maximum = std::numeric_limits<quint8>::max();
    return rule;
}

} // namespace

VerbindSerLogic::VerbindSerLogic(AppState& state, Modbus& modbus, Schicht2ser& ascii, ConnectSteps& steps)
    : app_(state), modbus_(modbus), ascii_(ascii), steps_(steps)
{
    // The port list is there from the start, before the first Form_Load.
    state_.ports = comPortNames();
}

void VerbindSerLogic::changed()
{
    if (onChange) onChange();
}

// Runs fn and turns a std::exception into a message box that names the procedure but not the
// cause. The rest of fn is skipped and what it did before stays done, so callers put their
// changed() behind this call.
void VerbindSerLogic::trapped(const QString& procedure, const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception&) {
        if (app_.messages)
            app_.messages->show(MessageIcon::Critical, app_.str(str::kError), kTrapText + procedure + u' ',
                                MessageButtons::Ok);
    }
}

void VerbindSerLogic::showStatus(const QString& text)
{
    if (app_.gMainForm) app_.gMainForm->showStatus(text);
}

void VerbindSerLogic::Form_Load()
{
    trapped(QStringLiteral("Form_Load"), [this] {
        state_ = State{};
        state_.ports = comPortNames();
        const QSettings settings = userSettingsOf(app_);
        // An empty port counts as nothing stored: the fields then keep the defaults of State, the
        // protocol list included.
        if (!settingText(settings, key(1)).isEmpty()) {
            state_.port = settingText(settings, key(1));
            state_.baudRate = settingText(settings, key(2));
            state_.format = settingText(settings, key(3));
            state_.address = settingText(settings, key(4));
            state_.guardTime = settingText(settings, key(5));
            state_.guardDeactivated = Util::readNumber(settingText(settings, key(7), QStringLiteral("0"))) != 0;
            // The places in this list are the values of protocolIndex, compared with kPointToPoint
            // and kMultidrop and stored as a number. Another order would give stored settings
            // another meaning.
            state_.protocols = {app_.str(kPointToPointText), app_.str(kMultidropText)};
        }
        state_.protocolIndex = static_cast<int>(Util::readNumber(settingText(settings, key(6), QStringLiteral("0"))));
        // The check has to follow the filling of the list, as its size is the limit. A number
        // outside it becomes -1, no protocol chosen, and openLink then takes the own link.
        if (state_.protocolIndex < -1 || state_.protocolIndex >= state_.protocols.size()) state_.protocolIndex = -1;
        // Point to point uses a fixed address, so there is nothing to enter.
        state_.addressShown = state_.protocolIndex != verbser::kPointToPoint;
        // Outside expert mode guarding can be turned off by the check box but not by a time of 0.
        // This comes before the check box is applied below, which sets the time to 0 on purpose.
        if (state_.guardTime == QStringLiteral("0") && !app_.gExpertMode) state_.guardTime = kDefaultGuardTime;
        // Lower limit for stepGuardTime, following the same rule.
        state_.guardMinimum = app_.gExpertMode ? 0 : 1;
        if (state_.guardDeactivated) {
            state_.guardSpinShown = false;
            state_.guardEnabled = false;
            state_.guardTime = QStringLiteral("0");
        } else {
            state_.guardSpinShown = true;
            state_.guardEnabled = true;
        }
    });
    changed();
}

void VerbindSerLogic::cbProtocol_Click(int index)
{
    // An index outside the list leaves the earlier choice as it is.
    if (index < 0 || index >= state_.protocols.size()) return;
    state_.protocolIndex = index;
    state_.addressShown = index != verbser::kPointToPoint;
    changed();
}

void VerbindSerLogic::stepAddress(int steps)
{
    state_.address = stepped(state_.address, steps, verbser::kLowestAddress, verbser::kHighestAddress);
    changed();
}

void VerbindSerLogic::stepGuardTime(int steps)
{
    // The lowest value depends on the mode: 0 in expert mode, else 1, as Form_Load has set it.
    state_.guardTime = stepped(state_.guardTime, steps, state_.guardMinimum, verbser::kLongestGuardSeconds);
    changed();
}

void VerbindSerLogic::Check1_Click(bool checked)
{
    state_.guardDeactivated = checked;
    ConfigureForm();
}

void VerbindSerLogic::ConfigureForm()
{
    trapped(QStringLiteral("ConfigureForm"), [this] {
        state_.guardSpinShown = !state_.guardDeactivated;
        state_.guardEnabled = !state_.guardDeactivated;
        // Switching guarding on again gives 5 seconds, not the time shown before it was switched
        // off.
        state_.guardTime = state_.guardDeactivated ? QStringLiteral("0") : kDefaultGuardTime;
    });
    changed();
}

void VerbindSerLogic::saveSettings() const
{
    QSettings settings = userSettingsOf(app_);
    settings.setValue(key(1), state_.port);
    settings.setValue(key(2), state_.baudRate);
    settings.setValue(key(3), state_.format);
    settings.setValue(key(4), state_.address);
    settings.setValue(key(5), state_.guardTime);
    settings.setValue(key(6), QString::number(state_.protocolIndex));
    settings.setValue(key(7), state_.guardDeactivated ? QStringLiteral("1") : QStringLiteral("0"));
    // Writes the values out now, where QSettings would otherwise do so at a later moment.
    settings.sync();
}

// Switched-off guarding shows "0", so a result above 0 also serves as the test for whether the
// library's guard is wanted.
double VerbindSerLogic::guardSeconds() const
{
    return Util::readNumber(state_.guardTime);
}

// True means the port is open and gConnectionKind is set. On failure the kind keeps its earlier
// value, so the rest of the program does not take a half-opened link for a connection.
bool VerbindSerLogic::openLink(qint16 port, const QString& settings)
{
    // Both listed protocols run over the library; the own link is for an index that is neither,
    // such as -1.
    const bool library =
        state_.protocolIndex == verbser::kPointToPoint || state_.protocolIndex == verbser::kMultidrop;
    if (library) {
        if (!modbus_.openModbusPort(port, settings)) {
            if (app_.messages)
                app_.messages->show(MessageIcon::None, app_.gAppName, app_.str(kInterfaceNotInitialised),
                                    MessageButtons::Ok);
            showStatus(QString::fromLatin1(verbser::kNotConnected));
            return false;
        }
        app_.gConnectionKind = connectionkind::kModbus;
        return true;
    }
    if (!ascii_.openComPort(port, settings)) {
        showStatus(QString::fromLatin1(verbser::kNotConnected));
        return false;
    }
    // An empty text means the drive answered at this address; any other text is a failure.
    if (!ascii_.checkDeviceAddress(Util::textToInteger(state_.address)).isEmpty()) {
        // The port stays open until the next attempt or the dialog's unload.
        Util::showMessage(app_, app_.str(kAddressingFailure), QString(), 0);
        return false;
    }
    app_.gConnectionKind = connectionkind::kOwnRs485;
    return true;
}

void VerbindSerLogic::ConnectRS485Button_Click()
{
    trapped(QStringLiteral("ConnectRS485Button_Click"), [this] {
        MainWindowServices* window = app_.gMainForm;
        if (window) window->setConnectRs485Enabled(false);
        // Both flags fall before anything can fail, so an attempt that ends early leaves no old
        // parameter list counted as valid. runConnectSteps raises them again at its end.
        app_.gParameterListValid = false;
        app_.gSetupComplete = false;
        // The settings are stored before the address is checked and the port opened, so an attempt
        // that fails is remembered too.
        saveSettings();

        const bool pointToPoint = state_.protocolIndex == verbser::kPointToPoint;
        const qint16 address = pointToPoint ? verbser::kPointToPointAddress : Util::textToInteger(state_.address);
        // On the library's link an address a byte cannot hold would reach
        // another drive than the one typed (300 reads drive 44 and asks drive
        // 18 for its name): a plainly wrong result, so the check of typed
        // values refuses it with its message and nothing is opened.
        if (state_.protocolIndex == verbser::kMultidrop &&
            !checkedNumber(QString::number(address), libraryAddressRule())) {
            typedValue(app_, state_.address, libraryAddressRule());
            return;
        }
        // Set after the check above, so a refused address does not replace the one in use.
        app_.gModbusAddress = address;
        app_.gModbusAddrHex = Util::int16ToHex(app_.gModbusAddress, 2);
        const QString settings = state_.baudRate + u',' + state_.format;

        // This must come before the port number is read: "SIM" has nothing behind its third
        // character.
        if (state_.port == kSimulation) {
            simulate();
            return;
        }
        // "COM12" gives 12.
        const qint16 port = Util::textToInteger(QStringView(state_.port).mid(kPortDigitsFrom));
        if (!openLink(port, settings)) return;

        state_.shown = false;
        // The dialog is hidden before the steps run, because they show a progress window and may
        // take a while. It is not unloaded here as it is by AbbruchButton_Click.
        if (form.hide) form.hide();
        const QString connectText = QStringLiteral("Connected: ") + state_.port + QStringLiteral(",#") +
                                    QString::number(app_.gModbusAddress) + u',' + settings;
        showStatus(connectText);
        // The result is not needed: the steps report their failures and close the link where that
        // is due.
        runConnectSteps(connectText);
    });
    changed();
}

// Runs the steps in a fixed order: device access, identification, parameters, startup messages,
// guarding. The first that fails ends the connect with false. The main window is optional
// throughout, and without it there is no progress display.
bool VerbindSerLogic::runConnectSteps(const QString& connectText)
{
    MainWindowServices* window = app_.gMainForm;
    const bool library = app_.gConnectionKind == connectionkind::kModbus;
    if (window) {
        ProgressSink& progress = window->frmPrgrss();
        progress.show();
        progress.resetBar();
        progress.startProgressTimer(kProgressTimerMilliseconds);
        progress.SetProgressKonst1(0);
    }
    // Gives the progress window a chance to appear before the steps keep the program busy.
    Util::letEventsRun();
    const auto unloadProgress = [window] {
        if (window) window->frmPrgrss().unload();
    };

    // Handed over before the first step, so that the text is in place when startNodeGuarding is
    // called.
    steps_.serialNodeGuardText = state_.guardTime;
    if (!steps_.openDeviceAccess()) {
        if (app_.messages)
            app_.messages->show(MessageIcon::None, app_.gAppName, app_.str(library ? kNoConnectionTimeout : kTimeoutText),
                                MessageButtons::Ok);
        Util::letEventsRun();
        // The link still stands at this point, so false has the device access closed as well as
        // the port.
        verbindungTrennenSerial(false);
        unloadProgress();
        return false;
    }
    // The own link has no such request here; its three texts stay empty, and the progress and
    // status lines show just their separators.
    ModbusDeviceIdentification id = library ? modbus_.readDeviceIdentification() : ModbusDeviceIdentification{};
    // Shown up to a zero padding's first NUL.
    for (QString* text : {&id.vendorName, &id.productCode, &id.majorMinorRevision}) *text = Util::textBeforeNul(*text);
    if (window)
        window->frmPrgrss().setProductCode(u' ' + id.vendorName.trimmed() + QStringLiteral(" - ") +
                                           id.productCode.trimmed() + QStringLiteral(" - ") +
                                           id.majorMinorRevision.trimmed() + u' ');
    // Reading may return true and still have met a communication error on the way, so the flag is
    // asked too.
    if (!steps_.readDeviceParameters() || app_.gCommError) {
        verbindungTrennenSerial(false);
        unloadProgress();
        return false;
    }
    // The order matters: if the startup messages cannot be acknowledged, guarding is not started.
    if (!steps_.acknowledgeStartupMessages() || !steps_.startNodeGuarding()) {
        verbindungTrennenSerial(false);
        unloadProgress();
        return false;
    }
    // A guard the library refuses ends the connect here: the link stays as it is.
    if (library && !startLibraryGuard()) return false;
    showStatus(connectText);
    if (window) window->unloadAll(false);
    app_.gNodeGuarding = !state_.guardDeactivated;
    // Appended to the status line as ",product,revision", with the database version as a third
    // part when one is known.
    QString added = u',' + id.productCode.trimmed() + u',' + id.majorMinorRevision.trimmed();
    if (!app_.gDatabaseVersion.isEmpty()) added += u',' + app_.gDatabaseVersion;
    if (window) {
        window->showStatusAdd(added);
        window->TestConectTimer().start();
    }
    // The list counts as valid before the parameter window redraws from it, and the setup as
    // complete after that. If the redraw throws, gSetupComplete stays false.
    app_.gParameterListValid = true;
    if (steps_.parameterWindow) steps_.parameterWindow->aktualisiereAlles();
    app_.gSetupComplete = true;
    return true;
}

// Loads a database file in place of a drive and runs none of the connect steps. The kind is that
// of the own link, so a later disconnect takes the usual path.
void VerbindSerLogic::simulate()
{
    if (!fileDialogs) return;
    FileDialogRequest request;
    request.filter = QString::fromUtf16(kGdbFileFilter);
    request.folder = Util::databaseFolder(app_.programFolder);
    const QString path = fileDialogs->openFileName(request);
    // A cancelled choice leaves everything as it is.
    if (path.isEmpty()) return;
    // Without a loaded list object of this type there is nothing to fill, and the connection kind
    // stays as it was.
    auto* list = dynamic_cast<ParaListe*>(app_.gParaListe);
    if (!list) return;
    // A faulty row has been reported by the reader; the simulation goes on
    // with the rows read (the list was emptied first).
    list->ladeGdbDatei(path);
    // No port is opened: the object access answers from the loaded list.
    app_.gConnectionKind = connectionkind::kOwnRs485;
    state_.shown = false;
    if (form.hide) form.hide();
}

// True means the connect may go on, either because the guard runs or because none is wanted.
bool VerbindSerLogic::startLibraryGuard()
{
    const double seconds = guardSeconds();
    // Written as a negation so that a time that is not a number also counts as no guard.
    if (!(seconds > 0)) return true;
    // Rounded to a 32-bit integer; a time that does not fit is the
    // connect's run-time error.
    const double milliseconds = Util::roundHalfEven(seconds * kMillisecondsPerSecond);
    // 2.5 seconds give 2500 ms. The largest value is 2147483647 ms, so 2147484 seconds already
    // throw; the handler around the connect button's code shows the message.
    if (milliseconds > std::numeric_limits<qint32>::max()) throw GuiError::overflow();
    // An empty text means the guard has started.
    const QString error = modbus_.guardStart(static_cast<quint32>(milliseconds));
    if (error.isEmpty()) return true;
    const QString reported = Modbus::shortened(error);
    Util::reportParameterError(app_, connectobj::kNodeGuardIndex, connectobj::kNodeGuardSub, reported);
    Util::traceText(QStringLiteral("FEHLER: ") + reported);
    return false;
}

// Has two tasks: with a serial link open it ends the connection, otherwise it closes the dialog.
void VerbindSerLogic::AbbruchButton_Click()
{
    if (app_.gConnectionKind == connectionkind::kOwnRs485 || app_.gConnectionKind == connectionkind::kModbus) {
        // A forced output cannot be taken back once the link is closed: it
        // would outlive the link with nothing on screen showing it (input
        // handled unsafely), so forcing is asked about first.
        if (app_.gMainForm && !app_.gMainForm->forcingReleased()) return;
        verbindungTrennenSerial(false);
        return;
    }
    // An address check that failed may have left the port open.
    ascii_.openComPort(0, QString());
    state_.shown = false;
    if (form.unload) form.unload();
    changed();
}

void VerbindSerLogic::verbindungTrennenSerial(bool linkLost)
{
    const qint16 kind = app_.gConnectionKind;
    // Makes a repeated call harmless, as the first one leaves the kind offline. It also keeps this
    // method away from connections that are not serial.
    if (kind != connectionkind::kOwnRs485 && kind != connectionkind::kModbus) return;
    trapped(QStringLiteral("verbindungTrennenSerial"), [this, linkLost, kind] {
        // Comes first because it needs a port that is still open. On a lost link it is left out,
        // as nobody would answer.
        if (!linkLost) steps_.closeDeviceAccess();
        // With a time of 0 startLibraryGuard has started nothing, so there is nothing to stop. The
        // library is told whether the link was lost.
        if (guardSeconds() > 0) modbus_.guardStop(linkLost);
        // The kind tells which side holds the port; opening port 0 is how the own link is closed.
        if (kind == connectionkind::kOwnRs485)
            ascii_.openComPort(0, QString());
        else
            modbus_.closeModbusPort();
        // Guarding ends with the link: left set, the next link that sets no
        // guarding of its own (the simulation) would pass for a guarded one
        // when the operating modes ask (a plainly wrong result).
        app_.gNodeGuarding = false;
        showStatus(QString::fromLatin1(verbser::kNotConnected));
        // Set before the menu is refreshed and the windows are unloaded below, so that they find
        // the program offline.
        app_.gConnectionKind = connectionkind::kOffline;
        MainWindowServices* window = app_.gMainForm;
        // Started at the end of a successful connect; without a link there is nothing left for it
        // to test.
        if (window) window->TestConectTimer().stop();
        if (dropFaultsFromFile) dropFaultsFromFile();
        if (window) {
            window->aktualisiereMenu();
            window->unloadAll(false);
        }
        // Drawn last, once the kind is offline and the other windows have been dealt with.
        steps_.drawParameterWindowOffline();
    });
    changed();
}

} // namespace qoma::gui

/*
 * Turns plain facts about the program into enabled states for menu entries and toolbar buttons.
 * The refresh fills the entries first and then derives the buttons, because a button may copy an
 * entry's state. The result is built afresh on each call; the earlier states are read only where a
 * rule keeps an old value. Nothing is stored between calls, and the drive is asked only through
 * the function passed in.
 */
#include "mainwindow/MenuRules.h"

#include "mainwindow/MenuEntries.h"

namespace qoma::gui {
namespace {

const QString kMotorType = QStringLiteral("DEVICE_MOTTYPE");
const QString kSensorType = QStringLiteral("DEVCFG_SENSTYPE");
const QString kUserReset = QStringLiteral("PARAM_PARUSERRESET");
const QString kControllerReset = QStringLiteral("PARAM_CTRLRES");
const QString kCaptureStatus = QStringLiteral("CAPT_CAPSTATUS");

bool knows(const MenuInputs& in, const QString& name)
{
    return in.knows && in.knows(name);
}

// A failed read counts as 0.
quint32 driveValue(const MenuInputs& in, const QString& name)
{
    if (!in.readDriveValue) return 0;
    return in.readDriveValue(name).value_or(0);
}

// The encoder position can be set for motor types whose third digit from
// the left, written with at least eight digits, is 3 to 8, and for sensor types 3 to 8, 11 and 12; the
// sensor type decides when both are known.
std::optional<bool> encoderPositionSettable(const MenuInputs& in)
{
    std::optional<bool> settable;
    if (knows(in, kMotorType)) {
        // Zero padding gives at least eight digits, so index 2 exists even for 0. A value of
        // 1301000 becomes "01301000", whose third digit 3 allows the setting, while a failed read
        // gives "00000000" and refuses it.
        const QString digits = QStringLiteral("%1").arg(driveValue(in, kMotorType), 8, 10, QLatin1Char('0'));
        const int third = digits[2].digitValue();
        settable = third >= 3 && third <= 8;
    }
    // Runs after the motor type so that its answer replaces that one. A known sensor type whose
    // read fails counts as 0 and turns a yes from the motor type into a no.
    if (knows(in, kSensorType)) {
        const quint32 sensor = driveValue(in, kSensorType);
        settable = (sensor >= 3 && sensor <= 8) || sensor == 11 || sensor == 12;
    }
    return settable;
}

} // namespace

MenuStates refreshMenuStates(const MenuInputs& in, const MenuStates& previous)
{
    using namespace menu;
    MenuStates out;
    auto& e = out.entries;
    const auto was = [&previous](const char* name) { return previous.entries.value(QLatin1String(name), false); };
    const auto set = [&e](const char* name, bool on) { e.insert(QLatin1String(name), on); };
    const bool on = in.connected;

    if (!on)
        set(kEncoderPositionSet, false);
    else
        set(kEncoderPositionSet, encoderPositionSettable(in).value_or(was(kEncoderPositionSet)));
    set(kCapture, on && knows(in, kCaptureStatus));
    for (const char* name : {kParaSendGruppe, kParaReceiveGruppe, kParaSendAll, kParaReceiveAll, kParaEeprom})
        set(name, on);
    set(kWerkseinstellungen, on && !in.enableActive);
    set(kParaReset, on && knows(in, kUserReset));
    set(kCtrlParaReset, on && knows(in, kControllerReset));
    for (const char* name : {kFileOpen, kFileExport, kFilePrint}) set(name, true);
    const bool canConnect = in.connectCommands && !on && !in.connecting;
    for (const char* name : {kConnectRs485, kConnectModbusTcp, kConnectCan, kConnectionOptions}) set(name, canConnect);
    // Offered once a connect has ended, not while it runs.
    set(kDisconnect, in.connectCommands && on && !in.connecting);
    set(kFktBetriebsarten, on);
    set(kAufzeichnung, in.recordedData || on);
    set(kFktObjAccess, on);
    // Offline, faults loaded from a file keep their window reachable and leave the delete entry as
    // it was. Otherwise both entries follow the connection and the caller is told to drop such
    // data.
    if (!on && in.faultsFromFile) {
        set(kFktFehlerspeicher, true);
        set(kFktFehlerspeicherLoeschen, was(kFktFehlerspeicherLoeschen));
    } else {
        out.dropFaultsFromFile = true;
        set(kFktFehlerspeicher, on);
        set(kFktFehlerspeicherLoeschen, on);
    }
    const bool windows = in.listValid || on;
    for (const char* name : {kParaFenster, kFktDeviceInfo, kHelpOnDevice, kFileSaveAs}) set(name, windows);
    set(kHelpOnDeviceExtention, windows && in.deviceExtHelp);
    set(kIo, on);

    for (const Button& b : toolbar()) {
        if (!b.key) continue;
        // A button tied to an entry copies its state, so the entries must be complete by now. Of
        // the rest, Connect follows canConnect and the others need a connection.
        const bool enabled = b.stateOf ? e.value(QLatin1String(b.stateOf)) : (QLatin1String(b.key) == "Connect" ? canConnect : on);
        out.buttons.insert(QLatin1String(b.key), enabled);
    }
    out.switchesEnabled = on;
    return out;
}

} // namespace qoma::gui

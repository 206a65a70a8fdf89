#pragma once
// The serial connection dialog (frmVerbindSer): port, baud rate, character
// format, device address, protocol and node-guard time, remembered in the
// settings section "VerbSer"; its connect opens the serial Modbus library's
// link (either protocol entry) or the own ASCII-protocol link (when the stored
// protocol choice names no entry), runs the connect steps and starts the
// library's node guard; its disconnect ends either link. The port "SIM"
// works offline on a chosen description file.

#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

struct AppState;
class ConnectSteps;
class FileDialogService;
class Modbus;
class Schicht2ser;

namespace verbser {
inline constexpr char kSection[] = "VerbSer";
inline constexpr int kPointToPoint = 0;
inline constexpr int kMultidrop = 1;
// Every request of a point-to-point link goes to this address.
inline constexpr qint16 kPointToPointAddress = 248;
// The spin buttons' ranges; what is typed is not bound by them.
inline constexpr int kLowestAddress = 0;
inline constexpr int kHighestAddress = 247;
inline constexpr int kLongestGuardSeconds = 10;
inline constexpr char kNotConnected[] = "Not connected";
} // namespace verbser

// The file dialog's filter of the port "SIM", as the dialog has always shown it.
inline constexpr char16_t kGdbFileFilter[] = u"GDB Dateien (*.gdb)|*.gdb|Alle Dateien (*.*)|*.*";

class VerbindSerLogic {
public:
    struct State {
        QString port = QStringLiteral("COM1");
        QStringList ports;
        QString baudRate = QStringLiteral("19200");
        QString format = QStringLiteral("E,8,1");
        QString address = QStringLiteral("1");
        bool addressShown = true;
        QStringList protocols{QStringLiteral("Modbus Point-to-Point"), QStringLiteral("Modbus Multidrop")};
        int protocolIndex = verbser::kPointToPoint; // -1: no entry selected
        bool guardDeactivated = false;
        QString guardTime = QStringLiteral("2");
        bool guardSpinShown = true;
        bool guardEnabled = true;
        int guardMinimum = 1;
        bool shown = false;
    };

    VerbindSerLogic(AppState& state, Modbus& modbus, Schicht2ser& ascii, ConnectSteps& steps);

    const State& state() const { return state_; }
    std::function<void()> onChange;
    // What only the form can do.
    struct Form {
        std::function<void()> hide;
        std::function<void()> unload;
    } form;

    void Form_Load();
    void cbProtocol_Click(int index);
    void Check1_Click(bool checked);
    void ConfigureForm();
    void ConnectRS485Button_Click();
    void AbbruchButton_Click();
    // The disconnect of both serial links; linkLost: nothing is written.
    void verbindungTrennenSerial(bool linkLost);

    // Typed into the controls.
    void setPort(const QString& text) { state_.port = text; }
    void setBaudRate(const QString& text) { state_.baudRate = text; }
    void setFormat(const QString& text) { state_.format = text; }
    void setAddress(const QString& text) { state_.address = text; }
    void setGuardTime(const QString& text) { state_.guardTime = text; }
    // The spin buttons: the number in the text box stepped, within their range.
    void stepAddress(int steps);
    void stepGuardTime(int steps);

    // The node-guard time as typed, in seconds.
    const QString& NodeGuardTimer() const { return state_.guardTime; }

    // The choice of a description file for the port "SIM"; none: that
    // port cannot be used.
    FileDialogService* fileDialogs = nullptr;
    // Forgets the error list of a parameter file (the disconnect's last step
    // before the menus).
    std::function<void()> dropFaultsFromFile;

private:
    void changed();
    // Runs one of the dialog's procedures; a run-time error ends it with a
    // box naming the procedure, and what it had done stays done.
    void trapped(const QString& procedure, const std::function<void()>& fn);
    void saveSettings() const;
    // The link of the chosen protocol opened; false (told) when it is not.
    bool openLink(qint16 port, const QString& settings);
    // The steps after the link is open; false when the connect ended.
    bool runConnectSteps(const QString& connectText);
    bool startLibraryGuard();
    // The port "SIM": a description file chosen and loaded, the drive's
    // values offline, connection kind 1 without a port.
    void simulate();
    double guardSeconds() const;
    void showStatus(const QString& text);

    AppState& app_;
    Modbus& modbus_;
    Schicht2ser& ascii_;
    ConnectSteps& steps_;
    State state_;
};

} // namespace qoma::gui

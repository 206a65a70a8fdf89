#pragma once
// The logic of the PROFIBUS-DP connection dialog (frmVerbindPBDP): card
// number, slave address and whether the program is the card's main
// application; the connect logs on at the master library, brings the master
// to OPERATE (main application only), waits for the slave's data exchange,
// checks the drive's PROFIBUS interface firmware and runs the connect steps;
// the PROFIBUS-DP disconnect. Settings section "VerbPBDP".

#include "link/Schicht4pbdp.h"

#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ConnectSteps;
class Schicht4;

class VerbindPbdpLogic {
public:
    struct State {
        QString cpNumber = QStringLiteral("1");
        QString slaveAddress = QStringLiteral("3");
        bool mainApp = true;
        QString statusLabel;
    };

    VerbindPbdpLogic(AppState& state, Schicht4pbdp& channel, Schicht4& objects, ConnectSteps& steps);

    const State& state() const { return s_; }
    std::function<void()> onChange;
    std::function<void()> hide;
    std::function<void()> unload;
    // Whether the dialog is loaded and enabled (the channel's activity dots).
    bool loaded = false;

    void Form_Load();
    void ConnectPBDPButton_Click();
    void AbbruchButton_Click();
    void setCpNumber(const QString& text) { s_.cpNumber = text; }
    void setSlaveAddress(const QString& text) { s_.slaveAddress = text; }
    void setMainApp(bool checked) { s_.mainApp = checked; }

    void verbindungTrennenPBDP(bool linkLost);
    void setCaptionState(const QString& text);
    bool getInitState() const { return InitEnd; }
    // The main window's connection test on this link.
    void DoDummyRead();

    bool InitEnd = false;

    // The start-up's waits, which let no window event run; tests shorten
    // them. A master that does not take a mode is asked again, 3000 times at
    // most; the slave is given 5 s to reach data exchange.
    qint32 slaveReadyMilliseconds = 5000;
    int masterModeAttempts = kMasterModeAttempts;
    // The clock of the slave's wait.
    Util::MillisecondClock clock = Util::steadyClock();

    static constexpr int kMasterModeAttempts = 3000;

    static constexpr quint8 kMasterStop = DPN_SYS_STOP;
    static constexpr quint8 kMasterClear = DPN_SYS_CLEAR;
    static constexpr quint8 kMasterOperate = DPN_SYS_OPERATE;

private:
    bool SetMasterState(quint8 wanted);
    bool SetSlvState(bool activate);
    bool sendGlobalControl();
    bool WaitSlaveReady();
    // 0 flash mode, 1 the right firmware, 2 a wrong one.
    int checkInterfaceFirmware();
    // False (said) when the library cannot be called.
    bool libraryPresent();
    // The CP number and slave address as checked, or none (the reason shown).
    struct Input {
        int card = 0;
        int station = 0;
    };
    std::optional<Input> inputValid();
    // The sequence's own disconnect (linkLost False).
    void disconnect();
    void plainBox(const QString& text, const QString& title = QString());
    void saveSettings() const;
    void changed();

    AppState& state_;
    Schicht4pbdp& channel_;
    Schicht4& objects_;
    ConnectSteps& steps_;
    State s_;
};

} // namespace qoma::gui

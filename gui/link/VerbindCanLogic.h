#pragma once
// The logic of the CAN connection dialog (frmVerbindCAN): baud rate, node
// id, adapter kind with the dongle's port address and interrupt, node-guard
// time; the connect through the adapter's CAN light library with a link
// test, the connect steps and the connection test at half the guard time;
// the PEAK error report and the CAN disconnect. Settings section "VerbCAN".

#include "link/Schicht4can.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ConnectSteps;

class VerbindCanLogic {
public:
    struct State {
        QString baud = QStringLiteral("125");
        QString address = QStringLiteral("127");
        QString hardware = QStringLiteral("USB");
        QString ioAddress = QStringLiteral("0378");
        QString irq = QStringLiteral("7");
        bool deactivate = false;
        QString nodeGuard = QStringLiteral("5");
        bool hardwareFieldsVisible = false;
        bool nodeGuardEnabled = true;
    };

    VerbindCanLogic(AppState& state, Schicht4can& link, CanLightLibrary& library, ConnectSteps& steps);

    const State& state() const { return s_; }
    std::function<void()> onChange;
    // What only the form can do.
    std::function<void()> hide;
    std::function<void()> unload;

    // The form's events.
    void Form_Load();
    void ConnectCANButton_Click();
    void AbbruchButton_Click();
    void HardwareCombo_Click(const QString& text);
    void Check1_Click(bool checked);
    void setBaud(const QString& text) { s_.baud = text; }
    // The adapter kind as typed; a pick also runs HardwareCombo_Click.
    void setHardware(const QString& text) { s_.hardware = text; }
    void setAddress(const QString& text) { s_.address = text; }
    void setIoAddress(const QString& text) { s_.ioAddress = text; }
    void setIrq(const QString& text) { s_.irq = text; }
    void setNodeGuard(const QString& text) { s_.nodeGuard = text; }

    void showCanError(quint32 errorCode, const QString& text);
    void verbindungTrennenCAN(bool linkLost);
    // The main window's connection test on this link.
    void DoDummyRead();

    static QStringList baudRates();
    static QStringList hardwareNames();
    // The bus timing word of a baud rate text, 0 for none.
    static quint16 busTiming(const QString& baudText);

private:
    bool connectSteps();
    // The typed values as checked, or none (said) when one is out of range.
    struct Input {
        int node = 0;
        quint16 port = 0;
        quint16 irq = 0;
        // The node guarding time in milliseconds.
        double guardMilliseconds = 0;
    };
    std::optional<Input> inputValid(int hardware);
    void refuse(const QString& text);
    void saveSettings() const;
    void showHardwareFields();
    void changed();

    AppState& state_;
    Schicht4can& link_;
    CanLightLibrary& library_;
    ConnectSteps& steps_;
    State s_;
};

} // namespace qoma::gui

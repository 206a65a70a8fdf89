#pragma once
// The plain main window's logic: what the application core needs of the main
// window (status text, error list, the progress window's logic, the
// connection-test and status timers) and the connection commands through the
// communication component, until the real main window with all its menus and
// toolbar replaces it. Its form, PlainMainWindow, draws the state and
// forwards each event here in one line.

#include "core/ProgressLogic.h"
#include "core/QtPollTimer.h"
#include "core/services/MainWindowServices.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qoma::gui {

struct AppState;
class CommunicationManagerServices;
class ConnectCommand;

class MainWindowLogic : public MainWindowServices {
public:
    static constexpr int kConnectionTestMilliseconds = 2000;
    static constexpr int kStatusPollMilliseconds = 1000;
    static constexpr int kMaxErrorEntries = 100;

    struct State {
        QString caption;
        QString statusText;
        QString diagnosisText;
        QString errorPanelText;
        QStringList errorEntries;
        bool connectEnabled = false;    // both protocol entries of the Connection menu
        bool disconnectEnabled = false; // the Disconnect entry
        bool shown = false;
    };

    // protocol: the communication manager as far as the window needs it.
    MainWindowLogic(AppState& state, CommunicationManagerServices& protocol);
    ~MainWindowLogic() override;

    // The connection commands; without them the window stays offline.
    void setConnectCommand(ConnectCommand* command);

    // The load handler: progress window loaded hidden, protocol name from
    // the settings; with the automatic connect the command line's protocol
    // and settings folder, and connects.
    void MDIForm_Load();
    // The connect command with the current protocol, and the protocol
    // entries of the Connection menu, which choose a protocol first.
    void mnuConnect_Click();
    void mnuConnectProtocol_Click(const QString& protocolName);
    // The progress window's Cancel button: ends a running connect.
    void cmdCancel_Click();
    // The close request: disconnects and unloads everything.
    void MDIForm_Unload();

    const State& state() const { return state_; }
    ProgressLogic& progress() { return progress_; }
    // The first status panel's text.
    QString statusPanelText() const;

    // Told after each change of the state.
    std::function<void()> onChange;
    // What only the form can do: show itself, run the relayed message window
    // modally, close its child windows, name the active one.
    struct FormHooks {
        std::function<void()> show;
        std::function<void()> showRelayWindow;
        std::function<void()> closeChildWindows;
        std::function<QString()> activeChildName;
    } form;

    // Main window services.
    void Show() override;
    void aktualisiereMenu() override;
    void unloadAll(bool progExit) override;
    void showStatus(const QString& text) override;
    void showStatusAdd(const QString& text) override;
    void setTheIfxPathname(const QString& fileName) override;
    void updateConnectButton() override;
    void displayAbortError(const QString& text) override;
    void activateMsgBox() override;
    void DoDummyRead() override;
    void VerbindungTrennen(bool linkLost) override;
    bool DummyFuncActive() const override;
    bool EnableActive() const override { return false; }
    ProgressSink& frmPrgrss() override { return progress_; }
    PollTimer& TestConectTimer() override { return testConectTimer_; }
    PollTimer& StatusTimer() override { return statusTimer_; }
    QStringList ErrorList() const override { return state_.errorEntries; }
    QString ActiveForm() const override;
    void setConnectRs485Enabled(bool) override {}
    void setDatasetVisible(bool) override {}

private:
    void changed();

    AppState& app_;
    CommunicationManagerServices& protocol_;
    ConnectCommand* connect_ = nullptr;
    State state_;
    ProgressLogic progress_;
    QtPollTimer testConectTimer_;
    QtPollTimer statusTimer_;
};

} // namespace qoma::gui

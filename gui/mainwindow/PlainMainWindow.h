#pragma once
// The plain main window: what the application core needs of the main window
// (status text, error list, owner of the progress and message windows, the
// connection-test and status timers) and the connection commands through the
// communication component, until the real main window with all its menus and
// toolbar replaces it.

#include "mainwindow/MainWindowServices.h"

#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QListWidget;
class QMdiArea;
class QPushButton;

namespace qoma::gui {

struct AppState;
class CommunicationManagerServices;
class ConnectCommand;

class PlainMainWindow : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 14400;
    static constexpr int kHeight = 9600;
    static constexpr int kConnectionTestMilliseconds = 2000;
    static constexpr int kStatusPollMilliseconds = 1000;
    static constexpr int kMaxErrorEntries = 100;

    // protocol: the communication manager as far as the window needs it.
    PlainMainWindow(AppState& state, CommunicationManagerServices& protocol);
    ~PlainMainWindow() override;

    // The connection commands; without them the window stays offline.
    void setConnectCommand(ConnectCommand* command);

    // The load handler: progress window loaded hidden, captions from the
    // string table, protocol name from the settings; with the automatic
    // connect the command line's protocol and settings folder, and connects.
    void MDIForm_Load();

    // The connect command with the current protocol, and the protocol
    // entries of the Connection menu, which choose a protocol first.
    void mnuConnect_Click();
    void mnuConnectProtocol_Click(const QString& protocolName);

    QWidget* hWnd() override { return this; }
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
    frmProgress& frmPrgrss() override { return *progress_; }
    QTimer& TestConectTimer() override { return testConectTimer_; }
    QTimer& StatusTimer() override { return statusTimer_; }
    QStringList ErrorList() const override;
    QWidget* ActiveForm() override;
    void setConnectRs485Enabled(bool) override {}
    void setDatasetVisible(bool) override {}

    // The first status panel's text.
    QString statusPanelText() const;
    // The second status panel's text.
    QString errorPanelText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void redrawStatus();
    void buildConnectionMenu();
    // The progress window's Cancel button, which ends a running connect.
    void addProgressCancel();

    AppState& state_;
    CommunicationManagerServices& protocol_;
    ConnectCommand* connect_ = nullptr;
    QAction* connectRs485_ = nullptr;
    QAction* connectTcp_ = nullptr;
    QAction* disconnect_ = nullptr;
    QPushButton* progressCancel_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QListWidget* errorList_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorPanel_ = nullptr;
    frmProgress* progress_ = nullptr;
    QTimer testConectTimer_;
    QTimer statusTimer_;
    QString statusText_;
    QString diagnosisText_;
};

} // namespace qoma::gui

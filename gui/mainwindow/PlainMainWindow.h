#pragma once
// The plain main window: what the application core needs of the main window
// (status text, error list, owner of the progress and message windows, the
// connection-test and status timers) until the real main window with its
// menus, toolbar and connect sequences replaces it.

#include "mainwindow/MainWindowServices.h"

#include <QMainWindow>
#include <QTimer>

class QLabel;
class QListWidget;
class QMdiArea;

namespace qoma::gui {

struct AppState;
class ProtocolChoice;

class PlainMainWindow : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 14400;
    static constexpr int kHeight = 9600;
    static constexpr int kConnectionTestMilliseconds = 2000;
    static constexpr int kStatusPollMilliseconds = 1000;
    static constexpr int kMaxErrorEntries = 100;

    PlainMainWindow(AppState& state, ProtocolChoice& protocol);
    ~PlainMainWindow() override;

    // The load handler: progress window loaded hidden, protocol name from the
    // command line or the settings, captions from the string table.
    void MDIForm_Load();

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
    bool DummyFuncActive() const override { return dummyFuncActive_; }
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

    AppState& state_;
    ProtocolChoice& protocol_;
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
    bool dummyFuncActive_ = false;
};

} // namespace qoma::gui

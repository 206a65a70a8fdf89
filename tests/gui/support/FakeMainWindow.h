/*
 * Stands in for the main window through the AppState a test passes in: construction puts the
 * object in gMainForm, where code holding that state can reach it. Calls then leave counts or
 * texts in public members, or change the state. Two optional hooks run test code inside a call,
 * one with the message window open, one during a dummy read. The state must outlive the double,
 * whose destructor still uses it.
 */
#pragma once
// A main window double for the core's tests: it records what it is asked,
// owns real timers and a real progress window, and shows the relayed message
// window with a script that acts on it.

#include "core/AppState.h"
#include "core/frmError.h"
#include "core/frmProgress.h"
#include "mainwindow/MainWindowServices.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qoma::guitest {

class FakeMainWindow : public gui::MainWindowServices {
public:
    explicit FakeMainWindow(gui::AppState& state) : state_(state)
    {
        owner_.resize(800, 600);
        // Both timers only get their intervals here; neither is started.
        testConectTimer_.setInterval(2000);
        statusTimer_.setInterval(1000);
        progress_ = std::make_unique<gui::frmProgress>(state, &owner_);
        state.gMainForm = this;
    }
    ~FakeMainWindow() override
    {
        // The progress window was built on owner_, so it has to go while owner_ is alive.
        progress_.reset();
        // A double made later on the same state has taken gMainForm over, and its pointer must
        // stay.
        if (state_.gMainForm == this) state_.gMainForm = nullptr;
    }

    QWidget* hWnd() override { return &owner_; }
    void aktualisiereMenu() override { ++menuRefreshes; }
    void unloadAll(bool) override {}
    void showStatus(const QString& text) override { status = text; }
    // Appends with no separator: "A" shown, then "B" added, reads "AB".
    void showStatusAdd(const QString& text) override { status += text; }
    void setTheIfxPathname(const QString& fileName) override { state_.gParameterFileName = fileName; }
    void updateConnectButton() override {}
    void displayAbortError(const QString& text) override { errors << text; }
    void activateMsgBox() override
    {
        ++activations;
        gui::frmError window(state_, &owner_);
        // Fires only once exec() below runs its event loop, so the script meets an open window.
        // With window as context, a shot still pending is dropped when it is destroyed.
        QTimer::singleShot(0, &window, [&] {
            if (onMessageWindow) onMessageWindow(window);
        });
        // A script that leaves the window open must not hang the test.
        QTimer::singleShot(kWindowLimitMilliseconds, &window, [&] {
            windowTimedOut = true;
            window.reject();
        });
        window.exec();
    }
    void DoDummyRead() override
    {
        ++dummyReads;
        if (duringDummyRead) duringDummyRead();
    }
    void VerbindungTrennen(bool) override { state_.gConnectionKind = 0; }
    bool DummyFuncActive() const override { return dummyFuncActive; }
    bool EnableActive() const override { return false; }
    gui::frmProgress& frmPrgrss() override { return *progress_; }
    QTimer& TestConectTimer() override { return testConectTimer_; }
    QTimer& StatusTimer() override { return statusTimer_; }
    QStringList ErrorList() const override { return errors; }
    QWidget* ActiveForm() override { return nullptr; }
    void setConnectRs485Enabled(bool) override {}
    void setDatasetVisible(bool) override {}

    static constexpr int kWindowLimitMilliseconds = 20000;

    std::function<void(gui::frmError&)> onMessageWindow;
    std::function<void()> duringDummyRead;
    QString status;
    QStringList errors;
    int activations = 0;
    int dummyReads = 0;
    int menuRefreshes = 0;
    bool dummyFuncActive = false;
    bool windowTimedOut = false;

private:
    gui::AppState& state_;
    QWidget owner_;
    QTimer testConectTimer_;
    QTimer statusTimer_;
    std::unique_ptr<gui::frmProgress> progress_;
};

} // namespace qoma::guitest

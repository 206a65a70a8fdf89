#pragma once
// A main window double without widgets: it records what it is asked, steps
// its connection-test and status timers by hand and reports progress to a
// recording sink (or to a real progress logic a test hands it). Showing the
// relayed message window runs whatever the test puts in onActivateMsgBox.

#include "core/AppState.h"
#include "core/services/MainWindowServices.h"
#include "support/ManualPollTimer.h"
#include "support/RecordingProgress.h"

#include <functional>

namespace qoma::guitest {

class FakeShell : public gui::MainWindowServices {
public:
    explicit FakeShell(gui::AppState& state) : state_(state) { state.gMainForm = this; }
    ~FakeShell() override
    {
        if (state_.gMainForm == this) state_.gMainForm = nullptr;
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    // Progress goes to this sink from now on.
    void useProgress(gui::ProgressSink& sink) { progress_ = &sink; }

    void Show() override { ++shows; }
    void aktualisiereMenu() override { ++menuRefreshes; }
    void unloadAll(bool) override { ++unloads; }
    void showStatus(const QString& text) override { status = text; }
    void showStatusAdd(const QString& text) override { status += text; }
    void setTheIfxPathname(const QString& fileName) override { state_.gParameterFileName = fileName; }
    void updateConnectButton() override {}
    void displayAbortError(const QString& text) override { errors << text; }
    void activateMsgBox() override
    {
        ++activations;
        if (onActivateMsgBox) onActivateMsgBox();
    }
    void DoDummyRead() override
    {
        ++dummyReads;
        if (duringDummyRead) duringDummyRead();
    }
    void VerbindungTrennen(bool) override { state_.gConnectionKind = 0; }
    bool DummyFuncActive() const override { return dummyFuncActive; }
    bool EnableActive() const override { return enableActive; }
    gui::ProgressSink& frmPrgrss() override { return *progress_; }
    gui::PollTimer& TestConectTimer() override { return testConectTimer; }
    gui::PollTimer& StatusTimer() override { return statusTimer; }
    QStringList ErrorList() const override { return errors; }
    QString ActiveForm() const override { return activeForm; }
    void setConnectRs485Enabled(bool) override {}
    void setDatasetVisible(bool) override {}

    std::function<void()> onActivateMsgBox;
    std::function<void()> duringDummyRead;
    ManualPollTimer testConectTimer{2000};
    ManualPollTimer statusTimer{1000};
    RecordingProgress recordedProgress;
    QString status;
    QStringList errors;
    QString activeForm;
    int activations = 0;
    int dummyReads = 0;
    int menuRefreshes = 0;
    int shows = 0;
    int unloads = 0;
    bool dummyFuncActive = false;
    bool enableActive = false;

private:
    gui::AppState& state_;
    gui::ProgressSink* progress_ = &recordedProgress;
};

} // namespace qoma::guitest

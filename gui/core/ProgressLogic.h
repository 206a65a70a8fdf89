#pragma once
// The progress window's logic: its terms, the bar value Konst2 x Zahl / Base +
// Konst1, when the progress ends and what it does to the main window's status
// poll. A normal progress stops the status poll while it runs and ends when
// the value reaches the bar's maximum or the set-up is complete; an IO
// progress ends only when the value reaches the maximum.
//
// It is "loaded" and "unloaded" like a form: the main window loads it hidden,
// it unloads itself (hidden, timer stopped) when the progress ends, and
// loading it again resets its terms. A call of one of its methods after it
// unloaded loads it again (hidden) first, as a form's does.
//
// The form frmProgress draws what the state holds and is told of each change.

#include "core/services/ProgressSink.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;

class ProgressLogic : public ProgressSink {
public:
    static constexpr int kBarMinimum = 0;
    static constexpr int kBarMaximum = 100;

    struct State {
        bool loaded = false;
        bool visible = false;
        qint32 base = 1;
        qint32 zahl = 0;
        qint32 konst1 = 0;
        qint32 konst2 = 0;
        int barValue = kBarMinimum;
        QString productCode;
        // Set by the work: the window shows it in place of its loading text.
        std::optional<QString> progressText;
    };

    explicit ProgressLogic(AppState& state);

    // Form_Load: resets the terms and marks the progress active.
    void load();

    // Progress sink.
    void show() override;
    void unload() override;
    bool isLoaded() const override { return state_.loaded; }
    void SetProgressBase(qint32 lBase) override;
    void SetProgressZahl(qint32 lZahl) override;
    void SetProgressCount(qint32 lCount) override;
    void SetProgressSumCount(qint32 lSumCount) override;
    void SetProgressKonst1(qint32 lKonst1) override;
    void SetProgressKonst2(qint32 lKonst2) override;
    void resetBar() override;
    void setProductCode(const QString& text) override;
    void setProgressText(const QString& text) override;
    void startProgressTimer(int milliseconds) override;

    // The ProgressTimer handler.
    void ProgressTimer_Timer();

    const State& state() const { return state_; }
    qint32 Base() const { return state_.base; }
    qint32 Zahl() const { return state_.zahl; }
    qint32 Konst1() const { return state_.konst1; }
    qint32 Konst2() const { return state_.konst2; }
    bool timerActive() const { return ProgressTimer.isActive(); }

    // Told after every change of the state; onLoad after each load (the form
    // puts in its captions then).
    std::function<void()> onChange;
    std::function<void()> onLoad;

private:
    // The bar value; throws GuiError when Konst2 x Zahl leaves 32 bits or Base is 0.
    qint32 barValue() const;
    void SetProgressBar();
    void SetIoInProgressBar();
    void setBar(int value);
    void changed();
    // A method called on an unloaded window loads it first.
    void loadIfUnloaded();

    AppState& app_;
    State state_;
    QTimer ProgressTimer;
};

} // namespace qoma::gui

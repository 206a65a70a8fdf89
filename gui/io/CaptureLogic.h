#pragma once
// The position-capture window (frmCapture): one row per capture unit with
// its captured position, event counter, configuration and start/stop
// choice; polled every 300 ms while visible (the main window's status poll
// sets the timer). Only the user's choice writes to the drive: a refresh
// only shows what the drive holds, and a value outside a list shows no
// entry. Places and sizes are in twips.

#include "core/services/PollTimer.h"
#include "io/ModuleCaptureControl.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qoma::gui {

struct AppState;
class ParaListe;

class CaptureLogic {
public:
    static constexpr int kStatusTop = 360;
    static constexpr int kStatusHeight = 1095;
    static constexpr int kStatusLeft = 120;
    static constexpr int kRowHeight = 1455;
    static constexpr int kRowGap = 200;

    struct Row {
        QString caption;
        int top = 0;
        QString configText;
        QString switchText;
        QString positionText;
        QString positionValue;
        QString unit = QStringLiteral("usr");
        QString counterText;
        QString counterValue;
        QStringList configEntries;
        QStringList switchEntries;
        int configIndex = -1; // -1: no entry shown
        int switchIndex = -1;
        // The refresh that last set each list's selection (0: none): a list
        // shows its entry anew only then, and keeps a text typed into it in
        // between.
        unsigned configSelected = 0;
        unsigned switchSelected = 0;
    };
    struct State {
        bool loaded = false;
        bool visible = false;
        QString caption;
        QString statusCaption;
        QString statusText;
        QString statusValue;
        std::vector<Row> rows; // unit n at n - 1
        int innerHeight = 0;
    };

    CaptureLogic(AppState& app, ParaListe& list, PollTimer& timer);

    const State& state() const { return state_; }
    ModuleCaptureControl& units() { return units_; }
    PollTimer& TimerCapture() { return timer_; }
    std::function<QString()> activeFormName;
    std::function<void()> onChange;

    // False: the drive has no capture; the window is not loaded.
    bool Form_Load();
    void show();
    void hide();
    void Form_Unload();

    void UpdateCapture();
    void UpdateCaptureComboBoxes();
    void TimerCapture_Timer();
    // The user's choice of an entry (from 0) in unit n's lists.
    void ucCaptureArray_UCComboCapConfReturn(int unit, int position);
    void ucCaptureArray_UCComboCapStrReturn(int unit, int position);

private:
    // The window's design captions.
    void captions();
    void loadCaptureUC(int n);
    void choose(int unit, int position, bool config, const QString& procedure);
    void changed();
    Row& row(int n) { return state_.rows.at(static_cast<std::size_t>(n - 1)); }

    AppState& app_;
    ParaListe& list_;
    PollTimer& timer_;
    ModuleCaptureControl units_;
    State state_;
    bool inactive_ = false;
    // Refreshes of the selections, over every load of the window.
    unsigned selectionRefreshes_ = 0;
};

} // namespace qoma::gui

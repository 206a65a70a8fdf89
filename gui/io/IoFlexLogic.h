#pragma once
// The flexible IO window (frmIOflex): built at its load from the drive's IO
// parameters, one row per digital IO and per analogue channel; polled every
// 300 ms while visible (the main window's status poll sets the timer);
// forcing through the rows' options. The rows are the state of the two row
// controls: selecting an option by program raises its force event as a
// click does, when the selection changes. Places and sizes are in twips.

#include "core/services/PollTimer.h"
#include "core/services/ProgressSink.h"
#include "io/IoFlexCaptions.h"
#include "io/IoModel.h"

#include <QString>

#include <functional>
#include <vector>

namespace qoma::gui {

struct AppState;
class DriveForcing;
class ParaListe;

enum class DigForce { None, Off, Low, High };
enum class AnaForce { None, Off, On };

struct DigRow {
    QString name;
    QString signal = QStringLiteral(" 1");
    QString function;
    DigForce option = DigForce::None;
    bool optionsVisible = true;
    bool signalVisible = true;
    bool optionsEnabled = true;
    int top = 0;
};

struct AnaRow {
    QString name;
    QString actual;
    QString actualUnit;
    QString function;
    QString setValue = QStringLiteral("0");
    QString setUnit = QStringLiteral("mV");
    AnaForce option = AnaForce::None;
    bool optionsVisible = true;
    bool setValueVisible = true;
    int top = 0;
};

class IoFlexLogic {
public:
    static constexpr int kRowLeft = 250;
    static constexpr int kHeaderHeight = 975;
    static constexpr int kDigRowHeight = 320;
    static constexpr int kAnaRowHeight = 380;
    static constexpr int kOutputGap = 300;
    static constexpr int kAnaLabelHeight = 255;
    // The warning label's bottom: the least outer height of the window.
    static constexpr int kWarningBottom = 3015;

    struct State {
        bool loaded = false;
        bool visible = false;
        QString caption = flexcaption::kWindow;
        QString warning;
        std::vector<DigRow> digRows; // row r at r - 1
        std::vector<AnaRow> anaRows;
        bool digHeaderVisible = false;
        bool anaHeaderVisible = false;
        int anaHeaderTop = 0;
        // Twips: the inside ends the analogue block's height below its top.
        int innerHeight = 0;
    };

    IoFlexLogic(AppState& app, ParaListe& list, PollTimer& timer, DriveForcing& forcing);

    const State& state() const { return state_; }
    IoModel& model() { return model_; }
    PollTimer& TimerIOflex() { return timer_; }
    // The main window's active child window's name; empty: none.
    std::function<QString()> activeFormName;
    // The main window's progress window, shown while the window builds.
    std::function<ProgressSink*()> progressWindow;
    std::function<void()> onChange;

    void Form_Load();
    void show();
    void hide();
    // True: the close is cancelled (the window stays or only hides).
    bool Form_QueryUnload(bool byUser);
    void Form_Unload();

    void TimerIOflex_Timer();
    // The user's choices in the rows (row from 1).
    void clickDigForce(int row, DigForce option);
    void clickAnaForce(int row, AnaForce option);
    void enterSetValue(int row, const QString& text);

    void updateForcingIO();
    void forcenReset();

    int mlLastDigBottom() const { return mlLastDigBottom_; }
    // True while one of its handlers runs (the load, a poll, a force, the
    // close question): their exchanges let events run, and a lost link
    // unloads the window meanwhile.
    bool running() const { return running_ > 0; }

private:
    // Counts a handler for its length; the last one to return completes an
    // unload that came while it ran (released at once, the model would be
    // gone under the handler still reading through it: a crash).
    class Running;
    // What Form_Unload lets go: the model's sets and the rows.
    void release();
    void buildDigitalPass(bool inputs, int& row);
    void buildDigitalRow(bool inputs, int bit, bool forceWords, int& row);
    void createDigIORow(int row);
    void searchAnalogue();
    void createAnaIORow(int channel, int row);
    void selectDig(int row, DigForce option);
    void selectAna(int row, AnaForce option);
    void digForceEvent(int row, DigForce option);
    void anaForceEvent(int row, AnaForce option);
    void showSignal(int row);
    void poll();
    // The caption and the drive's forcing as the rows show them.
    void showForcing();
    void changed();
    // Adds to the progress and lets the progress window draw it.
    void progressStep(std::initializer_list<qint32> counts);
    DigRow& dig(int row) { return state_.digRows.at(static_cast<std::size_t>(row - 1)); }
    AnaRow& ana(int row) { return state_.anaRows.at(static_cast<std::size_t>(row - 1)); }

    AppState& app_;
    ParaListe& list_;
    PollTimer& timer_;
    DriveForcing& forcing_;
    IoModel model_;
    State state_;
    bool mbWasInactive_ = false;
    bool mbReadForceCfg_ = false;
    bool mbAnaForceClick_ = false;
    bool polling_ = false;
    int running_ = 0;
    // Unloaded while a handler ran: the model stays until it returns, and
    // nothing more is shown or sent.
    bool unloaded_ = false;
    int mlLastDigBottom_ = 0;
    int mlAnaHeight_ = 0;
    ProgressSink* progress_ = nullptr;
};

} // namespace qoma::gui

#pragma once
// The operation panel frmOperation without its widgets: its load (the tabs
// of the modes the drive offers, the actual values, the frames' start
// values), the tab switch, the close request, the enable routine the status
// poll calls, the one-second refresh of actual values and status, and the
// command write every frame uses. Each frame's commands live in their own
// class (MotionCommands, SetPointModes, AutoTuningLogic, SequenceControlLogic).

#include "core/QtPollTimer.h"
#include "operation/AutoTuningLogic.h"
#include "operation/MotionCommands.h"
#include "operation/OperationPanelState.h"
#include "operation/PanelDrive.h"
#include "operation/SequenceControlLogic.h"
#include "operation/SetPointModes.h"

#include <QStringList>

#include <functional>

namespace qoma::gui {

class MotionSequenceControl;
class MotionSequenceServices;
class ObjectAccessServices;
class ParaListe;
class parameter;

class OperationPanelLogic {
public:
    static constexpr int kRows = 6;
    static constexpr int kTabCount = 10;

    OperationPanelLogic(AppState& state, ParaListe& list, ObjectAccessServices& access,
                        MotionSequenceServices& sequences, MotionSequenceControl& editor);

    // Form_Load; nothing but the design state while no drive is connected.
    void Form_Load();
    // The tab at that position (in the remaining tabs) was selected.
    void OpmTabStrip_Click(int position);
    // The close request: true to cancel it. userClose: the close box or the
    // window menu; minimised: the window is minimised; left and top in twips.
    bool Form_QueryUnload(bool userClose, bool minimised, int left, int top);
    // Shows the mode frames (true) or only the empty frame (false); with
    // check, only when the panel is not in that state yet.
    void DialogeEnable(bool setFlag, bool check);
    // Makes the tab strip, the frames and their controls usable (true) or
    // greys them out in place (false); with check, only when the tab strip is
    // not in that state yet. The status poll switches the panel with
    // DialogeEnable.
    void DialogeEnableAlt(bool setFlag, bool check);
    // One tick of the actual-value poll.
    void IstwerteTimer_Timer();
    bool schreibeObjekt(qint16 index, qint16 subindex, double value) { return drive_.schreibeObjekt(index, subindex, value); }

    // Shown and hidden by the main window's command and the status poll.
    void show();
    void hide();
    // The panel has just loaded and the status poll has not hidden it yet.
    bool bHideAfterLoad = false;
    // The actual-value poll; its interval is the status poll's to set.
    PollTimer& IstwerteTimer() { return istwerteTimer_; }

    // The text box whose text changed.
    enum class TextBox { Speed, RelMove, AbsMove, SetPosition, Numerator, Denominator, Velocity, SetPoint, Tolerance,
                         ReferenceSpeed, TravelRange, Record };
    void textChanged(TextBox box, const QString& text);
    void homingMethodChosen(int index) { state_.homingIndex = index; }

    MotionCommands& motion() { return motion_; }
    SetPointModes& setPoints() { return setPoints_; }
    AutoTuningLogic& autoTuning() { return autoTuning_; }
    SequenceControlLogic& sequence() { return sequence_; }

    const OperationPanelState& state() const { return state_; }
    // The actual-value list: the names of every parameter marked
    // "Operating", in list order (looked up at each use: the list may change).
    const QStringList& istwertParams() const { return istwertParams_; }

    // The status word the status poll last read (8 hexadecimal digits or empty).
    std::function<QString()> statusWordString;
    // Told after each change of the state, and when a handler has run.
    std::function<void()> onChange;
    // Runs a form event's handler: the change is told, a failure is shown
    // as "Error in frmOperation <procedure>".
    void handle(const QString& procedure, const std::function<void()>& fn);
    // One of its handlers, or its poll, runs (it may let events run meanwhile).
    bool running() const { return running_ > 0; }

private:
    void erzeugeIstwertListe();
    void fillDesignTabs();
    void removeTab(int modeNumber);
    void entferneTab(int bit, int modeNumber, const parameter* driveModes);
    void showFrame(int frame);
    void changed();
    QString displayText(const parameter& p) const;

    AppState& app_;
    ParaListe& list_;
    MotionSequenceServices& sequences_;
    PanelDrive drive_;
    OperationPanelState state_;
    MotionCommands motion_;
    SetPointModes setPoints_;
    AutoTuningLogic autoTuning_;
    SequenceControlLogic sequence_;
    QtPollTimer istwerteTimer_;
    QStringList istwertParams_;
    bool noMotionSequence_ = true;
    int running_ = 0;
};

} // namespace qoma::gui

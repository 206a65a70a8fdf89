#pragma once
// The auto-tuning frame: the run's set-up (direction, speed tolerance,
// reference speed, travel range, mechanics, gain factor), Run and Stop, the
// run's progress from the drive, and the controller parameters read back
// once a run has ended. Typed entries pass the check of typed values when
// they are left and again at Run, which writes nothing while one is refused.
// Without every ATUNE_* parameter and CTRL1_KPN in the drive's list the frame
// is not offered: the tab stays, disabled, saying which are missing.

#include "operation/OperationPanelState.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

class PanelDrive;
class parameter;

// The auto-tune values, as read from the drive or as set in the panel.
struct AutoTuneWerte {
    double valATdir = 0;
    double valATnTol = 0;
    double valATnRef = 0;
    double valATdism = 0;
    double valATmech = 0;
    double valATgain = 0;
    double valATexec = 0;
    double valATstate = 0;
    double valATstatus = 0;
};

class AutoTuningLogic {
public:
    static constexpr double kGainMin = 50.0;
    static constexpr double kGainMax = 150.0;
    static constexpr double kGainStep = 5.0;
    static constexpr int kRunningBit = 13;
    enum class Entry { Tolerance, ReferenceSpeed, TravelRange };

    AutoTuningLogic(PanelDrive& drive, OperationPanelState& state) : drive_(drive), state_(state) {}

    // The names of the parameters the frame needs that the list lacks.
    QStringList missingParameters() const;
    // The window's load: the drive's values into the frame.
    void initialise();
    void AtGeraetToAtDialog();
    // Leaving an entry field: its text through the check of typed values; a
    // refusal is told and the value before stands.
    void entryLeft(Entry entry);
    void cbATDir_Click(int index);
    void cbATmechanics_Click(int index);
    // Text typed into the mechanics box selects no entry.
    void cbATmechanics_Change();
    void setATgain(double gain);
    void buttonATgainMinus_Click() { setATgain(gainShown_ - kGainStep); }
    void buttonATgainPlus_Click() { setATgain(gainShown_ + kGainStep); }
    void buttonATexec_Click();
    void buttonATstop_Click();
    // Every poll while the frame is shown.
    void statusStep();

    const AutoTuneWerte& atGeraet() const { return atGeraet_; }
    const AutoTuneWerte& atDialog() const { return atDialog_; }
    double gainSent() const { return gainSent_; }

    // Refreshes the parameter window's grid; unset while there is none.
    std::function<void()> refreshParameterGrid;

private:
    // An entry's parameter name, its box text and the value Run writes.
    struct EntryField {
        const QString& name;
        QString& text;
        double& field;
    };
    EntryField entryField(Entry entry);
    void readControllerGroup();
    QString displayText(const parameter* p) const;

    PanelDrive& drive_;
    OperationPanelState& state_;
    AutoTuneWerte atGeraet_;
    AutoTuneWerte atDialog_;
    double gainShown_ = 100.0;
    double gainSent_ = 100.0;
};

} // namespace qoma::gui

/*
 * Declares a widget that leaves its controls open as public pointers, so code outside the form can
 * read and work them directly. Private functions each return a frame as a plain QWidget, and two
 * helpers return single text boxes and buttons. The form holds the program state and the panel
 * logic by reference: it owns neither, and both must outlive it.
 */
#pragma once
// The operation panel's form: the tab strip over nine stacked frames, the
// actual values and the operation-mode frame; it draws OperationPanelLogic's
// state and forwards each event in one line.

#include "operation/OperationControls.h"
#include "operation/OperationPanelLogic.h"

#include <QWidget>

#include <array>

// Pointers need only a declared type. Code that calls one of these controls must include its Qt
// header itself; the push buttons and the program's own controls, except SpinButtons, get their
// declarations through the included headers.
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
class QStackedWidget;
class QTabBar;

namespace qoma::gui {

class SpinButtons;

// Without Q_OBJECT the class has QWidget's meta-object: it can connect to lambdas and plain member
// functions, but signals of its own or a qobject_cast to it would need the macro.
class frmOperation : public QWidget {
public:
    frmOperation(AppState& state, OperationPanelLogic& logic, QWidget* owner = nullptr);

    // The controls, by their design names, for tests and the status poll.
    QTabBar* OpmTabStrip = nullptr;
    QStackedWidget* frames = nullptr;
    QGroupBox* Frame3 = nullptr; // actual values
    QGroupBox* Frame4 = nullptr; // operation mode
    // The braces set each element to null; without them the elements would start indeterminate.
    // Indexes run from 0 to 5, and operator[] need not check them.
    std::array<QLabel*, 6> ShortName{};
    std::array<QLabel*, 6> Value{};
    std::array<QLabel*, 6> Unit{};
    QPushButton* HaltSetButton = nullptr;
    QPushButton* HaltClearButton = nullptr;
    QPushButton* continueButton = nullptr;
    QLabel* lblWarn = nullptr;
    QLabel* lblReferenziert = nullptr;
    QLabel* BetriebsartLabel = nullptr;
    QLineEdit* SpeedText = nullptr;
    QLineEdit* RelMoveText = nullptr;
    QLineEdit* AbsMoveText = nullptr;
    QPushButton* RelMoveButton = nullptr;
    QPushButton* AbsMoveButton = nullptr;
    QComboBox* RefCombo = nullptr;
    QPushButton* ReferenzfahrtButton = nullptr;
    QLineEdit* MasssetzText = nullptr;
    QPushButton* MasssetzenButton = nullptr;
    std::array<JogButton*, 4> ManuellMoveButton{};
    QLineEdit* ZaehlerText = nullptr;
    QLineEdit* NennerText = nullptr;
    QLabel* lblZaehler = nullptr;
    QLabel* lblNenner = nullptr;
    QPushButton* GearFaktorOkButton = nullptr;
    std::array<QPushButton*, 3> StartGearButton{};
    KeyedSlider* VelSlider = nullptr;
    QLineEdit* VelSollText = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* VelStopButton = nullptr;
    QLabel* VelMinLabel = nullptr;
    QLabel* VelMaxLabel = nullptr;
    QLabel* VelSollUnitText = nullptr;
    QComboBox* cbVorgabe = nullptr;
    KeyedSlider* sldSollwert = nullptr;
    QLineEdit* txtSollwert = nullptr;
    QPushButton* vOkButton = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* lblWarnung = nullptr;
    QLabel* lblSollwert = nullptr;
    QLabel* lblMin = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblNull = nullptr;
    QLabel* lblEinheitSollwert = nullptr;
    QComboBox* cbATDir = nullptr;
    QComboBox* cbATmechanics = nullptr;
    QLineEdit* txtATnTol = nullptr;
    QLineEdit* txtATnRef = nullptr;
    QLineEdit* txtATdism = nullptr;
    QLabel* lblATnTolUnit = nullptr;
    QLabel* lblATnRefUnit = nullptr;
    QLabel* lblATdismUnit = nullptr;
    QLabel* lblATgainIst = nullptr;
    QPushButton* buttonATgainMinus = nullptr;
    QPushButton* buttonATgainPlus = nullptr;
    QPushButton* buttonATexec = nullptr;
    QPushButton* buttonATstop = nullptr;
    QLabel* lblStatePercent = nullptr;
    QLabel* lblWeiterCond = nullptr;
    QLabel* lblXende = nullptr;
    QLabel* lblXerror = nullptr;
    QLineEdit* txtPosition = nullptr;
    SpinButtons* UpDownPos = nullptr;
    MouseCheckBox* checkStep = nullptr;
    QPushButton* cmdStartSetData = nullptr;
    QPushButton* cmdStopSetData = nullptr;
    QRadioButton* optSRhigh = nullptr;
    QRadioButton* optSRlow = nullptr;
    QLabel* lblNoTabs = nullptr;

    // Touches widgets, so it must run on the GUI thread.
    void render();

protected:
    // Qt calls this for the user's close request and for close() alike; whether the event is
    // accepted or ignored decides if the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* pointToPointFrame();
    QWidget* velocityFrame();
    QWidget* homingFrame();
    QWidget* jogFrame();
    QWidget* gearFrame();
    QWidget* setPointFrame();
    QWidget* autoTuningFrame();
    QWidget* sequenceFrame();
    QLineEdit* textBox(OperationPanelLogic::TextBox box);
    // fn is taken by value and can be kept beyond this call, so whatever it captures by reference
    // must live as long as the button can call it.
    QPushButton* button(const QString& text, const QString& procedure, std::function<void()> fn);
    void renderTabs();

    // The form's own members are gone before QWidget's destructor deletes the child widgets, so a
    // handler that runs while a child is destroyed must not use them.
    AppState& app_;
    OperationPanelLogic& logic_;
    bool rendering_ = false;
    bool positioned_ = false;
};

} // namespace qoma::gui

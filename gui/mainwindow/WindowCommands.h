#pragma once
// The commands of the main window's Parameter, Functions and Diagnostic
// menus and of their toolbar buttons: most open a child window or call a
// procedure of the parameter window; the three drive-wide resets ask first;
// the operating modes warn when the link is not guarded; the IO command
// chooses the flexible or the fixed IO window; the motion-sequence command
// hides itself when the drive has no records. The windows are reached
// through hooks; an entry whose hooks are not all set keeps saying that it is
// not available yet.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class MainWindowLogic;
class ParaListe;

class WindowCommands {
public:
    // Each opens its window (shows it, normal state, with the focus) or runs
    // the named procedure.
    struct Hooks {
        // The parameter window (frmParameter).
        std::function<void()> aktualisiereAlles;
        std::function<void()> openParameterWindow;
        std::function<void()> paraSend;
        std::function<void()> paraReceive;
        std::function<void()> paraSendAll;
        std::function<void()> paraReceiveAll;
        std::function<void()> paraSaveEeprom;
        std::function<void()> WerkseintellungenZuruck;
        std::function<void()> ParaReset;
        std::function<void()> ParaControlReset;
        std::function<void()> openOperationPanel;
        // False when the window cannot be made (its chart failed to load).
        std::function<bool()> openRecordingWindow;
        std::function<void()> openIoWindow;
        std::function<void()> openIoFlexWindow;
        // Shown not modal; its state and focus are left as they are.
        std::function<void()> showEncoderPositionWindow;
        // Opens it and runs its UpdateCapture.
        std::function<void()> openCaptureWindow;
        // Opens the record window (its load reads the records) and gives
        // the number of records; the unload closes it again.
        std::function<int()> openMotionSequenceEditor;
        std::function<void()> unloadMotionSequenceEditor;
        std::function<void()> openDeviceInfo;
        // Shows the error memory without a selected row and reads it.
        std::function<void()> openErrorMemory;
        std::function<void()> clearErrorMemory;
        std::function<void()> openObjectAccess;
        // The hourglass over the whole program while a reset runs.
        std::function<void(bool busy)> setBusyCursor;
    };

    WindowCommands(AppState& state, MainWindowLogic& main, ParaListe& list);

    Hooks hooks;

    // Gives the main window the command of every entry whose hooks are set.
    void install();

    void mnuParaFenster_Click();
    void mnuWerkseintellungen_Click();
    void mnuParaReset_Click();
    void mnuCtrlParaReset_Click();
    void mnuFktBetriebsarten_Click();
    void mnuAufzeichnung_Click();
    void mnuIO_Click();
    void mnuCapture_Click();
    void mnuDataset_Click();

private:
    bool askDriveWide(const QString& text);
    void resetAndReceive(const std::function<void()>& reset);
    bool knowsParameter(const QString& name) const;

    AppState& app_;
    MainWindowLogic& main_;
    ParaListe& list_;
};

} // namespace qoma::gui

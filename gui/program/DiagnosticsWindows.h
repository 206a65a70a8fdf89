#pragma once
// The error memory and device information windows as the program wires
// them: the error memory module, its file sections and its window (created
// at the main window's load, hidden), which is also what the parameter file
// reaches of the error memory; the device information window, made on each
// opening and gone when closed; the main window's three entries and its
// menu refresh's question about a file's error memory.

#include "mainwindow/WindowCommands.h"

#include <QPointer>

#include <memory>

namespace qoma::gui {

struct AppState;
class ErrorMemoryServices;
class FaultSections;
class Fehlerspeicher;
class FehlerspeicherLogic;
class MainWindowLogic;
class ObjectAccessServices;
class ParaListe;
class QtPollTimer;
class frmDeviceInfo;
class frmFehlerspeicher;
class frmMain;

class DiagnosticsWindows {
public:
    DiagnosticsWindows(AppState& state, ParaListe& list, ObjectAccessServices& access);
    ~DiagnosticsWindows();

    ErrorMemoryServices& errorMemory();
    FehlerspeicherLogic& errorMemoryWindow() { return *logic_; }
    // The error memory window's poll (for a caller that steps time itself).
    QtPollTimer& errorMemoryTimer() { return *timer_; }
    // Loads the error memory window hidden into the main window and gives
    // the entries their commands.
    void attach(MainWindowLogic& main, frmMain& form, WindowCommands::Hooks& commands);
    // Loads the error memory window hidden; nothing when it is loaded.
    void loadErrorMemoryForm();
    // The unload from code (a connection change, the program's end).
    void unloadErrorMemoryWindow();
    // Shows the device information window, loading it (and reading the
    // drive) when it is not loaded.
    void mnuFktDeviceInfo_Click();
    // None until loaded, and after the window went.
    frmFehlerspeicher* errorMemoryForm() const;
    frmDeviceInfo* deviceInfoForm() const;

private:
    AppState& state_;
    ParaListe& list_;
    ObjectAccessServices& access_;
    std::unique_ptr<Fehlerspeicher> memory_;
    std::unique_ptr<FaultSections> sections_;
    std::unique_ptr<QtPollTimer> timer_;
    std::unique_ptr<FehlerspeicherLogic> logic_;
    frmMain* mainForm_ = nullptr;
    QPointer<frmFehlerspeicher> errorMemoryForm_;
    QPointer<frmDeviceInfo> deviceInfoForm_;
};

} // namespace qoma::gui

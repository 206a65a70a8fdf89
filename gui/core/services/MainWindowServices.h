#pragma once
// The main window's services: what the other windows and modules call on the
// one main window (gMainForm). The main window implements them; until it
// exists the plain main window does, and tests use a double. No widget
// crosses it: progress goes to a sink, periodic jobs are poll timers.

#include "core/services/PollTimer.h"
#include "core/services/ProgressSink.h"

#include <QString>
#include <QStringList>

namespace qoma::gui {

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // Shows the window (the end of the program's start).
    virtual void Show() = 0;

    // Enables, disables, shows and hides menu entries and toolbar buttons.
    virtual void aktualisiereMenu() = 0;
    // Unloads the child windows; with progExit also the recording window, the
    // parameter window and the connection dialogs.
    virtual void unloadAll(bool progExit) = 0;
    // The status text (first status panel: status text, three blanks and the
    // diagnosis text), replaced or appended to.
    virtual void showStatus(const QString& text) = 0;
    virtual void showStatusAdd(const QString& text) = 0;
    // The current parameter file (gParameterFileName), caption and "&Save".
    virtual void setTheIfxPathname(const QString& fileName) = 0;
    // Connect button's icon and tool tip from the protocol name, which it stores.
    virtual void updateConnectButton() = 0;
    // Second status panel with the error icon, and a new entry of the error
    // list, which keeps at most 101 entries.
    virtual void displayAbortError(const QString& text) = 0;
    // Shows the relayed message window modally; returns when it has closed.
    virtual void activateMsgBox() = 0;
    // The connection test: reads object 1.10 (or polls the CAN guard) and
    // disconnects with linkLost True when the drive does not answer.
    virtual void DoDummyRead() = 0;
    // The disconnect command.
    virtual void VerbindungTrennen(bool linkLost) = 0;
    // Before an orderly disconnect: with signals forced on a connected drive,
    // asks to reset them and does; false when something stays forced.
    virtual bool forcingReleased() { return true; }

    // True while DoDummyRead runs.
    virtual bool DummyFuncActive() const = 0;
    // True while the power stage is enabled through the main window.
    virtual bool EnableActive() const = 0;
    // The one progress window, loaded with the main window.
    virtual ProgressSink& frmPrgrss() = 0;
    // The connection test's timer (2000 ms at design) and the status poll's
    // timer (1000 ms).
    virtual PollTimer& TestConectTimer() = 0;
    virtual PollTimer& StatusTimer() = 0;
    // The entries of the error list, oldest first.
    virtual QStringList ErrorList() const = 0;
    // The form name of the active child window ("frmParameter", ...); empty
    // when no child window is active.
    virtual QString ActiveForm() const = 0;
    // mnuConnectRS485 with the toolbar button "ConnectRs485", and mnuDataset
    // with the toolbar button "Dataset".
    virtual void setConnectRs485Enabled(bool enabled) = 0;
    virtual void setDatasetVisible(bool visible) = 0;
};

} // namespace qoma::gui

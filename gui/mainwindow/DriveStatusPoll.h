#pragma once
// The main window's drive status poll (StatusAktualisieren), run once a
// second by the status timer and after every drive command: the status word
// 28.2 with the drive state and the power lamp, the command access holder,
// the command interface, the position, the halt state and the pending stop
// fault, shown in the status box; the command switches follow the drive;
// the operation panel, the flexible IO window and the capture window get
// their poll timers set. A status word or stop fault without answer is a
// lost link. Values outside the name tables show the empty text (see
// DriveStatusTexts).

#include "core/services/DriveStatusServices.h"
#include "mainwindow/DriveStatusTexts.h"

#include <QString>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

enum class PowerLamp { NotConnected, Enabled, Disabled, Fault };

// The status box as the form draws it.
struct StatusBox {
    PowerLamp lamp = PowerLamp::NotConnected;
    QString enableText;          // StatusEnableLabel
    QString stateText;           // StatusNoLabel
    QString accessText;          // LabelAccessInfo
    QString deviceInterfaceText; // LabelDeviceInterface
    QString positionText;        // LabelFault
    QString haltText;            // LabelHalt
    QString stopFaultText;       // StopFaultLabel
    bool stopFaultShown = false;
    // The command-access switch shows On; the power switch shows On and may
    // be clicked.
    bool commandOn = false;
    bool powerOn = false;
    bool powerSwitchEnabled = false;
    bool faultResetEnabled = false;
    // StopEnable shown (StopDisable hidden) and StopButton enabled.
    bool stopEnabled = false;
};

class DriveStatusPoll {
public:
    static constexpr int kActualValueMilliseconds = 1000;
    static constexpr int kWindowPollMilliseconds = 300;

    // statusWordString: the main window's public field this poll keeps.
    DriveStatusPoll(AppState& state, QString& statusWordString);

    void setDrive(ParaListe* list, ObjectAccessServices* access);
    void setWindows(DriveStatusWindows windows) { windows_ = std::move(windows); }
    const DriveStatusWindows& windows() const { return windows_; }

    // One refresh.
    void StatusAktualisieren();
    // The menu refresh's look without a drive: the lamp grey with "POWER
    // DISABLED", both switches off.
    void showNotConnected();

    const StatusBox& box() const { return box_; }
    bool bDeviceEnabled = false;
    bool bExclusiveAccess = false;

    // The main window is visible; unset: it is.
    std::function<bool()> windowVisible;
    // The lost-link disconnect (VerbindungTrennen with link lost).
    std::function<void(bool linkLost)> disconnect;
    // Told after each refresh that changed the box.
    std::function<void()> onChange;

private:
    // The object's answer for a parameter by name; nothing (and a debugger
    // line) when the list lacks it or the drive did not answer.
    std::optional<QString> readNamed(const char* name, const char* shown);
    QString read(qint16 index, qint16 subindex);
    // The last read was turned away by another exchange on the link.
    bool refused() const;
    bool linkClosed() const;
    void showDriveState(quint32 word);
    void showAccess();
    void showDeviceInterface();
    void showSwitches();
    void showPosition();
    void showStopFault(const QString& answer);
    void setWindowTimers();
    void debug(const QString& text) const;
    void lostLink(const QString& text);
    void changed();

    AppState& app_;
    QString& statusWordString_;
    DriveStatusTexts texts_;
    ParaListe* list_ = nullptr;
    ObjectAccessServices* access_ = nullptr;
    DriveStatusWindows windows_;
    StatusBox box_;
};

// A poll timer set as a window's timer interval is: a positive interval
// runs it, 0 stops it.
void setTimerInterval(PollTimer& timer, int milliseconds);

} // namespace qoma::gui

#pragma once
// The drive commands of the main window's status box: the command-access
// switch (take exclusive command access after the safety confirmation, give
// it back after the release question), the power switch, Stop and fault
// Reset. Each writes the drive's control objects and then runs the status
// poll, which sets the switches to what the drive reports. The two waits for
// the drive's acknowledge (the motor at rest, status bit 14) are bounded: a
// drive that never acknowledges is reported and the wait ends.

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace qoma::gui {

struct AppState;
class DriveStatusPoll;
class ObjectAccessServices;
class ParaListe;
class SafetyConfirmation;

class CommandSwitches {
public:
    static constexpr int kHandshakeTimeoutMilliseconds = 5000;
    // The pause between two reads of the acknowledge, with events handled.
    static constexpr int kHandshakePollMilliseconds = 50;

    CommandSwitches(AppState& state, DriveStatusPoll& poll);

    void setDrive(ParaListe* list, ObjectAccessServices* access);
    // None: no confirmation can be given, so access is never taken (outside
    // developer mode).
    void setConfirmation(SafetyConfirmation* confirmation) { confirmation_ = confirmation; }

    // index 1 takes exclusive command access, 0 gives it back.
    void ActiveOption_Click(int index);
    // index 1 switches the power stage on, 0 off.
    void EnableOption_Click(int index);
    void StopButton_Click();
    void FaultResetButton_Click();

    // True after a successful switch-on, False after a switch-off.
    bool EnableActive = false;
    // The longest wait for each acknowledge.
    int handshakeTimeoutMilliseconds = kHandshakeTimeoutMilliseconds;

    // The menu refresh after the power switch.
    std::function<void()> aktualisiereMenu;
    // The parameter window's note that configuration parameters are not sent
    // while the power stage is on (and its editors closed, its group
    // refreshed); unset until that window exists.
    std::function<void(bool enabled)> powerStageSwitched;
    // A handshake that never came, reported to the user.
    std::function<void(const QString& text)> reportError;

private:
    void takeAccess();
    void giveBackAccess();
    std::optional<std::pair<qint16, qint16>> address(const char* name) const;
    bool write(const std::optional<std::pair<qint16, qint16>>& object, int value);
    bool writeControlWord(int value);
    // Reads the object until bit 14 is set: true then; false when the link
    // closed or the time ran out (reported).
    bool waitForAtRest(const std::pair<qint16, qint16>& object, const char* name);

    AppState& app_;
    DriveStatusPoll& poll_;
    ParaListe* list_ = nullptr;
    ObjectAccessServices* access_ = nullptr;
    SafetyConfirmation* confirmation_ = nullptr;
    bool activeLock_ = false;
    bool enableLock_ = false;
};

} // namespace qoma::gui

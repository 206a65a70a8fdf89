#pragma once
// The drive commands of the main window's status box: the command-access
// switch (take exclusive command access after the safety confirmation, give
// it back after the release question), the power switch, Stop and fault
// Reset. Each writes the drive's control objects and then runs the status
// poll, which sets the switches to what the drive reports. Taking and giving
// back access wait for the motor at rest (status bit 14), letting events run.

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
    // The bound of the wait after taking access.
    static constexpr int kHandshakeTimeoutMilliseconds = 5000;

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
    // The longest wait for the acknowledge after taking access.
    int handshakeTimeoutMilliseconds = kHandshakeTimeoutMilliseconds;

    // The menu refresh after the power switch.
    std::function<void()> aktualisiereMenu;
    // The parameter window's note that configuration parameters are not sent
    // while the power stage is on (and its editors closed, its group
    // refreshed); unset until that window exists.
    std::function<void(bool enabled)> powerStageSwitched;

private:
    void takeAccess();
    void giveBackAccess();
    std::optional<std::pair<qint16, qint16>> address(const char* name) const;
    bool write(const std::optional<std::pair<qint16, qint16>>& object, int value);
    bool writeControlWord(int value);
    // Reads the object, events let run before each read, until bit 14 is
    // set or the link is gone; bounded: or the bound has passed.
    void waitForAtRest(const std::pair<qint16, qint16>& object, bool bounded);

    AppState& app_;
    DriveStatusPoll& poll_;
    ParaListe* list_ = nullptr;
    ObjectAccessServices* access_ = nullptr;
    SafetyConfirmation* confirmation_ = nullptr;
    bool activeLock_ = false;
    bool enableLock_ = false;
};

} // namespace qoma::gui

#pragma once
// The parameter window's commands that move values between the parameter
// list and the drive (a group or all groups, sent or loaded) and those that
// act on the drive's parameter memory: the EEPROM save, polled until the
// drive reports it done, a read fails or a bound passes; factory settings; the user
// parameter reset; the controller parameter calculation. A drive parameter
// is reached by its name; a name the list does not know writes nothing.

#include "core/Wait.h"

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;
class paraGruppe;
class parameter;

namespace drivememory {
inline constexpr char16_t kStore[] = u"PARAM_STORE";
inline constexpr char16_t kDefaults[] = u"PARAM_DEFAULTS";
inline constexpr char16_t kUserReset[] = u"PARAM_PARUSERRESET";
inline constexpr char16_t kControllerReset[] = u"PARAM_CTRLRES";
inline constexpr char16_t kCurrentFollowing[] = u"CTRL1_CURRFOL";
} // namespace drivememory

// ConnectionLost: the connection ended or changed before the drive confirmed
// the save (while the question was open too); ReadFailed: the drive stopped
// answering the poll; TimedOut: the bound passed (told in the parameter error
// report); Refused: the drive did not
// take the save command; UnknownName: the list has no PARAM_STORE.
enum class EepromSave { Declined, Saved, TimedOut, ReadFailed, Refused, UnknownName, ConnectionLost };

class ParameterCommands {
public:
    // The longest the poll of an EEPROM save's end runs.
    static constexpr qint32 kEepromLimitMilliseconds = 30000;

    ParameterCommands(AppState& state, ParaListe& list, ObjectAccessServices& access);

    void paraSend(paraGruppe& group);
    void paraReceive(paraGruppe& group);
    void paraSendAll();
    void paraReceiveAll();
    // Asks first; the flag of unsaved parameters clears only when the drive
    // confirmed the save over the connection it was asked on.
    EepromSave paraSaveEeprom();
    // Each true when its write reached the drive.
    bool WerkseintellungenZuruck();
    bool ParaReset();
    bool ParaControlReset();

    // Parameters were sent and not yet saved in the EEPROM.
    bool bNotAllParamInEprom = false;
    // The hourglass on (true) and off around the long commands.
    std::function<void(bool)> hourglass;
    // The PROFIBUS-DP link's short delay of n passes, which the factory
    // settings wait after their write (5 passes). Unset: no wait.
    std::function<void(qint32)> delayLoop;
    static constexpr qint32 kFactoryResetDelayPasses = 5;
    qint32 eepromLimitMilliseconds = kEepromLimitMilliseconds;
    Util::MillisecondClock clock = Util::steadyClock();

private:
    // Writes 1 to the named parameter; a name the list does not know is
    // reported and writes nothing.
    bool writeOne(QStringView name, qint16* index = nullptr, qint16* subindex = nullptr);
    void busy(bool on);
    // Writes the save command and polls its end, on the connection kind.
    EepromSave saveOnConnection(qint16 kind);
    EepromSave pollEepromSave(qint16 index, qint16 subindex, qint16 kind);

    AppState& state_;
    ParaListe& list_;
    ObjectAccessServices& access_;
};

} // namespace qoma::gui

#include "paramwindow/ParameterCommands.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"

#include <QScopeGuard>


namespace qoma::gui {

ParameterCommands::ParameterCommands(AppState& state, ParaListe& list, ObjectAccessServices& access)
    : state_(state), list_(list), access_(access)
{
}

void ParameterCommands::busy(bool on)
{
    if (hourglass) hourglass(on);
}

void ParameterCommands::paraSend(paraGruppe& group)
{
    group.sendToDeviceRemanent();
    if (group.sendToDeviceOccurred) bNotAllParamInEprom = true;
}

void ParameterCommands::paraReceive(paraGruppe& group)
{
    group.receiveFromDevice(false);
}

void ParameterCommands::paraSendAll()
{
    // A copy: a send lets events run that may change the list.
    const GroupList groups = list_.paraGruppenListe;
    for (const auto& group : groups) {
        if (!group->hasParametersForView()) continue;
        const bool allTried = group->sendToDeviceRemanent();
        // A group whose send a lost link ended is looked at too: the drive
        // holds what it took of that group before, unsaved, and without the
        // flag no warning would tell of it; it would be gone at the drive's
        // next power-off (lost data).
        if (group->sendToDeviceOccurred) bNotAllParamInEprom = true;
        if (!allTried) break;
    }
}

void ParameterCommands::paraReceiveAll()
{
    const GroupList groups = list_.paraGruppenListe;
    for (const auto& group : groups) {
        if (!group->hasParametersForView()) continue;
        if (!group->receiveFromDevice(false)) break;
    }
}

bool ParameterCommands::writeOne(QStringView name, qint16* indexOut, qint16* subindexOut)
{
    qint16 index = 0, subindex = 0;
    if (!list_.getIndexSubindex(name.toString(), index, subindex)) {
        // Without its address the command must not write anywhere.
        if (state_.messages)
            state_.messages->show(MessageIcon::Critical, state_.str(str::kError),
                                  state_.str(str::kUnknownParameter) + name.toString(), MessageButtons::Ok);
        return false;
    }
    if (indexOut) *indexOut = index;
    if (subindexOut) *subindexOut = subindex;
    return !access_.writeObject(index, subindex, QStringLiteral("1")).isEmpty();
}

EepromSave ParameterCommands::pollEepromSave(qint16 index, qint16 subindex, qint16 kind)
{
    // Read again and again, without a pause and without window events, until
    // the drive reads 0 or a read fails. The bound ends a drive that never
    // reads 0: nothing else would end the loop, which holds the window (a
    // hang only a kill ends). Offline the read answers from the parameter
    // list, whose 0 would count as the drive's confirmation (a failure
    // reported as success): an answer counts only while the connection is
    // the one the save was started on.
    const auto sameConnection = [&] { return state_.gConnectionKind == kind; };
    const qint64 end = clock() + eepromLimitMilliseconds;
    while (true) {
        if (!sameConnection()) return EepromSave::ConnectionLost;
        const std::optional<quint32> value = access_.readValue(index, subindex);
        if (!sameConnection()) return EepromSave::ConnectionLost;
        if (!value) return EepromSave::ReadFailed;
        if (*value == 0) return EepromSave::Saved;
        if (clock() >= end) break;
    }
    // Given up at the bound, the save is not confirmed: ended in silence it
    // would pass for done (a failure reported as success). It is told where
    // a failed read of the poll is told, in the parameter error report.
    Util::reportParameterError(state_, index, subindex,
                               state_.str(str::kTimeoutAfter) + u' ' +
                                   QString::number(eepromLimitMilliseconds / 1000.0) + state_.str(str::kSeconds));
    return EepromSave::TimedOut;
}

EepromSave ParameterCommands::paraSaveEeprom()
{
    const qint16 kind = state_.gConnectionKind;
    const int answer = state_.messages ? state_.messages->show(MessageIcon::None, state_.gAppName,
                                                               state_.str(str::kSaveToEepromQuestion),
                                                               MessageButtons::YesNo)
                                       : answer::kNo;
    if (answer != answer::kYes) return EepromSave::Declined;
    const EepromSave result = saveOnConnection(kind);
    // Only a save the drive confirmed clears the flag: cleared after any
    // other ending, the warning would report parameters as saved that the
    // drive may not hold (a failure reported as success). Failed reads and
    // writes are reported by the device link, the bound by the poll.
    if (result == EepromSave::Saved) bNotAllParamInEprom = false;
    return result;
}

EepromSave ParameterCommands::saveOnConnection(qint16 kind)
{
    // The link may have ended while the question was open.
    if (kind == 0 || state_.gConnectionKind != kind) return EepromSave::ConnectionLost;
    qint16 index = 0, subindex = 0;
    if (!list_.getIndexSubindex(QString::fromUtf16(drivememory::kStore), index, subindex)) {
        writeOne(drivememory::kStore);
        return EepromSave::UnknownName;
    }
    busy(true);
    const auto idle = qScopeGuard([this] { busy(false); });
    // A save command the drive did not take is no save: the poll would read
    // the drive's 0 of no save running as its confirmation (a failure
    // reported as success).
    if (!writeOne(drivememory::kStore))
        return state_.gConnectionKind == kind ? EepromSave::Refused : EepromSave::ConnectionLost;
    return pollEepromSave(index, subindex, kind);
}

bool ParameterCommands::WerkseintellungenZuruck()
{
    const bool written = writeOne(drivememory::kDefaults);
    if (delayLoop) delayLoop(kFactoryResetDelayPasses);
    return written;
}

bool ParameterCommands::ParaReset()
{
    busy(true);
    const bool written = writeOne(drivememory::kUserReset);
    busy(false);
    return written;
}

bool ParameterCommands::ParaControlReset()
{
    busy(true);
    qint16 index = 0, subindex = 0;
    if (list_.getIndexSubindex(QString::fromUtf16(drivememory::kCurrentFollowing), index, subindex)) {
        if (parameter* currFol = list_.getParameterByName(QString::fromUtf16(drivememory::kCurrentFollowing))) {
            currFol->wertUser = currFol->wertDefault;
            currFol->sendToDevice();
        }
    }
    const bool written = writeOne(drivememory::kControllerReset);
    busy(false);
    return written;
}

} // namespace qoma::gui

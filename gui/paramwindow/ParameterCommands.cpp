#include "paramwindow/ParameterCommands.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"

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
        if (!group->sendToDeviceRemanent()) break;
        if (group->sendToDeviceOccurred) bNotAllParamInEprom = true;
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

EepromSave ParameterCommands::paraSaveEeprom()
{
    const int answer = state_.messages ? state_.messages->show(MessageIcon::None, state_.gAppName,
                                                               state_.str(str::kSaveToEepromQuestion),
                                                               MessageButtons::YesNo)
                                       : answer::kNo;
    if (answer != answer::kYes) return EepromSave::Declined;
    busy(true);
    qint16 index = 0, subindex = 0;
    EepromSave result = EepromSave::Refused;
    if (writeOne(drivememory::kStore, &index, &subindex)) {
        // The drive reads 0 once it has saved; a drive that never does is
        // given up after the limit.
        const qint64 end = clock() + eepromLimitMilliseconds;
        result = EepromSave::TimedOut;
        while (true) {
            const std::optional<quint32> value = access_.readValue(index, subindex);
            if (!value) {
                result = EepromSave::ReadFailed;
                break;
            }
            if (*value == 0) {
                result = EepromSave::Saved;
                break;
            }
            if (clock() >= end) break;
            Util::waitMilliseconds(kEepromPollMilliseconds, clock);
        }
    }
    busy(false);
    if (result == EepromSave::Saved) bNotAllParamInEprom = false;
    if (result == EepromSave::TimedOut && state_.messages)
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError), state_.str(str::kEepromSaveTimedOut),
                              MessageButtons::Ok);
    return result;
}

bool ParameterCommands::WerkseintellungenZuruck()
{
    return writeOne(drivememory::kDefaults);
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

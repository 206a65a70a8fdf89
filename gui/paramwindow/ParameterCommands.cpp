#include "paramwindow/ParameterCommands.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"

#include <QScopeGuard>

#include <map>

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
        // What the drive took before a lost link still counts.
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

void ParameterCommands::report(int text)
{
    if (state_.messages)
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError), state_.str(text), MessageButtons::Ok);
}

EepromSave ParameterCommands::pollEepromSave(qint16 index, qint16 subindex, qint16 kind)
{
    // The drive reads 0 once it has saved; a drive that never does is given
    // up after the limit. Offline the read would answer from the parameter
    // list, so an answer counts only while the connection is the one the
    // save was started on.
    const auto sameConnection = [&] { return state_.gConnectionKind == kind; };
    const qint64 end = clock() + eepromLimitMilliseconds;
    while (true) {
        if (!sameConnection()) return EepromSave::ConnectionLost;
        const std::optional<quint32> value = access_.readValue(index, subindex);
        if (!sameConnection()) return EepromSave::ConnectionLost;
        if (!value) return EepromSave::ReadFailed;
        if (*value == 0) return EepromSave::Saved;
        if (clock() >= end) return EepromSave::TimedOut;
        Util::waitLettingEventsRun(kEepromPollMilliseconds, clock);
    }
}

EepromSave ParameterCommands::paraSaveEeprom()
{
    if (eepromSaveRunning_) {
        report(str::kEepromSaveRunning);
        return EepromSave::AlreadyRunning;
    }
    eepromSaveRunning_ = true;
    const auto done = qScopeGuard([this] { eepromSaveRunning_ = false; });
    // The link may end while the question is open: the save needs the one it
    // was asked on.
    const qint16 kind = state_.gConnectionKind;
    const int answer = state_.messages ? state_.messages->show(MessageIcon::None, state_.gAppName,
                                                               state_.str(str::kSaveToEepromQuestion),
                                                               MessageButtons::YesNo)
                                       : answer::kNo;
    if (answer != answer::kYes) return EepromSave::Declined;
    const EepromSave result = saveOnConnection(kind);
    if (result == EepromSave::Saved) bNotAllParamInEprom = false;
    // Every ending but a confirmed save is named; an unknown name was named
    // where it was found.
    static const std::map<EepromSave, int> texts = {{EepromSave::TimedOut, str::kEepromSaveTimedOut},
                                                    {EepromSave::ConnectionLost, str::kEepromSaveConnectionLost},
                                                    {EepromSave::ReadFailed, str::kEepromSaveUnanswered},
                                                    {EepromSave::Refused, str::kEepromSaveRefused}};
    if (const auto text = texts.find(result); text != texts.end()) report(text->second);
    return result;
}

EepromSave ParameterCommands::saveOnConnection(qint16 kind)
{
    if (kind == 0 || state_.gConnectionKind != kind) return EepromSave::ConnectionLost;
    qint16 index = 0, subindex = 0;
    if (!list_.getIndexSubindex(QString::fromUtf16(drivememory::kStore), index, subindex)) {
        writeOne(drivememory::kStore);
        return EepromSave::UnknownName;
    }
    busy(true);
    const auto idle = qScopeGuard([this] { busy(false); });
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

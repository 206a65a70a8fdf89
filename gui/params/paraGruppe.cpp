#include "params/paraGruppe.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/Wait.h"
#include "core/services/MainWindowServices.h"
#include "params/ParaListe.h"

namespace qoma::gui {

namespace {

// The two halves of a pair the drive takes only together, the first first.
constexpr qint16 kPairIndex = 38;
constexpr qint16 kPairFirst = 3;
constexpr qint16 kPairSecond = 4;

bool isObject(const parameter& p, qint16 index, qint16 subindex)
{
    return p.Index == index && p.subindex == subindex;
}

bool enableActive(const AppState* state)
{
    return state && state->gMainForm && state->gMainForm->EnableActive();
}

bool isDue(const parameter& p, const AppState* state)
{
    if (p.wertUser == p.wertGeraet) return false;
    if (p.isConfigBlue) return true;
    if (!p.isPersistent || !p.isWritable) return false;
    return !enableActive(state) || !p.isConfiguration;
}

} // namespace

bool paraGruppe::sendOne(parameter& p, qint16 kind, AppState* state)
{
    const bool sent = p.sendToDevice();
    return sent || !state || state->gConnectionKind == kind;
}

bool paraGruppe::sendToDeviceRemanent()
{
    AppState* state = owner_ ? owner_->state() : nullptr;
    const qint16 kind = state ? state->gConnectionKind : 0;
    sendToDeviceOccurred = false;
    // A copy: a send may let events run that change the group.
    const auto parameters = ParaListe;
    for (const auto& p : parameters) {
        if (!isDue(*p, state)) continue;
        if (isObject(*p, kPairIndex, kPairSecond) && owner_) {
            if (parameter* first = owner_->getParameter(kPairIndex, kPairFirst))
                if (!sendOne(*first, kind, state)) return false;
        }
        if (!sendOne(*p, kind, state)) return false;
        if (isObject(*p, kPairIndex, kPairFirst) && owner_) {
            if (parameter* second = owner_->getParameter(kPairIndex, kPairSecond))
                if (!sendOne(*second, kind, state)) return false;
        }
        // Tried, whatever the drive answered.
        sendToDeviceOccurred = true;
    }
    return true;
}

bool paraGruppe::receiveFromDevice(bool supressErrorMsg)
{
    AppState* state = owner_ ? owner_->state() : nullptr;
    const qint16 kind = state ? state->gConnectionKind : 0;
    // A copy: the pump may let a window change the group.
    const auto parameters = ParaListe;
    for (const auto& p : parameters) {
        if (supressErrorMsg && state) Util::suppressMessages(*state);
        p->receiveFromDevice();
        if (supressErrorMsg && state) Util::allowMessages(*state);
        if (state && (state->gConnectionKind != kind || state->gCommError)) return false;
        if (state && state->gProgressActive && state->gMainForm) state->gMainForm->frmPrgrss().SetProgressSumCount(1);
        Util::letEventsRun();
    }
    return true;
}

void paraGruppe::entferneNichtUnterstuetzteParameter()
{
    // One pass over the group; the list's pump keeps the windows alive
    // across the many groups of a large drive.
    const auto removed =
        ParaListe.removeIf([](const std::shared_ptr<parameter>& p) { return !p->wertGeraetValid; });
    if (owner_) {
        owner_->pacedEvents()();
        // Windows refill on this: only when something went.
        if (removed) owner_->structureChanged();
    }
}

bool paraGruppe::hasParametersForView() const
{
    for (const auto& p : ParaListe)
        if (!p->isHidden && p->isParameterForView()) return true;
    return false;
}

parameter* paraGruppe::getParameter(const QString& shortName) const
{
    for (const auto& p : ParaListe)
        if (p->ShortName == shortName) return p.get();
    return nullptr;
}

bool paraGruppe::hasChangedParameters() const
{
    for (const auto& p : ParaListe)
        if (p->wertUser != p->wertGeraet) return !p->grpname.isEmpty() || !p->subgrpname.isEmpty();
    return false;
}

parameter* paraGruppe::getParameterByGrpName(const QString& groupName) const
{
    for (const auto& p : ParaListe)
        if (p->grpname == groupName) return p.get();
    return nullptr;
}

} // namespace qoma::gui

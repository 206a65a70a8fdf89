/*
 * Builds the table of capture units by looking up composed names (prefix, unit number, suffix) in
 * the parameter list. The status name gates the rest; units are then bound in ascending order.
 * Binding also calls receiveFromDevice, so a rebuild reads from the drive.
 */
#include "io/ModuleCaptureControl.h"

#include "io/IoNames.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <limits>

namespace qoma::gui {
namespace {

parameter* bindByName(const ParaListe& list, const QString& name)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list.getIndexSubindex(name, index, subindex)) return nullptr;
    parameter* p = list.getParameter(index, subindex);
    if (p) p->receiveFromDevice();
    return p;
}

} // namespace

bool CaptParam::InitCaptParam(const ParaListe& list, qint16 iId)
{
    iCaptId = iId;
    const QString unit = ionames::kCapturePrefix + QString::number(iId);
    mCaptObjID = unit + ionames::kCaptureConfig;
    qint16 index = 0;
    qint16 subindex = 0;
    // Only this name decides whether the unit exists; the other three may be missing and leave
    // null pointers.
    if (!list.getIndexSubindex(mCaptObjID, index, subindex)) return false;
    mCaptConfig = bindByName(list, mCaptObjID);
    mCaptPosition = bindByName(list, unit + ionames::kCapturePosition);
    mCaptCounter = bindByName(list, unit + ionames::kCaptureCounter);
    mCaptObjID = unit + ionames::kCaptureActivate;
    mCaptActive = bindByName(list, mCaptObjID);
    return true;
}

bool ModuleCaptureControl::IsCaptureAvailable(const ParaListe& list)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list.getIndexSubindex(ionames::kCaptureStatus, index, subindex)) return false;
    // May be null although the name was found, hence the caller's check before reading.
    gCaptStatusParam = list.getParameter(index, subindex);
    return true;
}

bool ModuleCaptureControl::erzeugeCaptParamListe(const ParaListe& list)
{
    if (!IsCaptureAvailable(list)) return false;
    if (gCaptStatusParam) gCaptStatusParam->receiveFromDevice();
    // Slot 0 is a blank filler: units 1 and 2 give size 3 and gCaptCount 2.
    gCaptParamListe.assign(1, CaptParam{});
    gCaptCount = 0;
    // An int counter can pass 32767 and end the loop; a qint16 could not.
    for (int n = 1; n <= std::numeric_limits<qint16>::max(); ++n) {
        CaptParam unit;
        if (!unit.InitCaptParam(list, static_cast<qint16>(n))) break;
        gCaptParamListe.push_back(unit);
        gCaptCount = static_cast<qint16>(n);
    }
    return true;
}

} // namespace qoma::gui

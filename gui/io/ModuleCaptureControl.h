#pragma once
// The drive's capture units, found by their parameter names in the list:
// the feature test (the status parameter "CAPT_CAPSTATUS") and the units 1,
// 2, ... up to the first missing configuration name. Each unit binds its
// four parameters by name, or leaves a member empty when the list has no
// parameter of that name: never the parameter of an earlier lookup.

#include <QString>

#include <vector>

namespace qoma::gui {

class ParaListe;
class parameter;

struct CaptParam {
    qint16 iCaptId = 0;
    QString mCaptObjID;
    parameter* mCaptPosition = nullptr;
    parameter* mCaptCounter = nullptr;
    parameter* mCaptConfig = nullptr;
    parameter* mCaptActive = nullptr;

    // Binds unit iId's parameters and reads each once; false when the list
    // has no configuration name for the unit.
    bool InitCaptParam(const ParaListe& list, qint16 iId);
};

class ModuleCaptureControl {
public:
    parameter* gCaptStatusParam = nullptr;
    qint16 gCaptCount = 0;
    std::vector<CaptParam> gCaptParamListe{1}; // slot n holds unit n

    bool IsCaptureAvailable(const ParaListe& list);
    // False (and nothing changed) without capture; else the units anew.
    bool erzeugeCaptParamListe(const ParaListe& list);
};

} // namespace qoma::gui

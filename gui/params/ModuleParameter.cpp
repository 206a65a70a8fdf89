/*
 * Fills in a motor type the drive reported as 0, leaving the device value itself unchanged.
 */
#include "params/ModuleParameter.h"

#include "params/parameter.h"

namespace qoma::gui::ModuleParameter {

bool uebernehmeMotorTyp(bool connected, parameter& p, double value)
{
    if (!connected) return false;
    // The last comparison runs only with wertGeraet at 0, so it refuses a value of 0.
    if (p.ObjID != QStringView(kMotorTypeName) || p.wertGeraet != 0 || value == p.wertGeraet) return false;
    p.isConfigBlue = true;
    p.wertUser = value;
    return true;
}

} // namespace qoma::gui::ModuleParameter

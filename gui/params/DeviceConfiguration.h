#pragma once
// What the drive itself tells of its hardware, with the texts of
// "module.ini": the module in a slot, and the motor name (the parameters
// DEVCFG_MOTNAME1 to 4, or else the hardware objects 7510 to 7516 at
// subindex 12, which need the raised access level).

#include <QString>

namespace qoma::gui {

class ObjectAccessServices;
class ParaListe;

// One slot of the device information window; slot 0 when it cannot be resolved.
struct ModuleDefinition {
    qint16 slot = 0;
    QString parameterName;
    QString typeKey;
    QString typeText;
    QString revision;
    QString lowWord;
    QString shortName;
};

namespace Util {

ModuleDefinition getModuleDefinition(const QString& programFolder, const ParaListe& list,
                                     ObjectAccessServices& access, qint16 slot);
// The motor name, "---" when it cannot be read; visible False when the
// caller should hide the motor name field. accessLevelCode raises the level.
QString readMotorName(const ParaListe& list, ObjectAccessServices& access, quint32 accessLevelCode, bool& visible);

} // namespace Util
} // namespace qoma::gui

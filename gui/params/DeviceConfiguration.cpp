/*
 * Reads hardware details from the drive as hexadecimal text and cuts or decodes them for display.
 * Both public functions turn parameter names into addresses through the parameter list, then read
 * those addresses through the access service. The module path needs one read; the motor name path
 * may also raise the drive's access level for its reads and then write the old level back.
 */
#include "params/DeviceConfiguration.h"

#include "core/Cp1252.h"
#include "core/DeviceConfigFiles.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

namespace qoma::gui::Util {
namespace {

// Eight hexadecimal digits are one 32-bit object; the motor name fallback takes a reply of another
// length as a failure.
constexpr int kObjectTextLength = 8;
constexpr qint16 kMotorNameSub = 12;
constexpr qint16 kMotorNameObjects[] = {7510, 7512, 7514, 7516};
const QString kAccessLevelName = QStringLiteral("MAND_ACCESSLEVEL");
const QString kNotReadable = QStringLiteral("---");

// Hexadecimal digit pairs as characters; a pair that is no number ends the text.
QString textFromHexPairs(const QString& digits)
{
    // "4D6F" gives the bytes 4D and 6F, so "Mo". A single digit left at the end is dropped.
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        bool ok = false;
        const int value = digits.mid(i, 2).toInt(&ok, 16);
        if (!ok) break;
        bytes.append(static_cast<char>(value));
    }
    return cp1252::decode(bytes);
}

std::optional<std::pair<qint16, qint16>> addressOf(const ParaListe& list, const QString& name)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list.getIndexSubindex(name, index, subindex)) return std::nullopt;
    return std::pair{index, subindex};
}

} // namespace

ModuleDefinition getModuleDefinition(const QString& programFolder, const ParaListe& list,
                                     ObjectAccessServices& access, qint16 slot)
{
    const QString name = moduleSlotParameter(programFolder, slot);
    if (name.isEmpty()) return {};
    const auto address = addressOf(list, name);
    if (!address) return {};
    const parameter* p = list.getParameter(address->first, address->second);
    if (!p) return {};
    // A reply "12345678" gives type key "0x12", revision "34" and low word "0x5678". The slot is
    // set whatever comes back, so it tells that the name was resolved, not that the drive
    // answered.
    const QString value = access.readObject(address->first, address->second, QString());
    ModuleDefinition module;
    module.slot = slot;
    module.parameterName = name;
    module.typeKey = QStringLiteral("0x") + value.left(2);
    module.typeText = moduleTypeText(programFolder, name, module.typeKey);
    module.revision = value.mid(2, 2);
    module.lowWord = QStringLiteral("0x") + value.mid(4, 4);
    module.shortName = p->ShortName;
    return module;
}

QString readMotorName(const ParaListe& list, ObjectAccessServices& access, quint32 accessLevelCode, bool& visible)
{
    // Only a failed object read under the raised level turns this to false; the other "---"
    // results leave the field visible.
    visible = true;
    QString digits;
    for (int part = 1; part <= 4; ++part) {
        const auto address = addressOf(list, QStringLiteral("DEVCFG_MOTNAME") + QString::number(part));
        // The first name absent from the list ends the loop, and the parts read before it still
        // count.
        if (!address) break;
        digits += access.readObject(address->first, address->second, QString());
    }
    const auto level = addressOf(list, kAccessLevelName);
    // The hardware objects are asked only when the parameters gave no digits at all. If the list
    // has no access level parameter either, the result is an empty text, not "---".
    if (digits.isEmpty() && level) {
        const QString kept = access.readObject(level->first, level->second, QString());
        // A level we could not read is a level we could not put back: raised
        // anyway, the drive would be left at another level than it had
        // (corrupted data).
        if (kept.size() != kObjectTextLength) return kNotReadable;
        const QString raised =
            access.writeObject(level->first, level->second, QStringLiteral("0x") + QString::number(accessLevelCode, 16));
        if (raised.size() != kObjectTextLength) return kNotReadable;
        for (const qint16 object : kMotorNameObjects) {
            const QString part = access.readObject(object, kMotorNameSub, QString());
            if (part.size() != kObjectTextLength) {
                // This early return needs its own write-back, or the drive would stay at the
                // raised level. The level was read without a prefix, so "0x" is put before it.
                access.writeObject(level->first, level->second, QStringLiteral("0x") + kept);
                visible = false;
                return kNotReadable;
            }
            digits += part;
        }
        access.writeObject(level->first, level->second, QStringLiteral("0x") + kept);
    }
    // The parts are joined before decoding: four of eight digits each make 32 digits, so up to 16
    // characters.
    return textFromHexPairs(digits);
}

} // namespace qoma::gui::Util

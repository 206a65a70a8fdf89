#include "io/DriveForcing.h"

#include "core/AppState.h"
#include "core/services/ObjectAccessServices.h"
#include "io/IoNames.h"
#include "params/ParaListe.h"

#include <QStringList>

#include <optional>

namespace qoma::gui {
namespace {

// Analogue channels 1 and 2 are looked for even when a lower one is
// missing; from 3 on the first missing channel ends the search.
constexpr int kChannelsAlwaysSought = 2;

struct ForceWords {
    const QString& mask;
    // The value word whose forced bits go with the mask's; none: kept.
    const QString* value;
    // The bits the drive lets force; none: every bit of the mask.
    const QString* configurable;
};

const ForceWords kDigitalWords[] = {
    {ionames::kInForceMsk, &ionames::kInForceVal, &ionames::kInForceCnf},
    {ionames::kOutForceMsk, &ionames::kOutForceVal, &ionames::kOutForceCnf},
    {ionames::kFixedForceMask, nullptr, nullptr},
};

// The analogue force switches the drive's list names.
QStringList analogueSwitches(const ParaListe& list)
{
    QStringList names;
    for (int n = 1;; ++n) {
        const QString name = ionames::kAnalogueForceOn + QString::number(n);
        qint16 index = 0;
        qint16 subindex = 0;
        if (list.getIndexSubindex(name, index, subindex))
            names.append(name);
        else if (n > kChannelsAlwaysSought)
            return names;
    }
}

} // namespace

DriveForcing::DriveForcing(AppState& app, ParaListe& list, ObjectAccessServices& access)
    : app_(app), list_(list), access_(access)
{}

bool DriveForcing::active() const
{
    return !app_.gNoForcing;
}

void DriveForcing::shown(bool forced)
{
    app_.gNoForcing = !forced;
}

void DriveForcing::linkEnded()
{
    app_.gNoForcing = true;
}

void DriveForcing::connectionChanged()
{
    if (app_.gConnectionKind == 0)
        linkEnded();
    else
        learnFromDrive();
}

std::optional<quint32> DriveForcing::read(const QString& name)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (!list_.getIndexSubindex(name, index, subindex)) return std::nullopt;
    return access_.readValue(index, subindex);
}

void DriveForcing::write(const QString& name, quint32 value)
{
    qint16 index = 0;
    qint16 subindex = 0;
    if (list_.getIndexSubindex(name, index, subindex)) access_.writeValue(index, subindex, value);
}

quint32 DriveForcing::forcedBits(const QString& mask, const QString* configurable)
{
    const std::optional<quint32> bits = read(mask);
    if (!bits || *bits == 0) return 0;
    // A mask bit the drive does not let force forces nothing.
    const std::optional<quint32> allowed = configurable ? read(*configurable) : std::nullopt;
    return allowed ? *bits & *allowed : *bits;
}

void DriveForcing::learnFromDrive()
{
    bool forced = false;
    for (const ForceWords& words : kDigitalWords) forced = forcedBits(words.mask, words.configurable) != 0 || forced;
    for (const QString& name : analogueSwitches(list_)) forced = read(name).value_or(0) != 0 || forced;
    shown(forced);
}

void DriveForcing::resetInDrive()
{
    for (const ForceWords& words : kDigitalWords) {
        const quint32 forced = forcedBits(words.mask, words.configurable);
        if (forced == 0) continue;
        // The value word before its mask, as the IO windows send them.
        if (words.value) {
            if (const std::optional<quint32> value = read(*words.value)) write(*words.value, *value & ~forced);
        }
        if (const std::optional<quint32> mask = read(words.mask)) write(words.mask, *mask & ~forced);
    }
    for (const QString& name : analogueSwitches(list_))
        if (read(name).value_or(0) != 0) write(name, 0);
    learnFromDrive();
}

} // namespace qoma::gui

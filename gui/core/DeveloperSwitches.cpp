/*
 * Turns per-user settings into fields of the program state. Each reader first checks the status of
 * the settings and reports false only for that; a value that is absent, too long or not a number
 * still returns true.
 */
#include "core/DeveloperSwitches.h"

#include "core/AppState.h"
#include "core/SettingsKeys.h"
#include "core/TextHelpers.h"

#include <QSettings>

#include <optional>

namespace qoma::gui {
namespace {

bool readable(const QSettings& settings)
{
    return settings.status() == QSettings::NoError;
}

std::optional<QString> textValue(const QSettings& settings, const char* key, qsizetype maxLength)
{
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (!value.isValid()) return std::nullopt;
    const QString text = value.toString();
    // An oversized value is dropped whole, not cut, so it acts like a missing one.
    if (text.size() > maxLength) return std::nullopt;
    return text;
}

} // namespace

bool readDeveloperDate(AppState& state, const QSettings& settings, const QDate& today)
{
    if (!readable(settings)) return false;
    const auto date = textValue(settings, settings::kDeveloperDate, kDeveloperDateLength);
    // The mode is only ever switched on here; another date leaves the field as it was.
    if (date && *date == today.toString(QStringLiteral("yyyy-MM-dd"))) state.gDeveloperMode = true;
    return true;
}

bool readDebugFlags(AppState& state, const QSettings& settings)
{
    // Set before the first return, so both fields hold their defaults even when the settings
    // cannot be read.
    state.gUseComponent = true;
    state.gForceComDialog = false;
    if (!readable(settings)) return false;
    const QVariant value = settings.value(QString::fromLatin1(settings::kDeveloperFlags));
    bool ok = false;
    const qlonglong flags = value.toString().trimmed().toLongLong(&ok);
    if (!value.isValid() || !ok || flags < 0 || flags > 0xFFFFFFFFll) return true;
    // Going through 32 unsigned bits keeps the pattern: 4294967295 becomes -1 with all bits set.
    // As an example, 35 has bits 0, 1 and 5 set, so the component is off, its dialog not forced
    // and the protocol dialog on. A stored 0 does force the dialog, unlike a missing value.
    const auto bits = static_cast<qint32>(static_cast<quint32>(flags));
    state.gUseComponent = !Util::isBitSet(developerflag::kOwnLinks, bits);
    state.gForceComDialog = !Util::isBitSet(developerflag::kNoForcedDialog, bits);
    state.gComponentProtocolDialog = Util::isBitSet(developerflag::kProtocolDialog, bits);
    return true;
}

bool readHelpFileName(AppState& state, const QSettings& settings)
{
    state.gSoftwareHelpFile.clear();
    if (!readable(settings)) return false;
    if (const auto name = textValue(settings, settings::kHelpOnSoftware, kHelpFileNameLength))
        state.gSoftwareHelpFile = *name;
    return true;
}

} // namespace qoma::gui

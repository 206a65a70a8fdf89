/*
 * Keeps the chosen protocol's name in the user's settings, under the application name that the
 * state carries.
 */
#include "core/ProtocolSetting.h"

#include "core/AppState.h"
#include "core/SettingsKeys.h"

#include <QSettings>

namespace qoma::gui::Util {

void saveProtocolName(const AppState& state, const QString& name)
{
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
    settings.setValue(QString::fromLatin1(settings::kProtocolName), name);
    settings.sync();
}

QString loadProtocolName(const AppState& state)
{
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
    const QString name =
        settings.value(QString::fromLatin1(settings::kProtocolName), QString::fromUtf16(kDefaultProtocolName))
            .toString();
    // The status is asked after the read: value() gives the default for unreadable settings too,
    // and only this check turns that into an empty name.
    if (settings.status() != QSettings::NoError) return QString();
    return name;
}

} // namespace qoma::gui::Util

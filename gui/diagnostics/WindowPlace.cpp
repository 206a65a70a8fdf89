/*
 * Keeps a window's position in the user's settings; reading and saving build their names through
 * the same helper, so they can't drift apart.
 */
#include "diagnostics/WindowPlace.h"

#include "core/AppState.h"
#include "core/NumberReading.h"
#include "core/SettingsKeys.h"

#include <QSettings>

namespace qoma::gui {

namespace {

QString key(const QString& form, const char* which)
{
    // The form "frmDeviceInfo" with "_Left" gives "Windows/frmDeviceInfo_Left"; QSettings takes
    // the part before the slash as the group.
    return QStringLiteral("Windows/") + form + QLatin1String(which);
}

} // namespace

WindowPlace readWindowPlace(const AppState& state, const QString& form)
{
    const QSettings settings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
    return {Util::readNumber(settings.value(key(form, "_Left"), QStringLiteral("0")).toString()),
            Util::readNumber(settings.value(key(form, "_Top"), QStringLiteral("0")).toString())};
}

void saveWindowPlace(const AppState& state, const QString& form, const WindowPlace& place)
{
    QSettings settings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
    // Stored as text with six significant digits: 12345.67 is kept as 12345.7.
    settings.setValue(key(form, "_Left"), QString::number(place.left));
    settings.setValue(key(form, "_Top"), QString::number(place.top));
    settings.sync();
}

} // namespace qoma::gui

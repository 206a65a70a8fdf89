#pragma once
// The program's per-user settings: QSettings of the organisation and the
// application name gAppName.

#include "core/AppState.h"
#include "core/SettingsKeys.h"

#include <QSettings>

namespace qoma::gui {

inline QSettings userSettingsOf(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

} // namespace qoma::gui

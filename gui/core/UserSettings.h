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

// A setting as the text that stands in the file: a value written by hand
// with commas and without quotes (Obj3=E,8,1) reads as a list, which is
// joined again here rather than read as no text at all.
inline QString settingText(const QSettings& settings, const QString& key, const QString& fallback = QString())
{
    const QVariant value = settings.value(key, fallback);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

} // namespace qoma::gui

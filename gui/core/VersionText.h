#pragma once
// The program's version text: "Version V", the major number, ".", minor x 100
// + revision in at least three digits, " Release " and the date of the
// executable's last change in the user's short date format ("Version V1.106
// Release " and the date for 1.1.6), or "---" when it cannot be made.

#include "core/AppState.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qoma::gui::Util {

QString versionString(const AppState& state);

// The text for a version and a change time in a locale.
QString versionText(const StringTable& strings, ProgramVersion version, const QDateTime& changed,
                    const QLocale& locale);

} // namespace qoma::gui::Util

#pragma once
// The program's version, one text wherever it shows (the console's
// --version, the splash, the about box, the parameter file's header): "V",
// the major number, ".", minor x 100 + revision in at least three digits
// ("V1.106" for 1.1.6). The about box's version text puts "Version " before it
// and " Release " and the date of the executable's last change in the user's
// short date format after it, or is "---" when it cannot be made.

#include "core/AppState.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qoma::gui::Util {

// The version this program was built as.
ProgramVersion programVersion();
// "V1.106" for 1.1.6.
QString versionNumberText(ProgramVersion version);

QString versionString(const AppState& state);

// The text for a version and a change time in a locale.
QString versionText(const StringTable& strings, ProgramVersion version, const QDateTime& changed,
                    const QLocale& locale);

} // namespace qoma::gui::Util

#pragma once
// The developer switches and the help file name from the per-user settings
// (groups Developer and Help, which the program only reads). A missing or
// oversized value keeps the defaults without a message; each reader returns
// false only when the settings themselves cannot be read, and then the caller
// shows its message ("Can't set Developer flag", "Can't get Debug flag",
// "Can't find Help on Software filename") and ends the program.

#include <QDate>

class QSettings;

namespace qoma::gui {

struct AppState;

// Flag bits of Developer/Flags.
namespace developerflag {
inline constexpr int kOwnLinks = 0;       // set: gUseComponent False
inline constexpr int kNoForcedDialog = 1; // clear: gForceComDialog True
inline constexpr int kProtocolDialog = 5; // set: gComponentProtocolDialog True
} // namespace developerflag

// Sizes of the values, as their readers take them.
inline constexpr int kDeveloperDateLength = 10;
inline constexpr int kHelpFileNameLength = 2999;

// Developer mode is on only on the day that Developer/Date names as
// YYYY-MM-DD.
bool readDeveloperDate(AppState& state, const QSettings& settings, const QDate& today);
// gUseComponent, gForceComDialog and gComponentProtocolDialog from
// Developer/Flags; without the value the component is used and its dialog not
// forced.
bool readDebugFlags(AppState& state, const QSettings& settings);
// gSoftwareHelpFile from Help/HelpOnSoftware (the file name the installation
// writes there); empty without the value or when it is too long.
bool readHelpFileName(AppState& state, const QSettings& settings);

} // namespace qoma::gui

#pragma once
// The main window's per-user settings: its placement in twips and whether
// the toolbar is shown, each stored as text.

namespace qoma::gui::settings {

inline constexpr char kMainLeft[] = "Windows/MainLeft";
inline constexpr char kMainTop[] = "Windows/MainTop";
inline constexpr char kMainWidth[] = "Windows/MainWidth";
inline constexpr char kMainHeight[] = "Windows/MainHeight";
inline constexpr char kToolbar[] = "Settings/Toolbar";

} // namespace qoma::gui::settings

#pragma once
// The parameter window's per-user settings: its placement in twips, each
// stored as text.

namespace qoma::gui::settings {

inline constexpr char kParameterLeft[] = "Windows/frmParameter_Left";
inline constexpr char kParameterTop[] = "Windows/frmParameter_Top";
inline constexpr char kParameterWidth[] = "Windows/frmParameter_Width";
inline constexpr char kParameterHeight[] = "Windows/frmParameter_Height";

} // namespace qoma::gui::settings

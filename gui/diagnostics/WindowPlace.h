#pragma once
// Where a child window of this subsystem stands: its left and top in twips,
// kept per user in the section "Windows" under "<form>_Left" and "<form>_Top".

#include <QString>

namespace qoma::gui {

struct AppState;

struct WindowPlace {
    double left = 0;
    double top = 0;
};

// 0, 0 when nothing is kept.
WindowPlace readWindowPlace(const AppState& state, const QString& form);
void saveWindowPlace(const AppState& state, const QString& form, const WindowPlace& place);

} // namespace qoma::gui

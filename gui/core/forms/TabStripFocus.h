#pragma once
// A click on a tab strip gives the strip the focus, as the platform's tab
// control takes it, and there it stays after the tab switch. Left to the
// toolkit, the strip takes the focus only by Tab: the page that held the
// focus hides and the focus goes to the first control of the new page,
// which then takes the wheel or a key the user meant for no control (a
// homing method changed under the pointer). Every tab strip of the program
// is set so.

#include <QTabBar>

namespace qoma::gui {

inline void keepFocusOnTabStrip(QTabBar& tabs)
{
    tabs.setFocusPolicy(Qt::StrongFocus);
}

} // namespace qoma::gui

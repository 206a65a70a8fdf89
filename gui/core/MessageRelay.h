#pragma once
// The message relay: while a drive is connected a message opens the program's
// own modal message window (frmError), which keeps the connection test
// running; offline, and for the time-out message, a plain message box.

#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

// buttons 1 asks for two buttons (Yes and Cancel in the window, OK and Cancel
// in a plain box), any other value for OK alone. Answers 1 (OK), 6 (Yes),
// 2 (Cancel; also closing the window), or 0 while messages are suppressed.
// A message that arrives while a relayed window is open is added to that
// window and answered at once: 1 for OK alone, 2 for a question (nothing is
// confirmed that the user could not answer). Refused with 0 it was lost: a
// failure reported meanwhile (a write that failed) never showed.
int showMessage(AppState& state, const QString& prompt, const QString& title, qint32 buttons);

QString getRelayPrompt(const AppState& state);
QString getRelayTitle(const AppState& state);

} // namespace qoma::gui::Util

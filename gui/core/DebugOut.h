#pragma once
// The program's trace lines to the debugger output stream: the platform's
// sink (qoma/debugstream), which the component's trace lines share.

#include <QByteArray>
#include <QString>

namespace qoma::gui {
struct AppState;
}

namespace qoma::gui::Util {

// The stream as AppState::debuggerOutput takes it.
void writeDebuggerStream(const QByteArray& line);

// "QOMA->" place ": " text, or "QOMA: " text when place is empty, with CR LF,
// in the 8-bit code page.
void debugOut(const AppState& state, const QString& text, const QString& place = QString());

} // namespace qoma::gui::Util
